/*
 * Lists overnight short positions and can read them again on request. The constructor and the
 * Refresh button both go through LoadOvernightShorts, so a refresh runs the same load as the
 * opening. The list must be built before the first call.
 */
#include "qb/frmOvernightShort.h"

#include "ReportFonts.h"
#include "qb/Session.h"
#include "qb/WorkstationLocale.h"

namespace qb {

frmOvernightShort::frmOvernightShort(Session& session, QWidget* parent)
    : ListReportWindow(session, {"frmOvernightShort", QStringLiteral("Overnight Short Positions")},
                       parent) {
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    lvOvernightShorts = AddList(
        "lvOvernightShorts",
        {{"Symbol", 1440, "Opensymbol", 10},
         {"Shares", 1440, "OpenShares", 10, ReportFormats::Number(0)},
         {"Available", 1440, "Available", 12, ReportFormats::Number(0)}},
        {.fontFamily = "Tahoma", .pointSize = 9.75, .keepSelection = false, .inPlaceEdit = true});
    cmdRefresh = AddButton("cmdRefresh", QStringLiteral("Refresh"));
    cmdCopy = AddCopyButton("cmdCopy", QStringLiteral("Copy"), lvOvernightShorts);
    // The title is composed at the press and carries the date of that moment, not the date of the
    // load.
    cmdPrint = AddPrintButton("cmdPrint", QStringLiteral("Print"), lvOvernightShorts, [] {
        return QStringLiteral("Overnight Shorts as of ") + ShortDate(QDate::currentDate());
    });
    cmdClose = AddCloseButton();
    SetDesignFont({cmdRefresh, cmdCopy, cmdPrint, cmdClose}, "Tahoma", 9.75);
    connect(cmdRefresh, &QPushButton::clicked, this, [this] { LoadOvernightShorts(); });
    LoadOvernightShorts();
}

void frmOvernightShort::LoadOvernightShorts() {
    // LoadLists empties the list before filling it, so a refresh replaces the rows; the closing
    // true asks for the hourglass.
    LoadLists(Db::Backup, {{QStringLiteral("USP_CheckOvernightShort_V2"), {}, lvOvernightShorts}},
              true);
}

} // namespace qb

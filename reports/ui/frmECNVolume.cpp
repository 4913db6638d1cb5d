/*
 * Shows ECN volume in a single list, for the trader and time span of the report criteria. The
 * constructor does all the work: it builds the list and buttons, reads the criteria and starts the
 * load of the stored procedure. The list has to exist before the load, because the query names it
 * as its target.
 */
#include "qb/frmECNVolume.h"

#include "ListReportParts.h"
#include "ReportFonts.h"
#include "qb/CriteriaReader.h"
#include "qb/DbCalls.h"
#include "qb/Session.h"
#include "qb/ShowOutcome.h"

namespace qb {

frmECNVolume::frmECNVolume(Session& session, QWidget* parent)
    : ListReportWindow(session, {"frmECNVolume", QStringLiteral("ECN Volume"), {560, 380}},
                       parent) {
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    lvECNVolume = AddList("lvECNVolume",
                          {{"ECN", 1440, "ECN", 14},
                           {"Charge Type", 1600, "chargeType", 16},
                           {"Liquidity", 1400, "ecnLiquidity", 7},
                           {"Quantity", 1600, "Quantity", 14, ReportFormats::Number(0)}},
                          {.fontFamily = "MS Sans Serif", .pointSize = 9.75, .bold = true});
    lvECNVolume->widthsWhen = CopyWidthsWhen::Rows;
    cmdPrint = AddPrintButton("cmdPrint", QStringLiteral("Print"), lvECNVolume,
                              [] { return QStringLiteral("ECN Volume"); });
    cmdCopy = AddCopyButton("cmdCopy", QStringLiteral("Copy"), lvECNVolume);
    cmdClose = AddCloseButton();
    SetDesignFont({cmdPrint, cmdCopy, cmdClose}, "MS Sans Serif", 9.75, true);
    // An error while reading the criteria or starting the load is shown to the user here instead
    // of leaving the constructor.
    CallShowingError([&] {
        const ReportCriteria criteria = ReadReportCriteria(session_);
        // The date and its time box make one moment, so a span can start or end within a day.
        const QDateTime first = CriteriaMoment(criteria.startDate, criteria.cmbStartTime);
        const QDateTime last = CriteriaMoment(criteria.endDate, criteria.cmbEndTime);
        // RETURN_VALUE stands first because ADO expects the return value ahead of the other
        // parameters.
        LoadLists(
            Db::Backup,
            {{QStringLiteral("usp_KRAdmin_ECN_Volume_Trader"),
              {{QStringLiteral("RETURN_VALUE"), ado::adInteger, 0, {}, ado::adParamReturnValue},
               {QStringLiteral("Traderid"), ado::adVarChar, 8, Trim(criteria.txtTrader)},
               {QStringLiteral("time1"), ado::adDBTimeStamp, 0, first},
               {QStringLiteral("time2"), ado::adDBTimeStamp, 0, last},
               {QStringLiteral("userid"), ado::adVarChar, 15, session_.sAdminUser}},
              lvECNVolume}});
    });
}

} // namespace qb

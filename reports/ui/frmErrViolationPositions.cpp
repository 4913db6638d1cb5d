/*
 * Shows open positions from errors and violations in one list, which can be copied. The load takes
 * no parameters, so the report criteria have no part in it. It starts as the last step of the
 * constructor, when the list it fills exists.
 */
#include "qb/frmErrViolationPositions.h"

#include "ReportFonts.h"
#include "qb/Session.h"

namespace qb {

namespace {
// The procedure answers its three sets of positions, always.
constexpr int kResultSets = 3;
} // namespace

frmErrViolationPositions::frmErrViolationPositions(Session& session, QWidget* parent)
    : ListReportWindow(
          session,
          {"frmErrViolationPositions", QStringLiteral("Error and Violation Open Positions")},
          parent) {
    // Only the maximise button is switched off; the other window flags stay as they were.
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    lvPositions = AddList("lvPositions",
                          {{"Account #", 1440, "oldacct", 12},
                           {"Trader", 1440, "openTrader", 10},
                           {"Symbol", 1440, "Opensymbol", 10},
                           {"Action", 1440, "openAction", 10},
                           {"Shares", 1440, "OpenShares", 12, ReportFormats::Number(0)},
                           {"Price", 1440, "OpenPrice", 12, ReportFormats::Number(4)},
                           {"P/L", 1440, "openPandL", 16, ReportFormats::Number(2)}},
                          {.fontFamily = "Tahoma", .pointSize = 9.75, .keepSelection = false});
    cmdCopy = AddCopyButton("cmdCopy", QStringLiteral("Copy"), lvPositions);
    SetDesignFont({cmdCopy}, "Tahoma", 9.75);
    // The three result sets share lvPositions, so their rows appear under the same seven columns.
    LoadLists(Db::Backup, {{QStringLiteral("UAD_ErrorViolationOpenPositions_V2"),
                            {},
                            lvPositions,
                            false,
                            kResultSets}});
}

} // namespace qb

/*
 * Sets up the overnight positions window for one trader: it names the procedures, checks the
 * trader and supplies the id as the parameter.
 */
#include "qb/frmOvernightTrader.h"

#include "qb/Dialogs.h"
#include "qb/Session.h"
#include "qb/SharedLists.h"

namespace qb {

frmOvernightTrader::frmOvernightTrader(Session& session, QWidget* parent)
    : OvernightWindow(
          session, "frmOvernightTrader", QStringLiteral("Overnight Positions by Trader"),
          {"UAD_Overnight_Stock_Trader_V2", "UAD_Overnight_Stock_trader_CSS_V2", "traderaccount"}) {
    // The present flags are passed along because setParent alone would make this a child widget.
    if (parent)
        setParent(parent, windowFlags());
}

bool frmOvernightTrader::Accepts(const ReportCriteria& criteria) {
    if (Trim(criteria.txtTrader).isEmpty()) {
        MsgBox(QStringLiteral("Please specify trader prior to accessing this report"));
        return false;
    }
    // Reached with a non-blank trader, so an empty box gets the first message and not the one
    // about permission.
    if (!IsAllowedTrader(session_, criteria.txtTrader)) {
        MsgBox(QStringLiteral("Unknown or unpermissioned user"), vbOKOnly,
               QStringLiteral("Quellborne Trading"));
        return false;
    }
    return true;
}

ReportParameter frmOvernightTrader::Criterion(const ReportCriteria& criteria) {
    return {QStringLiteral("traderid"), ado::adVarChar, 8, criteria.txtTrader};
}

} // namespace qb

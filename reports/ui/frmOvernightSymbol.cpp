/*
 * Sets up the overnight positions window for one symbol: it names the procedures, turns down a
 * blank symbol with a message and supplies the symbol as the parameter.
 */
#include "qb/frmOvernightSymbol.h"

#include "qb/Dialogs.h"
#include "qb/VbRuntime.h"

namespace qb {

frmOvernightSymbol::frmOvernightSymbol(Session& session, QWidget* parent)
    : OvernightWindow(
          session, "frmOvernightSymbol", QStringLiteral("Overnight Positions by Symbol"),
          {"UAD_Overnight_Stock_Symbol_V2", "UAD_Overnight_Symbol_CSS_V2", "oldaccount"}) {
    // setParent without flags would turn this into a child widget inside the parent; passing the
    // present flags keeps it a window.
    if (parent)
        setParent(parent, windowFlags());
}

bool frmOvernightSymbol::Accepts(const ReportCriteria& criteria) {
    if (Trim(criteria.txtSymbol).isEmpty()) {
        MsgBox(QStringLiteral("Please specify symbol prior to accessing this report"));
        return false;
    }
    return true;
}

ReportParameter frmOvernightSymbol::Criterion(const ReportCriteria& criteria) {
    return {QStringLiteral("symbol"), ado::adVarChar, 35, criteria.txtSymbol};
}

} // namespace qb

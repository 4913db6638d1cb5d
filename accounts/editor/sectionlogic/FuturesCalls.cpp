#include "qb/FuturesCalls.h"

namespace qb::futures {

bool SetFuturesBuyingPower(const ado::Connection& cn, const QString& trader, double amount) {
    ado::Command cmd(cn);
    cmd.setCommandText(QStringLiteral("usp_FutSetBP"));
    cmd.setCommandType(ado::adCmdStoredProc);
    cmd.addParameter(QStringLiteral("@TraderID"), ado::adVarChar, ado::adParamInput, 8, trader);
    cmd.addParameter(QStringLiteral("@FutBP"), ado::adDouble, ado::adParamInput, 0, amount);
    long affected = -1;
    cmd.execute(&affected, ado::adExecuteNoRecords);
    return affected != 0;
}

} // namespace qb::futures

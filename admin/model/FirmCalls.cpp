/*
 * Wraps the stored procedures that read and save firm limits, stop a firm's trading and list its
 * traders. Each database function works on a connection the caller has opened and lets exceptions
 * pass through. AdministratorFirms takes its list from the rows of FirmLimits, and FirmTradersJob
 * packs StreamFirmTraders so that it can run later on a connection given to it then.
 */
#include "qb/FirmCalls.h"

#include "qb/ProcedureCall.h"

namespace qb {

namespace {

ado::Command procedure(ado::Connection& cn, const QString& name) {
    ado::Command cmd(cn);
    cmd.setCommandText(name);
    cmd.setCommandType(ado::adCmdStoredProc);
    return cmd;
}

} // namespace

ado::Rows FirmLimits(ado::Connection& cn, const QString& adminUser) {
    ado::Command cmd = procedure(cn, QStringLiteral("UA_RetrieveFromTraderThreshold"));
    cmd.addParameter(QStringLiteral("@adminUser"), ado::adVarChar, ado::adParamInput, 6, adminUser);
    return cmd.execute().rows();
}

QStringList AdministratorFirms(ado::Connection& cn, const QString& adminUser) {
    const ado::Rows rows = FirmLimits(cn, adminUser);
    // -1 stands for not found, and the loop condition ends the search at the first match. The
    // column is looked up by name, so its position in the result may change.
    int column = -1;
    for (int c = 0; c < rows.columnCount() && column < 0; ++c)
        if (rows.columnName(c) == QLatin1String("MPID"))
            column = c;
    QStringList firms;
    // A result without the column gives an empty list, which a caller cannot tell from an
    // administrator who has no firms.
    if (column < 0)
        return firms;
    for (long r = 0; r < rows.rowCount(); ++r)
        firms.append(rows.text(r, column));
    return firms;
}

void SaveFirmLimits(ado::Connection& cn, const QString& mpid, const FirmLimitValues& limits) {
    ado::Command cmd = procedure(cn, QStringLiteral("UA_PopulateTraderThreshold"));
    // The parameters are matched by name rather than by position, so their names must agree with
    // those the procedure declares.
    cmd.setNamedParameters(true);
    cmd.addParameter(QStringLiteral("@MPID"), ado::adVarChar, ado::adParamInput, 4, mpid);
    cmd.addParameter(QStringLiteral("@MaxBP"), ado::adInteger, ado::adParamInput, 0, limits.maxBP);
    cmd.addParameter(QStringLiteral("@MaxOrderSize"), ado::adInteger, ado::adParamInput, 0,
                     limits.maxOrderSize);
    cmd.addParameter(QStringLiteral("@MaxFloatingBP"), ado::adInteger, ado::adParamInput, 0,
                     limits.maxFloatingBP);
    cmd.execute(nullptr, ado::adExecuteNoRecords);
}

KillSwitchResult KillSwitchByMPID(ado::Connection& cn, const QString& adminUser, const QString& ip,
                                  const QString& mpid) {
    ado::Command cmd = StoredProcedure(cn, QStringLiteral("UA_KillSwitchByMPID"));
    cmd.setNamedParameters(true);
    cmd.addParameter(QStringLiteral("@AdminUser"), ado::adVarChar, ado::adParamInput, 15,
                     adminUser);
    cmd.addParameter(QStringLiteral("@IP"), ado::adVarChar, ado::adParamInput, 16, ip);
    cmd.addParameter(QStringLiteral("@MPID"), ado::adChar, ado::adParamInput, 4, mpid);
    ado::Recordset rs = cmd.execute();
    KillSwitchResult result;
    // The return value is kept beside the rows because KillFirm decides by it: -2 there means that
    // the firm was refused.
    result.returnValue = ReturnValueOf(cmd);
    // isOpen is asked first because a procedure that gives no result set leaves the recordset
    // closed, and eof cannot be asked of a closed one. A null id is kept as nullopt instead of
    // being dropped, so the list has one entry for each row and the trader can still be reported.
    for (; rs.isOpen() && !rs.eof(); rs.moveNext())
        result.traders.append(rs.field(0).isNull() ? std::nullopt
                                                   : std::optional(rs.field(0).text()));
    return result;
}

bool StreamFirmTraders(ado::Connection& cn, const QString& mpid,
                       const std::function<bool(const ado::Rows&)>& onBatch) {
    ado::Command cmd = procedure(cn, QStringLiteral("UA_RetrieveTrader_BP_ByMPID"));
    cmd.addParameter(QStringLiteral("@mpid"), ado::adVarChar, ado::adParamInput, 4, mpid);
    return cmd.stream(onBatch);
}

BackgroundQuery::Job FirmTradersJob(const QString& mpid) {
    // The firm is captured by value, since the job may run after the caller's string is gone.
    return [mpid](ado::Connection& twin, const std::function<bool(const ado::Rows&)>& onBatch) {
        return StreamFirmTraders(twin, mpid, onBatch);
    };
}

} // namespace qb

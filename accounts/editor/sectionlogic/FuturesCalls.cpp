/*
 * Carries the Futures section's stored procedure calls over ADO. ReadStoredFutures collects the
 * values later writes are compared with, and each write sends such a loaded value next to the new
 * one. The procedures make the comparison themselves and answer through a return value or an
 * output parameter, which these functions turn into an enum, a bool or a list of names. Nothing is
 * caught here, so database errors reach the caller.
 */
#include "qb/FuturesCalls.h"

#include "qb/ProcedureCall.h"

namespace qb::futures {

namespace {

// Turns a database Null into an invalid QVariant, so that a missing amount stays distinct from a
// stored 0.
QVariant ValueOf(const ado::Recordset& row, const QString& column) {
    const ado::Field field = row.field(column);
    return field.isNull() ? QVariant() : field.value();
}

void text(ado::Command& cmd, const QString& name, long size, const QVariant& value) {
    cmd.addParameter(name, ado::adVarChar, ado::adParamInput, size, value);
}

void checked(ado::Command& cmd) {
    cmd.addParameter(QStringLiteral("@CheckLoaded"), ado::adBoolean, ado::adParamInput, 0, true);
}

} // namespace

// The two procedures are read independently, and a trader without a row in one of them keeps
// invalid values for its fields.
LoadedFutures ReadStoredFutures(const ado::Connection& cn, const QString& trader) {
    LoadedFutures stored;
    ado::Command info = StoredProcedure(cn, QStringLiteral("UAD_GetTraderFuturesInfo"));
    text(info, QStringLiteral("@TraderID"), 8, trader);
    if (ado::Recordset row = info.execute(); !row.eof()) {
        const QVariant account = ValueOf(row, QStringLiteral("FUTAccount"));
        stored.account = account.isValid() ? QVariant(account.toString().trimmed()) : QVariant();
        stored.multiple = ValueOf(row, QStringLiteral("Multiple"));
        stored.delta = ValueOf(row, QStringLiteral("Delta"));
    }
    ado::Command balances(cn);
    balances.setCommandText(QStringLiteral("UA_Fut_SelTraders"));
    balances.setCommandType(ado::adCmdStoredProc);
    text(balances, QStringLiteral("@TraderID"), 8, trader);
    if (ado::Recordset row = balances.execute(); !row.eof())
        stored.buyingPower = ValueOf(row, QStringLiteral("FutBP"));
    return stored;
}

FuturesWrite SetFuturesBuyingPower(const ado::Connection& cn, const QString& trader, double amount,
                                   const std::optional<QVariant>& loaded) {
    ado::Command cmd = StoredProcedure(cn, QStringLiteral("usp_FutSetBP"));
    text(cmd, QStringLiteral("@TraderID"), 8, trader);
    cmd.addParameter(QStringLiteral("@FutBP"), ado::adDouble, ado::adParamInput, 0, amount);
    // No optional means no comparison, while an optional holding an invalid QVariant means the
    // section loaded Null and still asks for one.
    if (loaded) {
        checked(cmd);
        AddNumeric(cmd, QStringLiteral("@LoadedFutBP"), *loaded, 19, 4);
    }
    // Starting at -1 matters: only a reported count of 0 reads as NotPermissioned, and a count
    // left unset passes as written. The return value 3 is tested first, because a conflict would
    // otherwise be taken for one of those two.
    long affected = -1;
    cmd.execute(&affected, ado::adExecuteNoRecords);
    if (ReturnValueOf(cmd) == 3)
        return FuturesWrite::ChangedSinceLoaded;
    return affected != 0 ? FuturesWrite::Written : FuturesWrite::NotPermissioned;
}

bool UpdateFuturesAccount(const ado::Connection& cn, const QString& trader, const QString& account,
                          const QVariant& loaded) {
    ado::Command cmd = StoredProcedure(cn, QStringLiteral("UA_Fut_UpdateAccount"));
    text(cmd, QStringLiteral("@FutAccount"), 10, account);
    text(cmd, QStringLiteral("@TraderID"), 8, trader);
    checked(cmd);
    text(cmd, QStringLiteral("@LoadedFutAccount"), 10, loaded);
    cmd.execute(nullptr, ado::adExecuteNoRecords);
    return ReturnValueOf(cmd) == 0;
}

QStringList UpdateFuturesFormula(const ado::Connection& cn, const FormulaValues& values,
                                 const QStringList& changed, const LoadedFutures& loaded) {
    ado::Command cmd = StoredProcedure(cn, QStringLiteral("UA_Fut_UPD_FutTraders"));
    text(cmd, QStringLiteral("@FutAccount"), 10, values.account);
    AddNumeric(cmd, QStringLiteral("@multiple"), values.multiple, 16, 2);
    AddNumeric(cmd, QStringLiteral("@delta"), values.delta, 16, 2);
    text(cmd, QStringLiteral("@TraderID"), 6, values.trader);
    // Both amounts are sent whatever was edited; this list names the parts to write, for example
    // "multiple|delta".
    text(cmd, QStringLiteral("@Changed"), 100, changed.join(QLatin1Char('|')));
    AddNumeric(cmd, QStringLiteral("@LoadedMultiple"), loaded.multiple, 16, 2);
    AddNumeric(cmd, QStringLiteral("@LoadedDelta"), loaded.delta, 16, 2);
    cmd.addParameter(QStringLiteral("@Conflicts"), ado::adVarChar, ado::adParamOutput, 100);
    cmd.execute(nullptr, ado::adExecuteNoRecords);
    // An empty answer gives an empty list, which callers read as no conflict.
    return cmd.parameter(QStringLiteral("@Conflicts"))
        .value()
        .toString()
        .split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

} // namespace qb::futures

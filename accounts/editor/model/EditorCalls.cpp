/*
 * Wraps the stored procedures the editor calls: the trader lookup, which streams its rows to a
 * callback, the account status, and the disabling of a trader. Each takes an open connection or a
 * batch from its caller, and database errors are not caught here.
 */
#include "qb/EditorCalls.h"

#include "qb/ProcedureCall.h"
#include "qb/VbRuntime.h"

namespace qb {

bool StreamTraderLookup(ado::Connection& cn, const QString& typed, const QString& admin,
                        const std::function<bool(const ado::Rows&)>& onBatch) {
    ado::Command command = StoredProcedure(cn, QStringLiteral("UAD_LookupTrader_V3"));
    command.addParameter(QStringLiteral("@LookUpValue"), ado::adVarChar, ado::adParamInput, 15,
                         typed);
    command.addParameter(QStringLiteral("@LookUpType"), ado::adInteger, ado::adParamInput, 0, 5);
    command.addParameter(QStringLiteral("@adminUser"), ado::adVarChar, ado::adParamInput, 15,
                         admin);
    return command.streamShortList(onBatch);
}

StreamJob TraderLookupJob(const QString& typed, const QString& admin) {
    // The job holds copies of both texts and gets its connection when it runs, so it may run after
    // the caller's strings are gone.
    return
        [typed, admin](ado::Connection& cn, const std::function<bool(const ado::Rows&)>& onBatch) {
            return StreamTraderLookup(cn, typed, admin, onBatch);
        };
}

std::optional<AccountStatusRow> LoadAccountStatus(ado::Connection& cn, const QString& trader) {
    // Runs the batch form below as a batch of its own, so both forms share one reading of the row.
    return ado::RunAlone(cn, [&](ado::Batch& batch) { return LoadAccountStatus(batch, trader); });
}

ado::Deferred<std::optional<AccountStatusRow>> LoadAccountStatus(ado::Batch& batch,
                                                                 const QString& trader) {
    // The reader captures nothing from this call, so it can run later, when the batch has its
    // results. It takes the first row only, and an empty result gives no value.
    return {batch.call(QStringLiteral("UAD_LoadAccountStatus"), {trader}),
            [](ado::Recordset& rs) -> std::optional<AccountStatusRow> {
                if (rs.eof())
                    return std::nullopt;
                AccountStatusRow row;
                row.traderAccount = Trim(rs.field(QStringLiteral("traderAccount")).text());
                row.subCategory = Trim(rs.field(QStringLiteral("subcat")).text());
                row.subAccount = Trim(rs.field(QStringLiteral("subacct")).text());
                const ado::Field closed = rs.field(QStringLiteral("Closed"));
                // Upper case lets callers compare without regard to case; null becomes an empty
                // text.
                row.closed = closed.isNull() ? QString() : Trim(closed.text()).toUpper();
                return row;
            }};
}

int32_t DisableTrader(ado::Connection& cn, const QString& trader) {
    ado::Command cmd = StoredProcedure(cn, QStringLiteral("UAD_DisableID"));
    cmd.addParameter(QStringLiteral("@TraderID"), ado::adVarChar, ado::adParamInput, 6, trader);
    cmd.execute(nullptr, ado::adExecuteNoRecords);
    // The procedure reports through its return value, not through rows. DisableTraderId takes a
    // negative one as a refusal.
    return ReturnValueOf(cmd);
}

} // namespace qb

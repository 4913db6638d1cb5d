/*
 * Runs the stored procedures behind a trader's futures account, products and balances, and turns
 * their rows and return values into plain values. Reads that take a Batch only queue their command
 * and hand back a Deferred, whose reader goes over the recordset later; the overloads that take
 * just a connection run the same read alone through RunAlone. The update calls can send along the
 * value that was loaded earlier, and the procedure's return value or output parameter then tells
 * whether the stored value had changed in the meantime.
 */
#include "qb/FuturesCalls.h"

#include "qb/ProcedureCall.h"
#include "qb/VbRuntime.h"

namespace qb::futures {

namespace {

// A database null becomes an invalid QVariant, so callers can still tell it from a zero or an
// empty string.
QVariant ValueOf(const ado::Recordset& row, const QString& column) {
    const ado::Field field = row.field(column);
    return field.isNull() ? QVariant() : field.value();
}

void text(ado::Command& cmd, const QString& name, long size, const QVariant& value) {
    cmd.addParameter(name, ado::adVarChar, ado::adParamInput, size, value);
}

// Goes in just before the loaded value of a write and asks the procedure to compare that value
// with the stored one.
void checked(ado::Command& cmd) {
    cmd.addParameter(QStringLiteral("@CheckLoaded"), ado::adBoolean, ado::adParamInput, 0, true);
}

// Insert and delete share this because both procedures take the same three parameters. The
// procedure's return value is not read.
void WriteProduct(ado::Connection& cn, const QString& procedure, const QString& trader,
                  const Product& product) {
    ado::Command cmd = StoredProcedure(cn, procedure);
    text(cmd, QStringLiteral("@FutSymbol"), 5, product.symbol);
    text(cmd, QStringLiteral("@FutType"), 50, product.type);
    text(cmd, QStringLiteral("@FutTrader"), 15, trader);
    cmd.execute(nullptr, ado::adExecuteNoRecords);
}

} // namespace

ado::Deferred<std::optional<FuturesInfo>>
ReadFuturesInfo(ado::Batch& batch, const ado::Connection& cn, const QString& trader) {
    ado::Command info = StoredProcedure(cn, QStringLiteral("UAD_GetTraderFuturesInfo"));
    text(info, QStringLiteral("@TraderID"), 8, trader);
    // Reads the first row only. No row gives nullopt, so a trader without futures information is
    // not mistaken for one whose amounts are zero.
    return {batch.execute(info), [](ado::Recordset& row) -> std::optional<FuturesInfo> {
                if (row.eof())
                    return std::nullopt;
                FuturesInfo read;
                read.account = Trim(row[QStringLiteral("FUTAccount")].text());
                read.member = Trim(row[QStringLiteral("FutMember")].text());
                read.buyingPower = row[QStringLiteral("FutBP")].toCurrency();
                read.equity = row[QStringLiteral("FutEquity")].toCurrency();
                read.requirement = row[QStringLiteral("FutRequirment")].toCurrency();
                read.delta = row[QStringLiteral("Delta")].toCurrency();
                read.multiple = row[QStringLiteral("Multiple")].toDouble();
                // Multiple and Delta are kept twice: converted above for use as numbers, and here
                // as the raw column value, which the conversion would not preserve.
                read.storedMultiple = row[QStringLiteral("Multiple")].value();
                read.storedDelta = row[QStringLiteral("Delta")].value();
                // All columns have to be read before this, as the recordset gives no more values
                // once closed.
                row.close();
                return read;
            }};
}

std::optional<FuturesInfo> ReadFuturesInfo(ado::Connection& cn, const QString& trader) {
    return ado::RunAlone(cn, [&](ado::Batch& batch) { return ReadFuturesInfo(batch, cn, trader); });
}

// Rows are appended one by one to the list that ReadRowsSoFar hands in, so those read before an
// error remain available next to that error. ReadFutures depends on this to show a partial list.
RowsSoFar<ListedProduct> ProductsOfType(ado::Connection& cn, const QString& type) {
    return ReadRowsSoFar<ListedProduct>([&](QList<ListedProduct>& products) {
        ado::Command byType = StoredProcedure(cn, QStringLiteral("UAD_GetFutRequirementByType"));
        text(byType, QStringLiteral("@FutType"), 50, type);
        for (ado::Recordset rs = byType.execute(); !rs.eof(); rs.moveNext())
            products.append({{Trim(rs[QStringLiteral("FutSymbol")].text()),
                              Trim(rs[QStringLiteral("FutType")].text())},
                             Trim(rs[QStringLiteral("FutSymbolName")].text())});
    });
}

ado::Deferred<QList<Product>> TraderProducts(ado::Batch& batch, const ado::Connection& cn,
                                             const QString& trader) {
    ado::Command stored = StoredProcedure(cn, QStringLiteral("UAD_GetTraderProducts"));
    text(stored, QStringLiteral("@FutTraderID"), 15, trader);
    return {batch.execute(stored), [](ado::Recordset& rs) {
                QList<Product> held;
                for (; !rs.eof(); rs.moveNext())
                    held.append({Trim(rs[QStringLiteral("FutSymbol")].text()),
                                 Trim(rs[QStringLiteral("FutType")].text())});
                return held;
            }};
}

QList<Product> TraderProducts(ado::Connection& cn, const QString& trader) {
    return ado::RunAlone(cn, [&](ado::Batch& batch) { return TraderProducts(batch, cn, trader); });
}

// Uses the same procedure as FuturesBuyingPower, but keeps a missing row (nullopt) and a null
// column (an empty member) apart from an amount of zero.
ado::Deferred<std::optional<FuturesBalances>> ReadFuturesBalances(ado::Batch& batch,
                                                                  const QString& trader) {
    return {batch.call(QStringLiteral("UA_Fut_SelTraders"), {trader}),
            [](ado::Recordset& rs) -> std::optional<FuturesBalances> {
                if (rs.eof())
                    return std::nullopt;
                FuturesBalances balances;
                // Captures the recordset by reference and is used only while this reader runs. A
                // null column gives nullopt rather than blank text.
                const auto amount = [&rs](const QString& column) -> std::optional<QString> {
                    if (rs[column].isNull())
                        return std::nullopt;
                    return Trim(rs[column].text());
                };
                // Buying power is kept both as the raw variant and as trimmed text, while the
                // other two amounts are kept as text only.
                balances.buyingPower = ValueOf(rs, QStringLiteral("FutBP"));
                balances.buyingPowerText = amount(QStringLiteral("FutBP"));
                balances.requirement = amount(QStringLiteral("FutRequirment"));
                balances.equity = amount(QStringLiteral("FutEquity"));
                return balances;
            }};
}

std::optional<FuturesBalances> ReadFuturesBalances(ado::Connection& cn, const QString& trader) {
    return ado::RunAlone(cn, [&](ado::Batch& batch) { return ReadFuturesBalances(batch, trader); });
}

// A trader without a row gets a default Currency instead of an error, so callers that must notice
// a missing row need ReadFuturesBalances.
qb::Currency FuturesBuyingPower(ado::Connection& cn, const QString& trader) {
    ado::Recordset rs = cn.call(QStringLiteral("UA_Fut_SelTraders"), {trader});
    return rs.eof() ? qb::Currency() : rs.field(QStringLiteral("FutBP")).toCurrency();
}

// Gives the procedure's return value when the call went through, and nullopt for a failure of
// either kind: an exception, or errors left on the connection. CreateFuturesAccount decides what
// the returned number means.
std::optional<int32_t> CreateFuturesTrader(ado::Connection& cn, const QString& trader,
                                           const QString& account) {
    // The check after the call looks at the connection's whole error list, so errors left by an
    // earlier call would otherwise make this one look failed.
    cn.clearErrors();
    std::optional<int32_t> created;
    try {
        ado::Command create = StoredProcedure(cn, QStringLiteral("usp_CreateFuturesTrader"));
        text(create, QStringLiteral("@TraderID"), 8, trader);
        text(create, QStringLiteral("@FutAccount"), 10, account);
        create.execute(nullptr, ado::adExecuteNoRecords);
        created = ReturnValueOf(create);
    } catch (const std::exception&) {
        // The exception goes no further; it ends in the same nullopt as an error reported on the
        // connection.
        created.reset();
    }
    // Having a return value is not enough, since the connection can hold errors although nothing
    // was thrown. The list is emptied again so that later calls do not inherit them.
    if (!created || !cn.errors().isEmpty()) {
        cn.clearErrors();
        return std::nullopt;
    }
    return created;
}

void InsertTraderProduct(ado::Connection& cn, const QString& trader, const Product& product) {
    WriteProduct(cn, QStringLiteral("UAD_InsertTraderProducts"), trader, product);
}

void DeleteTraderProduct(ado::Connection& cn, const QString& trader, const Product& product) {
    WriteProduct(cn, QStringLiteral("UAD_DeleteTraderProduct"), trader, product);
}

// Collects the values that later writes send as the loaded ones, from two procedures. A missing
// row leaves its members as they were constructed, and a null column stays an invalid QVariant.
LoadedFutures ReadStoredFutures(const ado::Connection& cn, const QString& trader) {
    LoadedFutures stored;
    ado::Command info = StoredProcedure(cn, QStringLiteral("UAD_GetTraderFuturesInfo"));
    text(info, QStringLiteral("@TraderID"), 8, trader);
    if (ado::Recordset row = info.execute(); !row.eof()) {
        const QVariant account = ValueOf(row, QStringLiteral("FUTAccount"));
        // Only a non-null account is trimmed. Passing a null through toString() would turn it into
        // an empty but valid string, and the difference would be lost.
        stored.account = account.isValid() ? QVariant(account.toString().trimmed()) : QVariant();
        stored.multiple = ValueOf(row, QStringLiteral("Multiple"));
        stored.delta = ValueOf(row, QStringLiteral("Delta"));
    }
    ado::Command balances = ProcedureCommand(cn, QStringLiteral("UA_Fut_SelTraders"));
    text(balances, QStringLiteral("@TraderID"), 8, trader);
    if (ado::Recordset row = balances.execute(); !row.eof())
        stored.buyingPower = ValueOf(row, QStringLiteral("FutBP"));
    return stored;
}

// A loaded value of nullopt leaves the comparison out of the call altogether. A present but
// invalid QVariant still asks for it, as that is how a null read from the database is represented.
FuturesWrite SetFuturesBuyingPower(const ado::Connection& cn, const QString& trader,
                                   Currency amount, const std::optional<QVariant>& loaded) {
    ado::Command cmd = StoredProcedure(cn, QStringLiteral("usp_FutSetBP"));
    text(cmd, QStringLiteral("@TraderID"), 8, trader);
    cmd.addParameter(QStringLiteral("@FutBP"), ado::adCurrency, ado::adParamInput, 0,
                     QVariant::fromValue(amount));
    if (loaded) {
        checked(cmd);
        AddNumeric(cmd, QStringLiteral("@LoadedFutBP"), *loaded, 19, 4);
    }
    // Only a count of exactly 0 is later taken to mean that no row was there to update, so this
    // starting value of -1 does not read as NotPermissioned if no count comes back.
    long affected = -1;
    cmd.execute(&affected, ado::adExecuteNoRecords);
    // Tested before the row count, because a write turned down for a changed value may also have
    // affected 0 rows and would then be reported as NotPermissioned.
    if (ReturnValueOf(cmd) == 3)
        return FuturesWrite::ChangedSinceLoaded;
    return affected != 0 ? FuturesWrite::Written : FuturesWrite::NotPermissioned;
}

// The result is true only for a return value of 0. Unlike the buying power write, this one sends
// the loaded account for comparison in each call.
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

// Sends the new values together with the loaded ones and the names of the changed fields, and
// returns the names that the procedure reports as conflicts. Names travel in one string: fields
// "x" and "y" go out as "x|y", so a field name must not contain the separator.
QStringList UpdateFuturesFormula(const ado::Connection& cn, const FormulaValues& values,
                                 const QStringList& changed, const LoadedFutures& loaded) {
    ado::Command cmd = StoredProcedure(cn, QStringLiteral("UA_Fut_UPD_FutTraders"));
    text(cmd, QStringLiteral("@FutAccount"), 10, values.account);
    AddNumeric(cmd, QStringLiteral("@multiple"), values.multiple, 16, 2);
    AddNumeric(cmd, QStringLiteral("@delta"), QVariant::fromValue(values.delta), 16, 2);
    text(cmd, QStringLiteral("@TraderID"), 6, values.trader);
    text(cmd, QStringLiteral("@Changed"), 100, changed.join(QLatin1Char('|')));
    AddNumeric(cmd, QStringLiteral("@LoadedMultiple"), loaded.multiple, 16, 2);
    AddNumeric(cmd, QStringLiteral("@LoadedDelta"), loaded.delta, 16, 2);
    cmd.addParameter(QStringLiteral("@Conflicts"), ado::adVarChar, ado::adParamOutput, 100);
    cmd.execute(nullptr, ado::adExecuteNoRecords);
    // The output parameter has its value only after execute. Skipping empty parts makes an empty
    // text an empty list, not a list holding one empty name.
    return cmd.parameter(QStringLiteral("@Conflicts"))
        .value()
        .toString()
        .split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

} // namespace qb::futures

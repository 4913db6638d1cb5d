/*
 * Wraps the stored procedures behind the connectivity sections, turning rows into plain values and
 * values into parameters. Functions that take a Batch only queue their call and return a Deferred,
 * whose reader turns the recordset into a value later; those that take a Connection run at once.
 * Nothing here opens a transaction or writes an audit record, so callers must group writes
 * themselves. Database errors are not caught here either. Trimming and the treatment of null
 * differ from one reader to another, and callers depend on those differences.
 */
#include "qb/ConnectivityCalls.h"

#include "qb/Columns.h"
#include "qb/ProcedureCall.h"
#include "qb/VbRuntime.h"

namespace qb::connectivity {

namespace {

void Input(ado::Command& cmd, const QString& name, long size, const QVariant& value) {
    cmd.addParameter(name, ado::adVarChar, ado::adParamInput, size, value);
}

// The first row's column, trimmed; none without a row.
ado::Deferred<std::optional<QString>> FirstText(ado::Queued call, const char* column) {
    // The reader runs after this function has returned and holds only the pointer to the column
    // name, so callers must pass text that lives on, such as a literal.
    return {std::move(call), [column](ado::Recordset& rs) -> std::optional<QString> {
                if (rs.eof())
                    return std::nullopt;
                return Trim(rs[QString::fromLatin1(column)].text());
            }};
}

} // namespace

// ------------------------------------------------------------ configuration keys

ado::Deferred<QList<ConfigKeyDefault>> LoadConfigKeys(ado::Batch& batch) {
    return {batch.execute(QStringLiteral("usp_UAD_Get_ConfigKeys")), [](ado::Recordset& rs) {
                QList<ConfigKeyDefault> keys;
                for (; !rs.eof(); rs.moveNext()) {
                    const QVariant byDefault = rs[QStringLiteral("defaultValue")].value();
                    // A key is on by default only when its value is not null and equals 1 as a
                    // number: "1" counts, while 0, 2, null and text that is not a number do not.
                    keys.append({Trim(rs[QStringLiteral("userkey")].text()),
                                 byDefault.isValid() && byDefault.toDouble() == 1});
                }
                return keys;
            }};
}

// The stored flag is inverted: 0 means remote access is allowed. No row, a null or another number,
// such as the -1 that UpdateAllowRemote writes, gives false.
ado::Deferred<bool> AllowsRemote(ado::Batch& batch, const QString& trader) {
    return {batch.call(QStringLiteral("UAD_GetAllowRemote"), {trader}), [](ado::Recordset& remote) {
                return !remote.eof() && !remote.field(0).isNull() &&
                       CInt(remote.field(0).text()) == 0;
            }};
}

ado::Deferred<QList<ConfigValue>> LoadTraderConfigKeys(ado::Batch& batch, const QString& trader) {
    return {batch.call(QStringLiteral("usp_UAD_Get_ConfigKeysByTrader"), {trader}),
            [](ado::Recordset& rs) {
                QList<ConfigValue> values;
                for (; !rs.eof(); rs.moveNext())
                    values.append(
                        {rs[QStringLiteral("UserKey")].text(), ColumnTextOrNone(rs, "UserValue")});
                return values;
            }};
}

// The connection serves to build the command, while the batch sends it. The wanted keys travel as
// one text of up to 4000 characters, which ReadConfiguration joins with commas.
ado::Deferred<QList<ConfigValue>> LoadCustomKeys(ado::Batch& batch, const ado::Connection& cn,
                                                 const QString& trader, const QString& keys) {
    ado::Command read = StoredProcedure(cn, QStringLiteral("UA_GetCustomKeys"));
    read.addParameter(QStringLiteral("@UserID"), ado::adChar, ado::adParamInput, 8, trader);
    Input(read, QStringLiteral("@keylist"), 4000, keys);
    return {batch.execute(read), [](ado::Recordset& rs) {
                QList<ConfigValue> values;
                for (; !rs.eof(); rs.moveNext()) {
                    const std::optional<QString> value = ColumnTextOrNone(rs, "UserValue");
                    // Trims only a value that is there, so null still comes out as none.
                    values.append({Trim(rs[QStringLiteral("UserKey")].text()),
                                   value ? std::optional<QString>(Trim(*value)) : std::nullopt});
                }
                return values;
            }};
}

void AddConfigKey(ado::Connection& cn, const QString& key, const QString& admin) {
    cn.call(QStringLiteral("usp_UAD_UPDConfigKeys"), {key, admin});
}

void DeleteConfigKey(ado::Connection& cn, const QString& key) {
    ado::Command remove = StoredProcedure(cn, QStringLiteral("usp_UAD_DelConfigKeys"));
    Input(remove, QStringLiteral("@UserKey"), 50, key);
    remove.execute(nullptr, ado::adExecuteNoRecords);
}

// Writes the inverted flag that AllowsRemote reads back: 0 for allowed, -1 for not allowed.
void UpdateAllowRemote(ado::Connection& cn, const QString& trader, bool allowed) {
    ado::Command flag = StoredProcedure(cn, QStringLiteral("UAD_UpdateAllowRemote"));
    Input(flag, QStringLiteral("TraderID"), 8, trader);
    flag.addParameter(QStringLiteral("AllowRemote"), ado::adInteger, ado::adParamInput, 0,
                      allowed ? 0 : -1);
    flag.execute(nullptr, ado::adExecuteNoRecords);
}

// Runs the same procedure as SetConfigValue but declares the parameters by name and width: 8 for
// the trader, 50 for the key and 3000 for the value.
void UpdateConfigValue(ado::Connection& cn, const QString& trader, const QString& key,
                       const QString& value) {
    ado::Command update = StoredProcedure(cn, QStringLiteral("usp_ConfigUpdate"));
    Input(update, QStringLiteral("TraderID"), 8, trader);
    Input(update, QStringLiteral("UserKey"), 50, key);
    Input(update, QStringLiteral("UserValue"), 3000, value);
    update.execute(nullptr, ado::adExecuteNoRecords);
}

void SetConfigValue(ado::Connection& cn, const QString& trader, const QString& key,
                    const QString& value) {
    // The values go by position here, so their order must stay trader, key, value.
    cn.call(QStringLiteral("usp_ConfigUpdate"), {trader, key, value});
}

// ------------------------------------------------------------ servers

QList<ServerConfigValue> LoadUserServerConfig(ado::Connection& cn, const QString& trader) {
    ado::Command read = StoredProcedure(cn, QStringLiteral("UAD_GetUserServerConfig"));
    // Gives up after 10 seconds.
    read.setCommandTimeout(10);
    Input(read, QStringLiteral("@TraderID"), 8, trader);
    QList<ServerConfigValue> values;
    for (ado::Recordset rs = read.execute(); !rs.eof(); rs.moveNext()) {
        const ado::Field stored = rs[QStringLiteral("UserValue")];
        values.append({Trim(rs[QStringLiteral("userkey")].text()),
                       stored.isNull() ? QString() : Trim(stored.text())});
    }
    return values;
}

// Looks the key up under a prefix: " ABC " is asked for as "SRV_IP_ABC". A missing row and a null
// value both give an empty text.
QString CommonServerAddress(ado::Connection& cn, const QString& key) {
    ado::Recordset rs =
        cn.call(QStringLiteral("UAD_GetCommonIPAddr"), {QStringLiteral("SRV_IP_") + Trim(key)});
    if (rs.eof())
        return QString();
    const ado::Field value = rs[QStringLiteral("UserValue")];
    return value.isNull() ? QString() : Trim(value.text());
}

// ------------------------------------------------------------ markets

ado::Deferred<QList<MarketRow>> LoadMarketList(ado::Batch& batch) {
    return {batch.execute(QStringLiteral("usp_MarketPermSelect")), [](ado::Recordset& rs) {
                QList<MarketRow> markets;
                for (; !rs.eof(); rs.moveNext())
                    markets.append({Trim(rs[QStringLiteral("Descr")].text()),
                                    rs[QStringLiteral("Market")].text()});
                return markets;
            }};
}

ado::Deferred<std::optional<QString>> LoadMarketPerm(ado::Batch& batch, const QString& trader) {
    // None means the trader has no row; a row with blank text gives an empty text instead.
    return FirstText(batch.call(QStringLiteral("UAD_GetMarketPerm"), {trader}), "UserValue");
}

ado::Deferred<std::optional<QString>> LoadMarketClass(ado::Batch& batch, const QString& trader) {
    return FirstText(batch.call(QStringLiteral("UA_SelMarketClass"), {trader}), "Market");
}

// Returns the procedure's own return value, readable only after the execute. Callers take nonzero
// as a refusal and roll back, so call this inside a transaction. An empty class asks for removal.
int32_t InsertTraderMarketClass(ado::Connection& cn, const QString& trader,
                                const QString& classType) {
    ado::Command set = StoredProcedure(cn, QStringLiteral("UAD_InsertTraderMarketClass"));
    Input(set, QStringLiteral("TraderID"), 8, trader);
    Input(set, QStringLiteral("ClassType"), 16, classType);
    set.execute(nullptr, ado::adExecuteNoRecords);
    return ReturnValueOf(set);
}

// ------------------------------------------------------------ executing brokers

QList<DoneTradeRecord> LoadDoneTradeRecords(ado::Connection& cn, const QString& trader) {
    ado::Command read = StoredProcedure(cn, QStringLiteral("ua_GetDonetradeAcctInfo_v2"));
    Input(read, QStringLiteral("@TraderId"), 10, trader);
    QList<DoneTradeRecord> records;
    for (ado::Recordset rs = read.execute(); !rs.eof(); rs.moveNext()) {
        DoneTradeRecord record;
        record.RowId = rs[QStringLiteral("RowId")].toInt();
        // TextFields drives both this read and the write in MaintainDoneTradeRecord, so a field
        // added there must exist as a column and as a parameter. Column names follow the field
        // names except for the two spelled differently in the result, which are recognised by
        // their member pointers.
        for (const DoneTradeRecord::TextField& field : DoneTradeRecord::TextFields()) {
            QString column = QString::fromLatin1(field.name);
            if (field.member == &DoneTradeRecord::TraderId)
                column = QStringLiteral("Traderid");
            else if (field.member == &DoneTradeRecord::ClearingAcronym)
                column = QStringLiteral("Clearing_Acronym");
            record.*field.member = Trim(rs[column].text());
        }
        // Cut after the trim, so leading blanks do not use up the width. Shorter texts stay as
        // they are.
        record.Acronym.truncate(DoneTradeRecord::kAcronymWidth);
        record.ClearingAcronym.truncate(DoneTradeRecord::kClearingAcronymWidth);
        records.append(record);
    }
    return records;
}

// The action selects what the one procedure is told. For a record with RowId 42, "A" sends row 0
// and a null @Delete, "D" sends 42 and "Y", and another action sends 42 and null.
void MaintainDoneTradeRecord(ado::Connection& cn, const DoneTradeRecord& record,
                             const QString& action) {
    ado::Command write = StoredProcedure(cn, QStringLiteral("UA_MntDoneTradeAcctInfo_v2"));
    for (const DoneTradeRecord::TextField& field : DoneTradeRecord::TextFields())
        Input(write, QStringLiteral("@") + QString::fromLatin1(field.name), field.parameterWidth,
              Trim(record.*field.member));
    write.addParameter(QStringLiteral("@RowId"), ado::adInteger, ado::adParamInput, 0,
                       action == QLatin1String("A") ? 0 : record.RowId);
    Input(write, QStringLiteral("@Delete"), 1,
          action == QLatin1String("D") ? QVariant(QStringLiteral("Y")) : QVariant());
    write.execute(nullptr, ado::adExecuteNoRecords);
}

// ------------------------------------------------------------ RUXA

std::optional<RuxaSettings> ReadRUXAUserConfig(ado::Connection& cn, const QString& brokerId) {
    ado::Command read = StoredProcedure(cn, QStringLiteral("UA_GetRUXAUserConfig"));
    Input(read, QStringLiteral("@BrokerId"), 8, Trim(brokerId));
    ado::Recordset rs = read.execute();
    // None tells a broker without stored settings from one whose settings are blank.
    if (rs.eof())
        return std::nullopt;
    RuxaSettings stored;
    stored.executor = rs[QStringLiteral("Executor")].text();
    stored.quoteServer = rs[QStringLiteral("QuoteServer")].text();
    stored.maxShares = rs[QStringLiteral("MaxShares")].text();
    stored.exempt = rs[QStringLiteral("ExempShorts")].text();
    stored.bpOverride = rs[QStringLiteral("BuyingPowerOverride")].text();
    return stored;
}

// Lengths are not checked here: executor and quote server are declared 25 wide, the share limit 10
// and the two flags 1.
void WriteRUXAUserConfig(ado::Connection& cn, const QString& brokerId, const RuxaSettings& values) {
    ado::Command write = StoredProcedure(cn, QStringLiteral("UA_CreateModifyRUXAUser"));
    Input(write, QStringLiteral("@BrokerId"), 8, brokerId);
    Input(write, QStringLiteral("@Executor"), 25, values.executor);
    Input(write, QStringLiteral("@QuoteServer"), 25, values.quoteServer);
    Input(write, QStringLiteral("@MaxShares"), 10, values.maxShares);
    Input(write, QStringLiteral("@ExemptShortSale"), 1, values.exempt);
    Input(write, QStringLiteral("@BPOverride"), 1, values.bpOverride);
    // Null: the stored rights stay.
    write.addParameter(QStringLiteral("@UserRightsRUXA"), ado::adInteger, ado::adParamInput, 0,
                       QVariant());
    write.execute(nullptr, ado::adExecuteNoRecords);
}

} // namespace qb::connectivity

/*
 * Wraps the stored procedures and SQL statements for stocks, option series, clearing symbols,
 * short sale permissions, splits and IPOs. The caller supplies the connection and keeps control of
 * it. Longer lists are streamed to a batch callback, the IPO list is collected into memory, and
 * writes ask for no records back. Input values travel as parameters rather than as part of the
 * statement text, so their order or parameter name must match what the statement expects.
 */
#include "qb/SymbolCalls.h"

#include "qb/ProcedureCall.h"
#include "qb/VbRuntime.h"

namespace qb {

namespace {

// The values fill the question marks from left to right, so a list must follow the order of its
// statement.
void NoRecords(ado::Connection& cn, const QString& statement, const QVariantList& values) {
    cn.execute(statement, values, nullptr, ado::adExecuteNoRecords);
}

// The size is the declared varchar length of the parameter, not the length of the value.
void AddText(ado::Command& command, const char* name, long size, const QString& value) {
    command.addParameter(QString::fromLatin1(name), ado::adVarChar, ado::adParamInput, size, value);
}

// Insert and update take the same three parameters, so both go through here and differ just in the
// procedure name.
void WriteMapping(ado::Connection& cn, const QString& procedure, const QString& trading,
                  const QString& clearing, const QString& user) {
    ado::Command command = ProcedureCommand(cn, procedure);
    AddText(command, "@TradingSymbol", 35, trading);
    AddText(command, "@ClearingSymbol", 35, clearing);
    AddText(command, "@SysUser", 128, user);
    command.execute(nullptr, ado::adExecuteNoRecords);
}

} // namespace

// ---------------------------------------------------------------- stocks

bool StreamStocks(ado::Connection& cn, const RowBatches& onBatch) {
    // StreamOptionSeries calls the same procedure, but with 1 and an underlying symbol instead of
    // this lone 2.
    return cn.streamShortList(QStringLiteral("exec usp_SELDailySymbolList_OPT_V3 2"), {}, onBatch);
}

void SaveStock(ado::Connection& cn, const Stock& stock) {
    // The name goes last here, although AddRows in the stock list fills it in as the second member
    // of Stock.
    NoRecords(cn, QStringLiteral("exec usp_UPDDailySymbolList_V4 ?, ?, ?, ?, ?"),
              {stock.Stock, stock.Listing, stock.ETF, stock.Preferred, stock.Name});
}

void DeleteStock(ado::Connection& cn, const QString& symbol) {
    NoRecords(cn, QStringLiteral("exec usp_DELDailySymbolList_V3 ?"), {symbol});
}

// ---------------------------------------------------------------- option series

bool StreamOptionSeries(ado::Connection& cn, const QString& underlying, const RowBatches& onBatch) {
    return cn.streamShortList(QStringLiteral("exec usp_SELDailySymbolList_OPT_V3 1, ?"),
                              {underlying}, onBatch);
}

std::function<bool(ado::Connection&, const RowBatches&)>
OptionSeriesLoad(const QString& underlying) {
    // The symbol is captured by value, so the returned loader can run after the caller's string is
    // gone.
    return [underlying](ado::Connection& cn, const RowBatches& onBatch) {
        return StreamOptionSeries(cn, underlying, onBatch);
    };
}

void SaveOptionSeries(ado::Connection& cn, const OptionSeriesValues& series) {
    // These are matched by position: strike comes before expiration, and the contract size is
    // converted to int so that it binds as an integer.
    NoRecords(cn, QStringLiteral("exec usp_UPDDailySymbolList_OPT_V2 ?, ?, ?, ?, ?, ?"),
              {series.symbol, series.underlying, series.putCall, series.strike, series.expiration,
               int(series.contractSize)});
}

void DeleteOptionSeries(ado::Connection& cn, const QString& symbol) {
    NoRecords(cn, QStringLiteral("exec usp_DELDailySymbolList_OPT_V2 ?"), {symbol});
}

// ---------------------------------------------------------------- clearing symbols

bool StreamSymbolMappings(ado::Connection& cn, const RowBatches& onBatch) {
    return cn.streamShortList(QStringLiteral("exec UA_GetDIVOSymbolMapping_V2"), {}, onBatch);
}

void AddSymbolMapping(ado::Connection& cn, const QString& trading, const QString& clearing,
                      const QString& user) {
    WriteMapping(cn, QStringLiteral("UA_ins_tblDIVOSymbolMapping_V2"), trading, clearing, user);
}

void UpdateSymbolMapping(ado::Connection& cn, const QString& trading, const QString& clearing,
                         const QString& user) {
    WriteMapping(cn, QStringLiteral("UA_upd_tblDIVOSymbolMapping_V2"), trading, clearing, user);
}

void RemoveSymbolMapping(ado::Connection& cn, const QString& trading) {
    // The trading symbol alone identifies the mapping to delete.
    ado::Command command = ProcedureCommand(cn, QStringLiteral("UA_del_tblDIVOSymbolMapping_V2"));
    AddText(command, "@TradingSymbol", 35, trading);
    command.execute(nullptr, ado::adExecuteNoRecords);
}

// ---------------------------------------------------------------- short sales

void AddUserShortPermission(ado::Connection& cn, const QString& trader, const QString& symbol) {
    // This touches the permission of the stock itself, not just that of the trader. Rows marked
    // 'E' keep their letter, and a stock without a row does not gain one.
    NoRecords(cn,
              QStringLiteral("update tblShortPermissions set permission = 'A' "
                             "where stock = ? and permission <> 'E'"),
              {symbol});
    // Deleting the pair before inserting it means that a repeated grant ends with one row rather
    // than two.
    NoRecords(cn, QStringLiteral("delete from tblUserShortList where traderid = ? and stock = ?"),
              {trader, symbol});
    NoRecords(cn, QStringLiteral("insert into tblUserShortList (traderid, stock) values (?, ?)"),
              {trader, symbol});
}

// Unlike AddUserShortPermission, this also overwrites an 'E'. It is an update, so a stock without
// a row stays without one.
void SetStockShortPermission(ado::Connection& cn, const QString& symbol, const QString& letter) {
    NoRecords(cn, QStringLiteral("update tblShortPermissions set permission = ? where stock = ?"),
              {letter, symbol});
}

void DeleteStockShortPermission(ado::Connection& cn, const QString& symbol) {
    NoRecords(cn, QStringLiteral("delete from tblShortPermissions where stock = ?"), {symbol});
}

void RestoreStockShortPermission(ado::Connection& cn, const QString& symbol) {
    // Clearing the old rows first leaves a single row with 'N', whatever permission the stock had
    // before.
    DeleteStockShortPermission(cn, symbol);
    NoRecords(cn,
              QStringLiteral("insert into tblShortPermissions (stock, permission) values (?, 'N')"),
              {symbol});
}

// ---------------------------------------------------------------- splits, IPOs

int32_t SplitStock(ado::Connection& cn, const StockSplit& split) {
    ado::Command command = StoredProcedure(cn, QStringLiteral("usp_stock_split_v5"));
    AddText(command, "@OldSymbol", 35, split.oldSymbol);
    AddText(command, "@NewSymbol", 35, split.newSymbol);
    // The size of 0 is a filler, since an integer type has a fixed length.
    command.addParameter(QStringLiteral("@OldShares"), ado::adInteger, ado::adParamInput, 0,
                         split.oldShares);
    command.addParameter(QStringLiteral("@NewShares"), ado::adInteger, ado::adParamInput, 0,
                         split.newShares);
    AddText(command, "@AdminUser", 15, split.adminUser);
    AddText(command, "@auditMachine", 50, split.machine);
    command.execute(nullptr, ado::adExecuteNoRecords);
    // The return value is filled in by the execution, so it has to be read afterwards.
    return ReturnValueOf(command);
}

RowsSoFar<IpoEntry> IpoList(ado::Connection& cn) {
    // The lambda appends to a list it is handed instead of returning one, so entries already read
    // stay in that list if a later row fails.
    return ReadRowsSoFar<IpoEntry>([&cn](QList<IpoEntry>& entries) {
        ado::Recordset rs = cn.execute(QStringLiteral("exec UAD_GetIPOList"));
        // A recordset that is not open yields no entries instead of an error.
        if (!rs.isOpen())
            return;
        for (; !rs.eof(); rs.moveNext())
            entries.append({Trim(rs.field(QStringLiteral("IPOSymbol")).text()),
                            rs.field(QStringLiteral("IPODate")).toDateTime().date()});
        rs.close();
    });
}

int32_t InsertIpoStock(ado::Connection& cn, const QString& symbol, const QDate& date) {
    ado::Command insert = StoredProcedure(cn, QStringLiteral("UAD_InsertIPOStock_V2"));
    AddText(insert, "@Stock", 35, symbol);
    // The parameter is a timestamp, so the date is sent as midnight at the start of that day.
    insert.addParameter(QStringLiteral("@IPODate"), ado::adDBTimeStamp, ado::adParamInput, 0,
                        QDateTime(date, QTime(0, 0)));
    insert.execute(nullptr, ado::adExecuteNoRecords);
    return ReturnValueOf(insert);
}

} // namespace qb

#pragma once
// The symbol windows' calls on the trading database: the daily symbol list's
// stocks and option series, the clearing symbol mapping, the short-sale
// permissions, stock splits and the IPO list. Failures are thrown to the
// caller; a list read row by row hands back the rows before a bad one.
#include "ado/Ado.h"
#include "qb/RowsSoFar.h"
#include "qb/StockList.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>

namespace qb {

using RowBatches = std::function<bool(const ado::Rows& batch)>;

// ---------------------------------------------------------------- stocks

// usp_SELDailySymbolList_OPT_V3 for the stocks (listing 2), in batches.
bool StreamStocks(ado::Connection& cn, const RowBatches& onBatch);
// usp_UPDDailySymbolList_V4: adds the stock or changes the one stored.
void SaveStock(ado::Connection& cn, const Stock& stock);
// usp_DELDailySymbolList_V3
void DeleteStock(ado::Connection& cn, const QString& symbol);

// ---------------------------------------------------------------- option series

// usp_SELDailySymbolList_OPT_V3 for the option series (listing 1) of an
// underlying, in batches.
bool StreamOptionSeries(ado::Connection& cn, const QString& underlying, const RowBatches& onBatch);
// The same read as a background load's job.
std::function<bool(ado::Connection&, const RowBatches&)>
OptionSeriesLoad(const QString& underlying);
struct OptionSeriesValues {
    QString symbol;
    QString underlying;
    QString putCall; // "P" or "C"
    double strike = 0;
    QDate expiration;
    int16_t contractSize = 0;
};
// usp_UPDDailySymbolList_OPT_V2: adds the series or changes the one stored.
void SaveOptionSeries(ado::Connection& cn, const OptionSeriesValues& series);
// usp_DELDailySymbolList_OPT_V2
void DeleteOptionSeries(ado::Connection& cn, const QString& symbol);

// ---------------------------------------------------------------- clearing symbols

// UA_GetDIVOSymbolMapping_V2: every mapping, in batches.
bool StreamSymbolMappings(ado::Connection& cn, const RowBatches& onBatch);
// The writes of one mapping; `user` is the administrator who makes it.
void AddSymbolMapping(ado::Connection& cn, const QString& trading, const QString& clearing,
                      const QString& user);
void UpdateSymbolMapping(ado::Connection& cn, const QString& trading, const QString& clearing,
                         const QString& user);
void RemoveSymbolMapping(ado::Connection& cn, const QString& trading);

// ---------------------------------------------------------------- short sales

// Each statement runs on its own: a failing one leaves those before it done.
// The stock becomes shortable by its listed traders (unless shortable by
// all), and the trader is listed for it once.
void AddUserShortPermission(ado::Connection& cn, const QString& trader, const QString& symbol);
// The stock's permission letter: "E" all, "A" its listed traders, "N" none.
void SetStockShortPermission(ado::Connection& cn, const QString& symbol, const QString& letter);
void DeleteStockShortPermission(ado::Connection& cn, const QString& symbol);
// The stock's permission row anew, as not shortable.
void RestoreStockShortPermission(ado::Connection& cn, const QString& symbol);

// ---------------------------------------------------------------- splits, IPOs

struct StockSplit {
    QString oldSymbol;
    QString newSymbol;
    QString oldShares; // whole numbers as typed; the provider converts them
    QString newShares;
    QString adminUser;
    QString machine; // the workstation's address
};
// usp_stock_split_v5's return value: 0 done.
int32_t SplitStock(ado::Connection& cn, const StockSplit& split);

struct IpoEntry {
    QString symbol; // trimmed
    QDate date;
};
// UAD_GetIPOList
RowsSoFar<IpoEntry> IpoList(ado::Connection& cn);
// UAD_InsertIPOStock_V2's return value: 0 added.
int32_t InsertIpoStock(ado::Connection& cn, const QString& symbol, const QDate& date);

} // namespace qb

#pragma once
// The symbol windows' work as operations: each opens its own connection from
// the Access it is given, runs the calls of SymbolCalls.h and hands back what
// the window shows. No widget and no box inside; failures come back for the
// window's boxes.
#include "qb/Access.h"
#include "qb/Outcome.h"
#include "qb/RowsRead.h"
#include "qb/SymbolCalls.h"

#include <QStringList>
#include <optional>

namespace qb {

// A change done, with SymbolPart::Audit among its failed parts when its
// audit record could not be written (the change stands all the same).
// Failed: the change failed, and nothing was audited. A list read goes on
// after it fails: what was read before is delivered, the rest is its part's.
enum class SymbolPart { Audit = 1, IpoEntries };
struct SymbolWritten {
    using Part = SymbolPart;
};

// ---------------------------------------------------------------- stocks

// Saves the stock; audited as added, or as modified when the window holds it.
// Refused without a symbol or a listing.
Outcome<SymbolWritten> SaveListedStock(const Access& access, const Stock& stock, bool held);
Outcome<SymbolWritten> RemoveListedStock(const Access& access, const QString& symbol);

// ---------------------------------------------------------------- option series

// A series as its boxes hold it, trimmed; `dated`: an expiration date is chosen.
struct OptionSeriesEntry {
    QString symbol;
    QString type; // "Call" or "Put"
    QString strike;
    QString contractSize;
    bool dated = false;
};
// The refusal of a series to save, asked before a known one's update is
// confirmed: the first entry, in the boxes' order, missing or no number.
std::optional<Outcome<>::Refusal> OptionSeriesRefusal(const OptionSeriesEntry& entry);
Outcome<Nothing> StoreOptionSeries(const Access& access, const OptionSeriesValues& series);
Outcome<SymbolWritten> RemoveOptionSeries(const Access& access, const QString& symbol);

// ---------------------------------------------------------------- clearing symbols

enum class MappingChange { Add, Update, Remove };
// The refusal of a mapping change without a trading symbol, asked before
// the change is confirmed.
std::optional<Outcome<>::Refusal> MappingSymbolRefusal(const QString& trading);
// One mapping written in the acting administrator's name; a removal takes
// the trading symbol alone. Refused without a trading symbol, or without a
// clearing symbol for another change than a removal.
Outcome<Nothing> ChangeSymbolMapping(const Access& access, MappingChange change,
                                     const QString& trading, const QString& clearing);

// ---------------------------------------------------------------- short sales

// Each audit record begins with the acting administrator's id. A failing
// statement ends the operation there: those before it stay done, and
// nothing is audited. Refused without a symbol (and a grant without a trader).
Outcome<SymbolWritten> GrantShortSales(const Access& access, const QStringList& traders,
                                       const QString& symbol);
Outcome<SymbolWritten> SetShortSaleRule(const Access& access, const QString& symbol,
                                        const QString& letter);
Outcome<SymbolWritten> RemoveShortSaleStock(const Access& access, const QString& symbol);
Outcome<SymbolWritten> RestoreShortSaleStock(const Access& access, const QString& symbol);

// ---------------------------------------------------------------- splits, IPOs

// The entries of a split, in the order they are checked; a refusal's field.
enum class SplitField { None = 0, OldSymbol, NewSymbol, NewShares, OldShares };
// The split procedure's return value: 0 done. The acting administrator and
// his workstation go with it. Refused, before anything is sent, when a
// symbol is blank or a share count is no number above 0.
struct SplitRecorded {
    using Field = SplitField;
    int32_t result = 0;
};
Outcome<SplitRecorded> RecordStockSplit(const Access& access, StockSplit split);

struct IpoEntries {
    using Part = SymbolPart;
    QList<IpoEntry> entries; // SymbolPart::IpoEntries when not all were read
};
Outcome<IpoEntries> ReadIpoEntries(const Access& access);
// The refusal of a new IPO symbol, asked before the entry is confirmed: none
// given, one of `listed` in any case (the field IpoField::Listed: the window
// shows its row), or one that breaks the symbols' rule.
enum class IpoField { None = 0, Listed };
std::optional<FieldRefusal<IpoField>> IpoSymbolRefusal(const QString& symbol,
                                                       const QStringList& listed);
// The procedure's result: other than 0 refused, and nothing audited; a
// failed audit record is SymbolPart::Audit.
struct IpoAdded {
    using Part = SymbolPart;
    int32_t result = 0;
};
Outcome<IpoAdded> AddIpoEntry(const Access& access, const QString& symbol, const QDate& date);

} // namespace qb

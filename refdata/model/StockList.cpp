/*
 * Holds stocks as a Qt list model and finds them by symbol without regard to case. The rows live
 * in rows_, while index_ maps a case-folded symbol to its row number, so code that adds or removes
 * a row must update both between the begin and end calls. Loads go through AddRows, which drops
 * repeated symbols and inserts in runs; SortedEntries puts a sorted view on top without reordering
 * the rows themselves.
 */
#include "qb/StockList.h"

#include "qb/VbRuntime.h"

namespace qb {

namespace {
QString keyOf(const QString& symbol) {
    return symbol.toCaseFolded();
}
} // namespace

int FieldColumn(const ado::Rows& rows, const QString& name) {
    // Turns a negative column into an error, so callers can use the result as an index unchecked.
    const int column = rows.columnIndex(name);
    if (column < 0)
        throw RuntimeError(ado::err::ItemNotFound,
                           QStringLiteral("Item cannot be found in the collection corresponding "
                                          "to the requested name or ordinal (field %1).")
                               .arg(name));
    return column;
}

StockListModel::StockListModel(QObject* parent) : QAbstractListModel(parent) {}

int StockListModel::rowOf(const QString& symbol) const {
    return index_.value(keyOf(symbol), -1);
}

bool StockListModel::StockExists(const QString& symbol) const {
    return rowOf(symbol) >= 0;
}

// The pointer leads into rows_, so do not keep it across an add, remove or clear. Changing the
// symbol through it would leave index_ and the row's entry text on the old one.
Stock* StockListModel::Held(const QString& symbol) {
    const int row = rowOf(symbol);
    return row < 0 ? nullptr : &rows_[row].record;
}

bool StockListModel::AddStock(const Stock& stock) {
    if (StockExists(stock.Stock))
        return false;
    const int row = int(rows_.size());
    beginInsertRows({}, row, row);
    index_.insert(keyOf(stock.Stock), row);
    rows_.push_back({stock.Stock, stock});
    endInsertRows();
    return true;
}

bool StockListModel::Remove(const QString& symbol) {
    const int row = rowOf(symbol);
    if (row < 0)
        return false;
    beginRemoveRows({}, row, row);
    index_.remove(keyOf(symbol));
    rows_.erase(rows_.begin() + row);
    // Rows below the erased one have moved up: after removing row 2, a symbol indexed at 5 must
    // point to 4.
    for (auto it = index_.begin(); it != index_.end(); ++it)
        if (*it > row)
            --*it;
    endRemoveRows();
    return true;
}

void StockListModel::clear() {
    beginResetModel();
    rows_.clear();
    index_.clear();
    endResetModel();
}

void StockListModel::AddRows(const ado::Rows& rows) {
    const int symbol = FieldColumn(rows, QStringLiteral("symbol"));
    const int name = FieldColumn(rows, QStringLiteral("SymbolName"));
    const int listing = FieldColumn(rows, QStringLiteral("SymbolListing"));
    const int etf = FieldColumn(rows, QStringLiteral("isETF"));
    const int preferred = FieldColumn(rows, QStringLiteral("Preferred"));
    // One insertion per run of new rows keeps a long load cheap for the views.
    std::vector<Stock> fresh;
    // Symbols waiting in fresh are not in index_ until the flush, so duplicates within the pending
    // run are caught here.
    QHash<QString, bool> seen;
    auto flush = [&] {
        if (fresh.empty())
            return;
        const int first = int(rows_.size());
        beginInsertRows({}, first, first + int(fresh.size()) - 1);
        for (Stock& stock : fresh) {
            // Before the push, rows_.size() is the row this stock is about to get, and its symbol
            // is still readable because the move comes afterwards.
            index_.insert(keyOf(stock.Stock), int(rows_.size()));
            rows_.push_back({stock.Stock, std::move(stock)});
        }
        fresh.clear();
        seen.clear();
        endInsertRows();
    };
    for (long r = 0; r < rows.rowCount(); ++r) {
        // A null SymbolName is let through; a null in these four columns ends the load.
        for (int column : {symbol, listing, etf, preferred})
            if (rows.isNull(r, column)) {
                // Rows read before the null one are still inserted, and then the error is raised.
                flush();
                Raise(vbErrInvalidNull);
            }
        Stock stock{Trim(rows.text(r, symbol)), Trim(rows.text(r, name)),
                    Trim(rows.text(r, listing)), Trim(rows.text(r, etf)),
                    Trim(rows.text(r, preferred))};
        const QString key = keyOf(stock.Stock);
        if (index_.contains(key) || seen.contains(key))
            continue; // the first row of a symbol wins
        seen.insert(key, true);
        fresh.push_back(std::move(stock));
    }
    flush();
}

QString StockListModel::entry(int row) const {
    return row >= 0 && size_t(row) < rows_.size() ? rows_[row].entry : QString();
}

// With "ABC" held, "abc" finds the row but returns -1, because the spelling must match exactly.
int StockListModel::rowOfEntry(const QString& text) const {
    const int row = rowOf(text);
    return row >= 0 && rows_[row].entry == text ? row : -1;
}

int StockListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant StockListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return entry(index.row());
}

QSortFilterProxyModel* SortedEntries(StockListModel* stocks) {
    // The stock model is the parent, so the proxy is destroyed along with it.
    auto* sorted = new QSortFilterProxyModel(stocks);
    sorted->setSourceModel(stocks);
    sorted->setSortCaseSensitivity(Qt::CaseInsensitive);
    sorted->setDynamicSortFilter(true);
    sorted->sort(0, Qt::AscendingOrder);
    return sorted;
}

} // namespace qb

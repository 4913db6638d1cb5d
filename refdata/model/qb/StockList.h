#pragma once
// The stocks of the daily symbol list: records kept under their symbol
// (letter case ignored), one list row each. Rows stay in the order they were
// added; a sort proxy (StockListModel::sorted) shows them in symbol order.
#include "ado/Ado.h"

#include <QAbstractListModel>
#include <QHash>
#include <QSortFilterProxyModel>
#include <vector>

namespace qb {

// The column of a field of the rows (letter case ignored); a missing one
// raises the data layer's "Item cannot be found" error.
int FieldColumn(const ado::Rows& rows, const QString& name);

struct Stock {
    QString Stock;     // the symbol
    QString Name;      // empty when the database holds none
    QString Listing;   // "AMEX", "ARCA", "BATS", "Nasdaq", "NYSE", "OTCBB"
    QString ETF;       // "Y" or "N"
    QString Preferred; // "Y" or "N"
};

class StockListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit StockListModel(QObject* parent = nullptr);

    // Adds the record under its symbol and its row; false, and nothing added,
    // when the symbol is held already.
    bool AddStock(const Stock& stock);
    bool StockExists(const QString& symbol) const;
    // The record held under the symbol (letter case ignored); nullptr when none.
    Stock* Held(const QString& symbol);
    // Removes the record and its row; false when none is held.
    bool Remove(const QString& symbol);
    void clear();

    // Adds the stocks of a batch of rows (columns symbol, SymbolName,
    // SymbolListing, isETF, Preferred), trimmed, in their order; a symbol
    // held already is skipped. A NULL other than the name raises Invalid use
    // of Null at its row: the rows before it stay added.
    void AddRows(const ado::Rows& rows);

    // The row's entry: the symbol as it was added.
    QString entry(int row) const;
    // The row whose entry equals the text exactly (letter case counts); -1.
    int rowOfEntry(const QString& text) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    struct Entry {
        QString entry;
        qb::Stock record;
    };
    int rowOf(const QString& symbol) const; // letter case ignored; -1

    std::vector<Entry> rows_;
    QHash<QString, int> index_; // case-folded symbol -> row
};

// The entries in ascending order, letter case ignored, as a sorted list box
// keeps them; rows added later are sorted in.
QSortFilterProxyModel* SortedEntries(StockListModel* stocks);

} // namespace qb

/*
 * Keeps option series rows for Qt table views, together with the index of one highlighted row.
 * Query batches arrive through AddRows, single edits through append, replace and remove, and the
 * views are told of a change by the matching begin/end pair or by dataChanged. They then pull text
 * and colours back through data. Since the highlight is a row number rather than a symbol,
 * removing a row has to correct it.
 */
#include "qb/OptionSeries.h"

#include "qb/Colours.h"
#include "qb/StockList.h"
#include "qb/VbRuntime.h"
#include "qb/WorkstationLocale.h"

namespace qb {

OptionSeriesModel::OptionSeriesModel(QObject* parent) : QAbstractTableModel(parent) {}

QStringList OptionSeriesModel::AddRows(const ado::Rows& rows) {
    const int symbol = FieldColumn(rows, QStringLiteral("OptionSymbol"));
    const int putCall = FieldColumn(rows, QStringLiteral("PutCallFlag"));
    const int expiration = FieldColumn(rows, QStringLiteral("ExpirationDate"));
    const int strike = FieldColumn(rows, QStringLiteral("StrikePrice"));
    const int size = FieldColumn(rows, QStringLiteral("contractsize"));
    QStringList added;
    // The columns are looked up first, so a missing field throws even for a batch without rows.
    // Returning here also avoids announcing an empty range, which Qt does not allow.
    if (rows.rowCount() == 0)
        return added;
    const int first = int(rows_.size());
    // Qt takes the last row inclusively: with 3 rows held, a batch of 2 announces 3 to 4.
    beginInsertRows({}, first, first + int(rows.rowCount()) - 1);
    for (long r = 0; r < rows.rowCount(); ++r) {
        const QString option = Trim(rows.text(r, symbol));
        const QVariant date = rows.value(r, expiration);
        rows_.push_back(
            {{option, rows.text(r, putCall), date.isNull() ? QString() : ShortDate(date.toDate()),
              rows.text(r, strike), rows.text(r, size)}});
        added << option;
    }
    endInsertRows();
    return added;
}

void OptionSeriesModel::append(const SeriesRow& row) {
    const int at = int(rows_.size());
    beginInsertRows({}, at, at);
    rows_.push_back(row);
    endInsertRows();
}

void OptionSeriesModel::replace(int row, const SeriesRow& values) {
    if (row < 0 || size_t(row) >= rows_.size())
        return;
    rows_[size_t(row)] = values;
    emit dataChanged(index(row, 0), index(row, SeriesRow::Columns - 1));
}

void OptionSeriesModel::remove(int row) {
    if (row < 0 || size_t(row) >= rows_.size())
        return;
    beginRemoveRows({}, row, row);
    rows_.erase(rows_.begin() + row);
    // With row 5 highlighted, removing row 2 moves the highlight to 4. This happens before
    // endRemoveRows because views may ask for colours as soon as that call signals them.
    if (highlighted_ == row)
        highlighted_ = -1;
    else if (highlighted_ > row)
        --highlighted_;
    endRemoveRows();
}

// A linear, case-sensitive search that returns the first match, or -1.
int OptionSeriesModel::rowOfSymbol(const QString& symbol) const {
    for (size_t r = 0; r < rows_.size(); ++r)
        if (rows_[r].cells[SeriesRow::OptionSymbol] == symbol)
            return int(r);
    return -1;
}

void OptionSeriesModel::setHighlighted(int row) {
    if (row == highlighted_)
        return;
    // The new value is stored before either repaint, since data compares against highlighted_ when
    // a view asks. Passing -1 clears the highlight, as repaintRow skips rows out of range.
    const int previous = highlighted_;
    highlighted_ = row;
    repaintRow(previous);
    repaintRow(row);
}

void OptionSeriesModel::repaintRow(int row) {
    if (row >= 0 && size_t(row) < rows_.size())
        emit dataChanged(index(row, 0), index(row, SeriesRow::Columns - 1),
                         {Qt::BackgroundRole, Qt::ForegroundRole});
}

int OptionSeriesModel::rowCount(const QModelIndex& parent) const {
    // A table has no child items, so a valid parent reports no rows.
    return parent.isValid() ? 0 : int(rows_.size());
}

int OptionSeriesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : SeriesRow::Columns;
}

QVariant OptionSeriesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return rows_[size_t(index.row())].cells[size_t(index.column())];
    case Qt::BackgroundRole:
        return index.row() == highlighted_ ? QVariant(highlightColour()) : QVariant();
    case Qt::ForegroundRole:
        return index.row() == highlighted_ ? QVariant(TextColourOn(highlightColour())) : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant OptionSeriesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const char* const titles[SeriesRow::Columns] = {
        "Option Symbol", "Put/Call", "Expiration Date", "Strike Price", "Contract Size"};
    if (orientation != Qt::Horizontal || section < 0 || section >= SeriesRow::Columns)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return QString::fromLatin1(titles[section]);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

} // namespace qb

/*
 * Holds a query result as a read-only table of texts, with an optional check box in the first
 * column. Batches arrive through append or setRows into rows_, but the view sees only the first
 * shown_ of them; showReceived is the one place that raises that count. resolveColumns ties each
 * display column to a field of the result, so it has to run again when the result or the key field
 * changes. Text lookups, the key search and cellTexts read through that mapping and stay within
 * shown_.
 */
#include "qb/RowsModel.h"

#include "qb/Heap.h"
#include "qb/ListText.h"

#include <memory>
#include <utility>

namespace qb {

QVariant TextRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignment(index.column()));
    case Qt::CheckStateRole:
        if (hasChecks() && index.column() == 0)
            return isChecked(index.row()) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::ToolTipRole:
        return toolTipOf(index.row());
    case Qt::ForegroundRole:
        return foreground(index.row());
    default:
        return {};
    }
}

bool TextRowsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !hasChecks() || index.column() != 0)
        return false;
    // Only Qt::Checked (2) ticks the box; a value of 0 or 1 unticks it.
    setChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags TextRowsModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (hasChecks() && index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

RowsModel::RowsModel(QList<ListColumn> columns, QObject* parent)
    : TextRowsModel(parent), columns_(std::move(columns)), allColumns_(columns_.isEmpty()) {}

RowsModel::~RowsModel() {
    releaseRows();
}

// The rows (and what grows with them) are freed on the releasing thread.
void RowsModel::releaseRows() {
    struct Held {
        ado::Rows rows;
        std::vector<bool> checked;
    };
    // Exchanging instead of plain moving leaves rows_ and checked_ empty and usable at once.
    // shown_ is not touched here, so a caller that keeps the model must zero it within the same
    // reset.
    ReleaseAside(Held{std::exchange(rows_, ado::Rows()), std::exchange(checked_, {})});
}

void RowsModel::resolveColumns() {
    if (allColumns_) {
        columns_.clear();
        for (int c = 0; c < rows_.columnCount(); ++c)
            columns_.append({rows_.columnName(c), rows_.columnName(c), 10});
    }
    // fieldOf_ gets one entry per display column, and -1 marks a column whose field the result
    // lacks; its cells read as empty text.
    fieldOf_.assign(columns_.size(), -1);
    for (int c = 0; c < columns_.size(); ++c)
        fieldOf_[c] = rows_.columnIndex(columns_[c].field);
    // Without a key field the first display column's field is the key. With no columns at all it
    // is -1, and key and rowOfKey then find nothing.
    keyColumn_ =
        keyField_.isEmpty() ? (fieldOf_.empty() ? -1 : fieldOf_[0]) : rows_.columnIndex(keyField_);
}

void RowsModel::clear() {
    beginResetModel();
    releaseRows();
    shown_ = 0;
    endResetModel();
}

void RowsModel::append(const ado::Rows& batch) {
    // No columns yet means no result has been taken in since the last clear, so this batch decides
    // the field mapping. If the columns come from the result itself, their number changes too,
    // which takes a reset; declared columns only need resolving.
    const bool first = rows_.columnCount() == 0;
    if (first && allColumns_ && batch.columnCount() > 0) {
        beginResetModel();
        rows_.append(batch);
        resolveColumns();
        endResetModel();
    } else {
        rows_.append(batch);
        if (first)
            resolveColumns();
    }
    // The first rows are shown at once; the rest as the view asks, or all.
    if (fetchAll_ || shown_ == 0)
        showReceived(rows_.rowCount());
}

void RowsModel::setRows(const ado::Rows& rows) {
    beginResetModel();
    releaseRows();
    rows_ = rows;
    shown_ = 0;
    resolveColumns();
    endResetModel();
    showReceived(rows_.rowCount());
}

// The rows are cleared first so that the first batch counts as the first again and resolves its
// columns. The callback holds a bare pointer to this model and must not run after the model is
// gone.
void RowsModel::load(BackgroundQuery& query, const ado::Connection& like, const QString& text,
                     const QVariantList& values) {
    clear();
    query.start(like, text, values, [this](const ado::Rows& batch) { append(batch); });
}

// Turning this off hides nothing; it only stops later batches from being shown as they arrive.
void RowsModel::setFetchAll(bool all) {
    fetchAll_ = all;
    if (all)
        showReceived(rows_.rowCount());
}

// Announces the received rows up to upTo as inserted; the count never shrinks here. With 100 shown
// and 250 received, rows 100 to 249 are inserted. The check marks grow between the begin and end
// calls, so that every row a view learns of has one.
void RowsModel::showReceived(long upTo) {
    upTo = std::min<long>(upTo, std::min<long>(rows_.rowCount(), INT_MAX));
    if (upTo <= shown_)
        return;
    beginInsertRows({}, int(shown_), int(upTo - 1));
    shown_ = upTo;
    if (checkable_)
        checked_.resize(shown_);
    endInsertRows();
}

void RowsModel::setKeyColumn(const QString& field) {
    keyField_ = field;
    resolveColumns();
}

QString RowsModel::key(int row) const {
    if (row < 0 || row >= shown_ || keyColumn_ < 0)
        return {};
    return rows_.text(row, keyColumn_);
}

int RowsModel::rowOfKey(const QString& wanted) const {
    if (keyColumn_ < 0)
        return -1;
    // Rows received but not yet shown are not searched, and of duplicate keys the first row wins.
    for (long r = 0; r < shown_; ++r)
        if (rows_.text(r, keyColumn_) == wanted)
            return int(r);
    return -1;
}

void RowsModel::setCheckable(bool checkable) {
    checkable_ = checkable;
    // Switching either way drops the earlier marks: all rows start unchecked, or the list is
    // emptied.
    checked_.assign(checkable ? shown_ : 0, false);
    if (shown_ > 0)
        emit dataChanged(index(0, 0), index(int(shown_ - 1), 0), {Qt::CheckStateRole});
}

bool RowsModel::isChecked(int row) const {
    return checkable_ && row >= 0 && size_t(row) < checked_.size() && checked_[row];
}

void RowsModel::setChecked(int row, bool checked) {
    if (!checkable_ || row < 0 || size_t(row) >= checked_.size() || checked_[row] == checked)
        return;
    checked_[row] = checked;
    emit dataChanged(index(row, 0), index(row, 0), {Qt::CheckStateRole});
}

namespace {

// A cell as the model shows it; `trimmed(column)` tells whether its blanks go.
template <class Trimmed>
QString CellText(const ado::Rows& rows, long shown, const std::vector<int>& fieldOf,
                 const QString& nullText, int row, int column, Trimmed trimmed) {
    // This check also guards the callers' `trimmed` function: fieldOf has as many entries as there
    // are columns, so a column that passes here is a valid index for them.
    if (row < 0 || row >= shown || column < 0 || size_t(column) >= fieldOf.size() ||
        fieldOf[size_t(column)] < 0)
        return {};
    const int field = fieldOf[size_t(column)];
    // An empty nullText means no replacement, and a NULL then goes through the normal text path.
    // The replacement itself is not trimmed.
    if (!nullText.isEmpty() && rows.isNull(row, field))
        return nullText;
    const QString text = rows.text(row, field);
    return trimmed(column) ? text.trimmed() : text;
}

// What the model shows, apart from it.
struct ShownCells {
    ado::Rows rows;
    long shown = 0;
    std::vector<int> fieldOf;
    std::vector<bool> trimmed;
    QString nullText;
};

} // namespace

QString RowsModel::text(int row, int column) const {
    return CellText(rows_, shown_, fieldOf_, nullText_, row, column,
                    [this](int c) { return columns_[c].trimmed; });
}

// The returned reader owns a copy of all it needs and keeps it through the shared pointer, so it
// goes on giving the same cells after the model is cleared or reloaded.
CellTextReader RowsModel::cellTexts() const {
    auto cells = std::make_shared<ShownCells>();
    cells->rows.append(rows_); // its own list of the batches: later ones do not reach it
    cells->shown = shown_;
    cells->fieldOf = fieldOf_;
    for (const ListColumn& column : columns_)
        cells->trimmed.push_back(column.trimmed);
    cells->nullText = nullText_;
    return [cells](int row, int column) {
        return CellText(cells->rows, cells->shown, cells->fieldOf, cells->nullText, row, column,
                        [&cells](int c) { return bool(cells->trimmed[size_t(c)]); });
    };
}

void RowsModel::setNullText(const QString& text) {
    nullText_ = text;
    if (shown_ > 0)
        emit dataChanged(index(0, 0), index(int(shown_ - 1), columnCount() - 1), {Qt::DisplayRole});
}

int RowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(shown_);
}

int RowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

// value() gives a default column for an index out of range, so no check is needed here.
Qt::Alignment RowsModel::alignment(int column) const {
    return columns_.value(column).alignment;
}

QVariant RowsModel::foreground(int) const {
    return {};
}

QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return columns_[section].title;
    case ColumnTagRole:
        return columns_[section].copyWidth;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(columns_[section].alignment);
    default:
        return {};
    }
}

// True while received rows wait to be shown, for example 100 shown of 250; fetchMore then shows
// all of them in one step.
bool RowsModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && shown_ < rows_.rowCount();
}

void RowsModel::fetchMore(const QModelIndex& parent) {
    if (!parent.isValid())
        showReceived(rows_.rowCount());
}

} // namespace qb

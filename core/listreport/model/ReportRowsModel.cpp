/*
 * Keeps report rows as texts in a memory pool and lets views see the first shown_ of them.
 * appendRow copies the cells into the pool and shows the row at once up to kFetchRows; later rows
 * wait until fetchMore or a sort shows them. Row numbers passed to text, setText, isChecked,
 * setChecked and removeRow count received rows, while rowCount and data stop at shown_, so a
 * change to a row not yet shown sends no signal. Rows and pool live together in one Store, which
 * clear() replaces as a whole.
 */
#include "qb/ReportRowsModel.h"

#include "qb/Heap.h"
#include "qb/ListText.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace qb {

namespace {
// Rows a view gets at a time; copy and print fetch them all.
constexpr int kFetchRows = 2000;
} // namespace

ReportRowsModel::ReportRowsModel(QStringList captions, QObject* parent)
    : QAbstractTableModel(parent) {
    for (QString& caption : captions)
        columns_.push_back({std::move(caption), std::nullopt});
}

ReportRowsModel::~ReportRowsModel() {
    ReleaseAside(std::move(store_));
}

void ReportRowsModel::clear() {
    beginResetModel();
    // The old rows and their pool leave together, and an empty store takes their place while the
    // reset is open, so store_ is not null when a view asks again.
    ReleaseAside(std::exchange(store_, std::make_unique<Store>()));
    shown_ = 0;
    endResetModel();
}

// Copies a text into the pool without a terminator; the length is in the cell. Null becomes size
// -1 and empty becomes size 0, so the two stay apart.
ReportRowsModel::Cell ReportRowsModel::keep(const QString& text) {
    if (text.isNull())
        return {nullptr, -1};
    // At least one character is asked for, so an empty text still gets a real address. "ABC" takes
    // 6 bytes.
    auto* kept = static_cast<char16_t*>(store_->pool.allocate(
        sizeof(char16_t) * size_t(std::max<qsizetype>(1, text.size())), alignof(char16_t)));
    std::memcpy(kept, text.utf16(), sizeof(char16_t) * size_t(text.size()));
    return {kept, text.size()};
}

// The QString holds its own copy of the characters and stays valid after the store is gone.
QString ReportRowsModel::textOf(const Row& row, int column) const {
    const Cell& cell = row.cells[column];
    return cell.size < 0 ? QString()
                         : QString(reinterpret_cast<const QChar*>(cell.text), cell.size);
}

void ReportRowsModel::appendRow(QStringList cells) {
    auto* kept = static_cast<Cell*>(
        store_->pool.allocate(sizeof(Cell) * std::max<size_t>(1, columns_.size()), alignof(Cell)));
    // The pool's memory is raw, so a cell is written for each column. With three columns and two
    // texts the third cell is null; texts beyond the last column are dropped.
    for (size_t c = 0; c < columns_.size(); ++c)
        kept[c] = keep(qsizetype(c) < cells.size() ? cells[qsizetype(c)] : QString());
    store_->rows.push_back({kept, false});
    // The row must be in the store first, because showUpTo stops at receivedCount(). With 2000
    // rows shown, the next one is only received.
    if (shown_ < kFetchRows)
        showUpTo(shown_ + 1);
}

void ReportRowsModel::removeRow(int row) {
    if (row < 0 || row >= receivedCount())
        return;
    const bool shown = row < shown_;
    // Views must be told before the row leaves the store. A row beyond shown_ is unknown to them
    // and goes without a signal.
    if (shown)
        beginRemoveRows({}, row, row);
    // Only the row entry goes; its texts stay in the pool until the store is released.
    store_->rows.erase(store_->rows.begin() + row);
    if (shown) {
        --shown_;
        endRemoveRows();
    }
}

// Widens the shown part and never narrows it. With 5000 rows received and 2000 shown, a call for
// 4000 inserts rows 2000 to 3999; a later call for 6000 is cut to 5000 and inserts 4000 to 4999.
void ReportRowsModel::showUpTo(int count) {
    count = std::min(count, receivedCount());
    if (count <= shown_)
        return;
    beginInsertRows({}, shown_, count - 1);
    shown_ = count;
    endInsertRows();
}

QString ReportRowsModel::text(int row, int column) const {
    if (row < 0 || row >= receivedCount() || column < 0 || column >= int(columns_.size()))
        return {};
    return textOf(store_->rows[size_t(row)], column);
}

void ReportRowsModel::setText(int row, int column, const QString& text) {
    if (row < 0 || row >= receivedCount() || column < 0 || column >= int(columns_.size()))
        return;
    // The new text gets its own place in the pool; the old one stays there unused until the store
    // is released.
    store_->rows[size_t(row)].cells[column] = keep(text);
    if (row < shown_)
        emit dataChanged(index(row, column), index(row, column), {Qt::DisplayRole});
}

std::optional<int> ReportRowsModel::copyWidth(int column) const {
    if (column < 0 || column >= int(columns_.size()))
        return std::nullopt;
    return columns_[column].copyWidth;
}

void ReportRowsModel::setCopyWidth(int column, int width) {
    if (column < 0 || column >= int(columns_.size()))
        return;
    columns_[column].copyWidth = width;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

// An unset width compares as 0, so an empty text leaves it unset. A width of 8 becomes 12 for a
// text of 12 characters and stays 8 for one of 5.
void ReportRowsModel::growCopyWidth(int column, const QString& text) {
    if (text.size() > copyWidth(column).value_or(0))
        setCopyWidth(column, int(text.size()));
}

// Sends no signal; ReportList sets the alignments before the view gets the model.
void ReportRowsModel::setAlignment(int column, Qt::Alignment alignment) {
    if (column >= 0 && column < int(columns_.size()))
        columns_[column].alignment = alignment;
}

void ReportRowsModel::setCheckable(bool checkable) {
    checkable_ = checkable;
}

bool ReportRowsModel::isChecked(int row) const {
    return checkable_ && row >= 0 && row < receivedCount() && store_->rows[size_t(row)].checked;
}

// An unchanged state returns early, so views hear only of real changes.
void ReportRowsModel::setChecked(int row, bool checked) {
    if (!checkable_ || row < 0 || row >= receivedCount() ||
        store_->rows[size_t(row)].checked == checked)
        return;
    store_->rows[size_t(row)].checked = checked;
    if (row < shown_)
        emit dataChanged(index(row, 0), index(row, 0), {Qt::CheckStateRole});
}

void ReportRowsModel::setFirstColumnEditable(bool editable) {
    editable_ = editable;
}

// Sorts row numbers first and moves the rows afterwards, so that the indexes views hold can follow
// their rows. The comparison is by text, which puts "10" before "9"; null and empty texts come
// first.
void ReportRowsModel::sortByText(int column) {
    if (column < 0 || column >= int(columns_.size()))
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Read after the signal above, since views may make persistent indexes in answer to it.
    const QModelIndexList before = persistentIndexList();
    std::deque<Row, PoolAllocator<Row>>& rows = store_->rows;
    std::vector<int> order(rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // The texts are built once here rather than at each comparison.
    std::vector<QString> keys(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        keys[i] = textOf(rows[i], column);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return QString::compare(keys[size_t(a)], keys[size_t(b)], Qt::CaseInsensitive) < 0;
    });
    // order gives the old row for a new place, newRowOf the new place of an old row. For "c", "A",
    // "b" order is 1, 2, 0 and newRowOf is 2, 0, 1.
    std::vector<int> newRowOf(order.size());
    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    for (size_t i = 0; i < order.size(); ++i) {
        newRowOf[size_t(order[i])] = int(i);
        // A row is a pointer and its check mark, so the texts stay where they are and the mark
        // moves with its row.
        sorted.push_back(rows[size_t(order[i])]);
    }
    std::copy(sorted.begin(), sorted.end(), rows.begin());
    showUpTo(receivedCount()); // a sorted list is shown whole
    QModelIndexList after;
    // index() gives a valid index only below rowCount(), and a row from the shown part may sort
    // far beyond it, so this needs the whole list shown.
    for (const QModelIndex& old : before)
        after.append(index(newRowOf[old.row()], old.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int ReportRowsModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: a cell has no children, which Qt expects to be answered with 0.
    return parent.isValid() ? 0 : shown_;
}

int ReportRowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant ReportRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= shown_)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return textOf(store_->rows[size_t(index.row())], index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(columns_[index.column()].alignment);
    case Qt::CheckStateRole:
        if (checkable_ && index.column() == 0)
            return store_->rows[size_t(index.row())].checked ? Qt::Checked : Qt::Unchecked;
        // No value, unlike Unchecked, makes the view draw no check box in this cell.
        return {};
    default:
        return {};
    }
}

bool ReportRowsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.row() >= shown_ || index.column() != 0)
        return false;
    if (role == Qt::CheckStateRole && checkable_) {
        // A state other than Checked clears the mark.
        setChecked(index.row(), value.toInt() == Qt::Checked);
        return true;
    }
    if (role == Qt::EditRole && editable_) {
        setText(index.row(), 0, value.toString());
        return true;
    }
    return false;
}

QVariant ReportRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headers and sections out of range get the base class's answer.
    if (orientation != Qt::Horizontal || section < 0 || section >= int(columns_.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return columns_[section].caption;
    case ColumnTagRole:
        return columns_[section].copyWidth.value_or(0); // an empty Tag counts as 0
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(columns_[section].alignment);
    default:
        return {};
    }
}

bool ReportRowsModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                    int role) {
    if (orientation != Qt::Horizontal || role != ColumnTagRole || section < 0 ||
        section >= int(columns_.size()))
        return false;
    setCopyWidth(section, value.toInt());
    return true;
}

Qt::ItemFlags ReportRowsModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == 0) {
        if (checkable_)
            f |= Qt::ItemIsUserCheckable;
        if (editable_)
            f |= Qt::ItemIsEditable;
    }
    return f;
}

bool ReportRowsModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && shown_ < receivedCount();
}

void ReportRowsModel::fetchMore(const QModelIndex& parent) {
    // Asks for one more block; showUpTo cuts it to the rows received.
    if (!parent.isValid())
        showUpTo(shown_ + kFetchRows);
}

} // namespace qb

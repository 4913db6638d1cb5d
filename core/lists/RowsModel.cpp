#include "qb/RowsModel.h"

#include "qb/ListExport.h"

#include <cstring>

namespace qb {

RowsModel::RowsModel(QList<ListColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)), allColumns_(columns_.isEmpty()) {}

void RowsModel::resolveColumns() {
    if (allColumns_) {
        columns_.clear();
        for (int c = 0; c < rows_.columnCount(); ++c)
            columns_.append({rows_.columnName(c), rows_.columnName(c), 10});
    }
    fieldOf_.assign(columns_.size(), -1);
    for (int c = 0; c < columns_.size(); ++c)
        fieldOf_[c] = rows_.columnIndex(columns_[c].field);
    keyColumn_ =
        keyField_.isEmpty() ? (fieldOf_.empty() ? -1 : fieldOf_[0]) : rows_.columnIndex(keyField_);
}

void RowsModel::clear() {
    beginResetModel();
    rows_.clear();
    shown_ = 0;
    checked_.clear();
    checked_.shrink_to_fit();
    colours_.clear();
    endResetModel();
}

void RowsModel::append(const ado::Rows& batch) {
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
    rows_ = rows;
    shown_ = 0;
    checked_.clear();
    colours_.clear();
    resolveColumns();
    endResetModel();
    showReceived(rows_.rowCount());
}

void RowsModel::load(BackgroundQuery& query, const ado::Connection& like, const QString& text,
                     const QVariantList& values) {
    clear();
    query.start(like, text, values, [this](const ado::Rows& batch) { append(batch); });
}

void RowsModel::setFetchAll(bool all) {
    fetchAll_ = all;
    if (all)
        showReceived(rows_.rowCount());
}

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
    for (long r = 0; r < shown_; ++r)
        if (rows_.text(r, keyColumn_) == wanted)
            return int(r);
    return -1;
}

void RowsModel::setCheckable(bool checkable) {
    checkable_ = checkable;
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

void RowsModel::setRowColour(int row, const QColor& colour) {
    if (row < 0 || row >= shown_)
        return;
    colours_.insert(row, colour);
    emit dataChanged(index(row, 0), index(row, columnCount() - 1), {Qt::ForegroundRole});
}

QColor RowsModel::rowColour(int row) const {
    return colours_.value(row);
}

QString RowsModel::text(int row, int column) const {
    if (row < 0 || row >= shown_ || column < 0 || size_t(column) >= fieldOf_.size() ||
        fieldOf_[column] < 0)
        return {};
    if (!nullText_.isEmpty() && rows_.isNull(row, fieldOf_[column]))
        return nullText_;
    const QString shown = rows_.text(row, fieldOf_[column]);
    return columns_[column].trimmed ? shown.trimmed() : shown;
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

QVariant RowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(columns_[index.column()].alignment);
    case Qt::CheckStateRole:
        if (checkable_ && index.column() == 0)
            return isChecked(index.row()) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::ForegroundRole: {
        const auto found = colours_.constFind(index.row());
        return found == colours_.constEnd() ? QVariant() : QVariant(*found);
    }
    default:
        return {};
    }
}

bool RowsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !checkable_ || index.column() != 0)
        return false;
    setChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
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

Qt::ItemFlags RowsModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (checkable_ && index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool RowsModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && shown_ < rows_.rowCount();
}

void RowsModel::fetchMore(const QModelIndex& parent) {
    if (!parent.isValid())
        showReceived(rows_.rowCount());
}

// ---------------------------------------------------------------- sorting

RowsSortProxy::RowsSortProxy(RowsModel* source, QObject* parent)
    : RowsSortProxy(
          static_cast<QAbstractItemModel*>(source),
          [source](int row, int column) { return source->text(row, column); }, parent) {
    source_ = source;
}

RowsSortProxy::RowsSortProxy(QAbstractItemModel* source, std::function<QString(int, int)> text,
                             QObject* parent)
    : QSortFilterProxyModel(parent ? parent : source), textOf_(std::move(text)) {
    // Keys are kept by source row: rows that move or change make them again
    // (connected before the proxy's own handling, which may compare).
    const auto forget = [this] { forgetKeys(); };
    connect(source, &QAbstractItemModel::modelReset, this, forget);
    connect(source, &QAbstractItemModel::layoutChanged, this, forget);
    connect(source, &QAbstractItemModel::rowsRemoved, this, forget);
    connect(source, &QAbstractItemModel::rowsMoved, this, forget);
    connect(source, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first) {
        if (size_t(first) < keys_.size())
            forgetKeys();
    });
    connect(source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                if (roles.isEmpty() || roles.contains(Qt::DisplayRole))
                    forgetKeys();
            });
    setSourceModel(source);
}

void RowsSortProxy::forgetKeys() {
    keys_.clear();
    arena_.clear();
    wide_.clear();
}

void RowsSortProxy::sort(int column, Qt::SortOrder order) {
    if (column != textsColumn_) {
        forgetKeys();
        textsColumn_ = column;
    }
    if (column >= 0 && source_)
        source_->setFetchAll(true);
    QSortFilterProxyModel::sort(column, order);
}

// A key: where its bytes start in the arena, their count, and whether the
// text is kept whole in wide_ instead (it is not plain ASCII).
namespace {
constexpr uint64_t kMade = 1ull << 63;
constexpr uint64_t kWide = 1ull << 62;
constexpr int kLengthBits = 22;
constexpr uint64_t kLengthMask = (1ull << kLengthBits) - 1;
} // namespace

void RowsSortProxy::makeKey(int row) const {
    if (size_t(row) >= keys_.size())
        keys_.resize(std::max<size_t>(row + 1, sourceModel()->rowCount()), 0);
    if (keys_[row] & kMade)
        return;
    const QString text = textOf_(row, textsColumn_);
    const char16_t* c = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    bool ascii = n <= qsizetype(kLengthMask);
    for (qsizetype i = 0; ascii && i < n; ++i)
        ascii = c[i] < 0x80;
    if (!ascii) {
        wide_.insert(row, text);
        keys_[row] = kMade | kWide;
        return;
    }
    // Plain ASCII with its letters in lower case: two such keys compare by
    // their bytes, in the order a comparison ignoring case gives.
    const qsizetype at = arena_.size();
    if (at + n > arena_.capacity())
        arena_.reserve(std::max<qsizetype>(2 * arena_.capacity(), at + n + 4096));
    arena_.resize(at + n);
    char* out = arena_.data() + at;
    for (qsizetype i = 0; i < n; ++i)
        out[i] = char(c[i] >= u'A' && c[i] <= u'Z' ? c[i] + (u'a' - u'A') : c[i]);
    keys_[row] = kMade | (uint64_t(at) << kLengthBits) | uint64_t(n);
}

QString RowsSortProxy::keyText(int row) const {
    const uint64_t key = keys_[row];
    if (key & kWide)
        return wide_.value(row);
    return QString::fromLatin1(arena_.constData() + ((key & ~(kMade | kWide)) >> kLengthBits),
                               qsizetype(key & kLengthMask));
}

bool RowsSortProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    if (left.column() != textsColumn_)
        return QSortFilterProxyModel::lessThan(left, right);
    const int l = left.row(), r = right.row();
    makeKey(std::max(l, r));
    makeKey(std::min(l, r));
    const uint64_t a = keys_[l], b = keys_[r];
    if ((a | b) & kWide)
        return keyText(l).compare(keyText(r), Qt::CaseInsensitive) < 0;
    const size_t la = a & kLengthMask, lb = b & kLengthMask;
    const char* base = arena_.constData();
    const int order = std::memcmp(base + ((a & ~kMade) >> kLengthBits),
                                  base + ((b & ~kMade) >> kLengthBits), std::min(la, lb));
    return order < 0 || (order == 0 && la < lb);
}

} // namespace qb

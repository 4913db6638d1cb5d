/*
 * Shows a flat model's rows sorted by the text of one column, ignoring case, or in the model's own
 * order when column_ is negative. rows_ gives the source row at each shown place, and proxyRow
 * builds the inverse on demand, so a change to rows_ must either clear proxyOfMade_ or update that
 * map. sort goes through relayout to sortRows, which compares compact keys cached per source row.
 * Changes in the source arrive as signals: inserted rows are merged into place, while resets and
 * layout changes sort anew. before and sortRows must agree on the order, as the merge searches
 * rows that sortRows arranged.
 */
#include "qb/RowsModel.h"

#include "qb/Heap.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <numeric>

namespace qb {

namespace {

// A key packs one row's text into 64 bits: bit 63 says it was made, bit 62 that the text is kept
// whole in wide_, the next 40 bits hold its place and the low 22 its length. Plain texts have at
// most 1048576 characters, which fits a length field that reaches 4194303. A key of 0 is one not
// made yet.
constexpr uint64_t kMade = 1ull << 63;
constexpr uint64_t kWide = 1ull << 62;
constexpr int kLengthBits = 22;
constexpr uint64_t kLengthMask = (1ull << kLengthBits) - 1;
constexpr size_t kKeyBlock = 1 << 20; // bytes; a longer text is kept whole

size_t placeOf(uint64_t key) {
    return size_t((key & ~(kMade | kWide)) >> kLengthBits);
}

size_t lengthOf(uint64_t key) {
    return size_t(key & kLengthMask);
}

} // namespace

RowsSortProxy::RowsSortProxy(TextRowsModel* source, QObject* parent)
    : RowsSortProxy(
          static_cast<QAbstractItemModel*>(source),
          [source](int row, int column) { return source->text(row, column); }, parent) {
    // Null for a source that is not a RowsModel; sort then has no waiting rows to ask for.
    source_ = qobject_cast<RowsModel*>(source);
}

// With no parent given, the source becomes the parent and deletes the proxy with itself. The proxy
// starts with the rows the source already shows, in the source's order.
RowsSortProxy::RowsSortProxy(QAbstractItemModel* source, std::function<QString(int, int)> text,
                             QObject* parent)
    : QAbstractProxyModel(parent ? parent : source), textOf_(std::move(text)) {
    QAbstractProxyModel::setSourceModel(source);
    rows_.resize(size_t(source->rowCount()));
    std::iota(rows_.begin(), rows_.end(), 0);

    connect(source, &QAbstractItemModel::rowsInserted, this, &RowsSortProxy::sourceRowsInserted);
    connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            &RowsSortProxy::sourceRowsAboutToBeRemoved);
    connect(source, &QAbstractItemModel::rowsRemoved, this, &RowsSortProxy::sourceRowsRemoved);
    connect(source, &QAbstractItemModel::dataChanged, this, &RowsSortProxy::sourceDataChanged);
    // The reset begun here is ended by sourceReset, once the source holds its new rows.
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(source, &QAbstractItemModel::modelReset, this, &RowsSortProxy::sourceReset);
    connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this,
            &RowsSortProxy::sourceLayoutAboutToBeChanged);
    connect(source, &QAbstractItemModel::layoutChanged, this, &RowsSortProxy::sourceLayoutChanged);
    connect(source, &QAbstractItemModel::rowsAboutToBeMoved, this,
            &RowsSortProxy::sourceLayoutAboutToBeChanged);
    connect(source, &QAbstractItemModel::rowsMoved, this, &RowsSortProxy::sourceLayoutChanged);
    connect(source, &QObject::destroyed, this, [this] {
        beginResetModel();
        gone_ = true; // its model part is destroyed already
        rows_.release();
        proxyOfMade_ = false;
        forgetKeys();
        endResetModel();
    });

    // The columns are the source's own; the sort column follows its column.
    connect(source, &QAbstractItemModel::columnsAboutToBeInserted, this,
            [this](const QModelIndex& parent, int first, int last) {
                if (!parent.isValid())
                    beginInsertColumns({}, first, last);
            });
    connect(source, &QAbstractItemModel::columnsInserted, this,
            [this](const QModelIndex& parent, int first, int last) {
                if (parent.isValid())
                    return;
                // With the sort on column 3, two columns inserted at 1 move it to 5. An unsorted
                // proxy has -1, which is below any first column and stays as it is.
                if (column_ >= first)
                    column_ += last - first + 1;
                endInsertColumns();
            });
    connect(source, &QAbstractItemModel::columnsAboutToBeRemoved, this,
            [this](const QModelIndex& parent, int first, int last) {
                if (!parent.isValid())
                    beginRemoveColumns({}, first, last);
            });
    connect(source, &QAbstractItemModel::columnsRemoved, this,
            [this](const QModelIndex& parent, int first, int last) {
                if (parent.isValid())
                    return;
                endRemoveColumns();
                // With the sort on column 5, removing columns 1 to 2 moves it to 3. The keys stay
                // valid, since they belong to the same texts.
                if (column_ > last) {
                    column_ -= last - first + 1;
                } else if (column_ >= first) { // its column is gone: the model's order
                    column_ = -1;
                    order_ = Qt::AscendingOrder;
                    forgetKeys();
                    relayout();
                }
            });
    connect(source, &QAbstractItemModel::columnsAboutToBeMoved, this,
            [this] { beginResetModel(); });
    connect(source, &QAbstractItemModel::columnsMoved, this, [this] {
        forgetKeys();
        sortRows();
        endResetModel();
    });
    connect(source, &QAbstractItemModel::headerDataChanged, this,
            [this](Qt::Orientation orientation, int first, int last) {
                // Neighbouring source rows may be shown far apart, so a change of row headers is
                // announced for all rows.
                if (orientation == Qt::Horizontal)
                    emit headerDataChanged(orientation, first, last);
                else if (!rows_.empty())
                    emit headerDataChanged(orientation, 0, int(rows_.size()) - 1);
            });
}

// ---------------------------------------------------------------- the model

CellTextReader RowsSortProxy::cellTexts() const {
    // The reader combines the source's own reader with a copy of the present order, so later
    // sorting does not change what it gives. If the source offers no reader, the result is an
    // empty function, which callers must test for.
    const auto* source = gone_ ? nullptr : dynamic_cast<const CellTextSource*>(sourceModel());
    CellTextReader texts = source ? source->cellTexts() : CellTextReader();
    if (!texts)
        return {};
    auto order = std::make_shared<const std::vector<int>>(rows_.begin(), rows_.end());
    return [texts = std::move(texts), order](int row, int column) {
        return row < 0 || size_t(row) >= order->size() ? QString()
                                                       : texts((*order)[size_t(row)], column);
    };
}

QModelIndex RowsSortProxy::mapToSource(const QModelIndex& proxy) const {
    if (!proxy.isValid() || proxy.model() != this || size_t(proxy.row()) >= rows_.size())
        return {};
    return sourceModel()->index(rows_[size_t(proxy.row())], proxy.column());
}

QModelIndex RowsSortProxy::mapFromSource(const QModelIndex& source) const {
    // Once the source is gone, or for an index of another model, nothing maps. A source row not
    // shown at the moment also gives an invalid index.
    if (gone_ || !source.isValid() || source.model() != sourceModel() || source.parent().isValid())
        return {};
    const int row = proxyRow(source.row());
    return row < 0 ? QModelIndex() : createIndex(row, source.column());
}

QModelIndex RowsSortProxy::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || size_t(row) >= rows_.size() || column < 0 ||
        column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex RowsSortProxy::parent(const QModelIndex&) const {
    return {};
}

int RowsSortProxy::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int RowsSortProxy::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || gone_ ? 0 : sourceModel()->columnCount();
}

bool RowsSortProxy::hasChildren(const QModelIndex& parent) const {
    return !parent.isValid() && !rows_.empty() && columnCount() > 0;
}

QVariant RowsSortProxy::headerData(int section, Qt::Orientation orientation, int role) const {
    if (gone_)
        return {};
    if (orientation == Qt::Horizontal)
        return sourceModel()->headerData(section, orientation, role);
    if (section < 0 || size_t(section) >= rows_.size())
        return {};
    // Row headers are asked for the source row behind the shown place, so they travel with their
    // rows when the list is sorted.
    return sourceModel()->headerData(rows_[size_t(section)], orientation, role);
}

// Rebuilds the inverse of rows_ when it is out of date, and otherwise answers by one lookup.
// Source rows without a shown place stay -1, which happens while an insertion or removal is only
// partly carried out.
int RowsSortProxy::proxyRow(int sourceRow) const {
    if (!proxyOfMade_) {
        proxyOf_.assign(std::max(rows_.size(), gone_ ? 0 : size_t(sourceModel()->rowCount())), -1);
        for (size_t i = 0; i < rows_.size(); ++i)
            if (size_t(rows_[i]) < proxyOf_.size())
                proxyOf_[size_t(rows_[i])] = int(i);
        proxyOfMade_ = true;
    }
    return sourceRow >= 0 && size_t(sourceRow) < proxyOf_.size() ? proxyOf_[size_t(sourceRow)] : -1;
}

// ---------------------------------------------------------------- keys

// A list's keys are freed on the releasing thread, as its rows are.
void RowsSortProxy::forgetKeys() {
    struct Held {
        MemoryPool blocks;
        std::vector<QString> wide;
    };
    // The pointers in blocks_ lead into keyPool_, so keys, blocks and pool must go together.
    // Nothing is handed over when no text was stored.
    keys_.release();
    if (!blocks_.empty() || !wide_.empty())
        ReleaseAside(Held{std::move(keyPool_), std::exchange(wide_, {})});
    blocks_.clear();
    blockUsed_ = 0;
}

RowsSortProxy::~RowsSortProxy() {
    forgetKeys();
    rows_.release();
    if (!proxyOf_.empty())
        ReleaseAside(std::exchange(proxyOf_, {}));
}

// For plain keys only: the place of a whole-kept text is an index into wide_, not a byte offset.
const char* RowsSortProxy::keyBytes(uint64_t key) const {
    const size_t place = placeOf(key);
    return blocks_[place / kKeyBlock] + place % kKeyBlock;
}

// Makes the key of a source row on first use and keeps it until forgetKeys or a change of that
// row. It reads the text of column_, so the keys must be dropped before column_ comes to mean
// another column.
void RowsSortProxy::makeKey(int row) const {
    if (size_t(row) >= keys_.size())
        keys_.resize(std::max(size_t(row) + 1, size_t(sourceModel()->rowCount())), 0);
    // The made bit, not the length, tells whether a key exists: an empty text has length 0 and is
    // still made.
    if (keys_[size_t(row)] & kMade)
        return;
    const QString text = textOf_(row, column_);
    const char16_t* c = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    bool ascii = n <= qsizetype(kKeyBlock);
    for (qsizetype i = 0; ascii && i < n; ++i)
        ascii = c[i] < 0x80;
    if (!ascii) {
        keys_[size_t(row)] = kMade | kWide | (uint64_t(wide_.size()) << kLengthBits);
        wide_.push_back(text);
        return;
    }
    // Plain ASCII with its letters in lower case: two such keys compare by
    // their bytes, in the order a comparison ignoring case gives.
    // Blocks of their own, never moved: a growing list faults in a few new
    // pages at a time, not a copy of all its keys.
    if (blocks_.empty() || blockUsed_ + size_t(n) > kKeyBlock) {
        // A text is never split over two blocks; when it does not fit, the remainder of the
        // current block is left unused.
        blocks_.push_back(static_cast<char*>(keyPool_.allocate(kKeyBlock, 1)));
        blockUsed_ = 0;
    }
    // The place counts through all blocks as if they were one. With two blocks and 10 bytes used
    // in the second, it is 1048576 + 10 = 1048586, which keyBytes splits back into block 1, offset
    // 10.
    const size_t at = (blocks_.size() - 1) * kKeyBlock + blockUsed_;
    char* out = blocks_.back() + blockUsed_;
    for (qsizetype i = 0; i < n; ++i)
        out[i] = char(c[i] >= u'A' && c[i] <= u'Z' ? c[i] + (u'a' - u'A') : c[i]);
    blockUsed_ += size_t(n);
    keys_[size_t(row)] = kMade | (uint64_t(at) << kLengthBits) | uint64_t(n);
}

int RowsSortProxy::compareKeys(int a, int b) const {
    makeKey(a);
    makeKey(b);
    const uint64_t ka = keys_[size_t(a)], kb = keys_[size_t(b)];
    // One text kept whole is enough to need a full comparison. The plain one is rebuilt from its
    // lower-case bytes, which makes no difference when case is ignored.
    if ((ka | kb) & kWide) {
        const auto text = [this](uint64_t key) {
            return key & kWide ? wide_[placeOf(key)]
                               : QString::fromLatin1(keyBytes(key), qsizetype(lengthOf(key)));
        };
        return text(ka).compare(text(kb), Qt::CaseInsensitive);
    }
    const size_t la = lengthOf(ka), lb = lengthOf(kb);
    const int order = std::memcmp(keyBytes(ka), keyBytes(kb), std::min(la, lb));
    if (order != 0)
        return order;
    // With equal bytes up to the shorter length, the shorter text comes first: "ab" before "abc".
    return la < lb ? -1 : la > lb ? 1 : 0;
}

// The order of two source rows. Different rows never compare equal, so each row has exactly one
// place. Equal texts keep ascending source order even in a descending sort; without a sort column,
// descending simply reverses the model's order.
bool RowsSortProxy::before(int a, int b) const {
    const bool ascending = order_ == Qt::AscendingOrder;
    if (column_ >= 0) {
        const int order = compareKeys(a, b);
        if (order != 0)
            return ascending ? order < 0 : order > 0;
        return a < b; // equal texts keep the model's order
    }
    return ascending ? a < b : a > b;
}

// ---------------------------------------------------------------- sorting

void RowsSortProxy::sortRows() {
    proxyOfMade_ = false;
    const size_t n = rows_.size();
    // Starts again from 0 to n-1, so the old contents of rows_ do not matter, only its size.
    // Callers may therefore resize it and call this.
    std::iota(rows_.begin(), rows_.end(), 0);
    if (column_ < 0) {
        if (order_ == Qt::DescendingOrder)
            std::reverse(rows_.begin(), rows_.end());
        return;
    }
    // All keys are made before the loops below, which read keys_ directly without checking the
    // made bit.
    for (size_t r = 0; r < n; ++r)
        makeKey(int(r));

    // The bytes every plain key starts with (a date, say): the eight bytes
    // after them, as one number, decide most comparisons.
    const char* firstKey = nullptr;
    size_t common = 0;
    for (size_t r = 0; r < n; ++r) {
        const uint64_t key = keys_[r];
        if (key & kWide)
            continue;
        const char* text = keyBytes(key);
        if (!firstKey) {
            firstKey = text;
            common = lengthOf(key);
            continue;
        }
        // The common length only shrinks, so at the end no plain key is shorter than it, and the
        // subtraction of it from a key's length below cannot go under zero.
        const size_t most = std::min(common, lengthOf(key));
        size_t same = 0;
        while (same < most && text[same] == firstKey[same])
            ++same;
        common = same;
        if (common == 0)
            break;
    }

    // No real length can reach this mark, as a plain text has at most 1048576 bytes.
    constexpr uint32_t kWideRest = UINT32_MAX;
    struct Item {
        uint64_t prefix; // the eight bytes after the common ones
        int32_t row;
        uint32_t rest; // the key's length after the common bytes; kWideRest: kept whole
    };
    // Off the heap: a large array freed there would leave it resident.
    MemoryPool itemPool;
    std::vector<Item, PoolAllocator<Item>> items(n, PoolAllocator<Item>(&itemPool));
    for (size_t r = 0; r < n; ++r) {
        const uint64_t key = keys_[r];
        Item& item = items[r];
        item.row = int32_t(r);
        if (key & kWide) {
            item.prefix = 0;
            item.rest = kWideRest;
            continue;
        }
        const size_t rest = lengthOf(key) - common;
        const auto* text = reinterpret_cast<const unsigned char*>(keyBytes(key) + common);
        uint64_t prefix = 0;
        // The first byte lands in the highest place, so comparing the numbers compares the bytes
        // in order. For "2024-01-05" and "2024-01-17" the common part is 8 bytes; "05" and "17" go
        // into the prefixes, padded with zeros, and decide at once.
        for (size_t i = 0; i < 8; ++i)
            prefix = (prefix << 8) | (i < rest ? text[i] : 0u);
        item.prefix = prefix;
        item.rest = uint32_t(rest);
    }
    const bool ascending = order_ == Qt::AscendingOrder;
    const auto keyOrder = [this](const Item& x, const Item& y) {
        if (x.rest != kWideRest && y.rest != kWideRest) {
            if (x.prefix != y.prefix)
                return x.prefix < y.prefix ? -1 : 1;
            // Equal prefixes with at most 8 bytes left on both sides leave only the length to
            // decide. Longer ones go on to compareKeys.
            if (x.rest <= 8 && y.rest <= 8) // both whole in their prefixes
                return x.rest < y.rest ? -1 : x.rest > y.rest ? 1 : 0;
        }
        return compareKeys(x.row, y.row);
    };
    std::sort(items.begin(), items.end(), [&](const Item& x, const Item& y) {
        const int order = keyOrder(x, y);
        if (order != 0)
            return ascending ? order < 0 : order > 0;
        // The row number breaks ties because std::sort does not keep the order of equal items. It
        // is the same rule as in before.
        return x.row < y.row;
    });
    for (size_t i = 0; i < n; ++i)
        rows_[i] = items[i].row;
}

// Sorts again while selections and other persistent indexes stay on their rows. Shown places are
// translated to source rows before the sort and back to the new places after it; an index without
// a row becomes invalid.
void RowsSortProxy::relayout() {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList from = persistentIndexList();
    std::vector<std::pair<int, int>> at; // source row, column
    at.reserve(size_t(from.size()));
    for (const QModelIndex& index : from)
        at.emplace_back(size_t(index.row()) < rows_.size() ? rows_[size_t(index.row())] : -1,
                        index.column());
    sortRows();
    QModelIndexList to;
    to.reserve(from.size());
    for (const auto& [row, column] : at) {
        const int shown = row < 0 ? -1 : proxyRow(row);
        to.append(shown < 0 ? QModelIndex() : index(shown, column));
    }
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void RowsSortProxy::sort(int column, Qt::SortOrder order) {
    // Rows received but not shown would be missing from the sorted list, so the source is told to
    // show them all, now and in later batches. This comes before the early return, and the rows it
    // adds are merged by the old order until relayout.
    if (column >= 0 && source_)
        source_->setFetchAll(true);
    if (column == column_ && order == order_)
        return; // kept in order since
    // Keys depend on the column but not on the direction, so turning the order round reuses them.
    if (column != column_)
        forgetKeys();
    column_ = column;
    order_ = order;
    relayout();
}

// ---------------------------------------------------------------- source changes

void RowsSortProxy::sourceRowsInserted(const QModelIndex& parent, int first, int last) {
    if (parent.isValid() || last < first)
        return;
    const int count = last - first + 1;
    // Rows inserted before existing ones shift the source numbers: after 3 rows inserted at 2, the
    // old row 4 is row 7. rows_ and keys_ must both follow before anything is compared. The new
    // key slots are 0 and get filled on demand.
    const bool appended = size_t(first) >= rows_.size();
    if (!appended) {
        for (int& row : rows_)
            if (row >= first)
                row += count;
        if (size_t(first) < keys_.size())
            keys_.insert(keys_.begin() + first, size_t(count), 0);
        proxyOfMade_ = false;
    }
    std::vector<int> added(static_cast<size_t>(count));
    std::iota(added.begin(), added.end(), first);
    const auto comesBefore = [this](int a, int b) { return before(a, b); };
    if (!std::is_sorted(added.begin(), added.end(), comesBefore))
        std::sort(added.begin(), added.end(), comesBefore);

    // Where each goes among the rows shown: streamed rows sorted by time all
    // go at the end.
    std::vector<int> at(added.size(), int(rows_.size()));
    // If the last shown row does not come before the first new one, the places are searched. As
    // the new rows are sorted, each search starts where the previous one ended, and the places
    // never decrease.
    if (!rows_.empty() && !before(rows_.back(), added.front())) {
        auto from = rows_.begin();
        for (size_t i = 0; i < added.size(); ++i) {
            from = std::lower_bound(from, rows_.end(), added[i], comesBefore);
            at[i] = int(from - rows_.begin());
        }
    }
    // Each run of rows going to one place is one insertion, the last first
    // so that the places before it stay where they are.
    const bool oneRunAtEnd = at.front() == int(rows_.size());
    size_t end = added.size();
    while (end > 0) {
        size_t begin = end - 1;
        while (begin > 0 && at[begin - 1] == at[end - 1])
            --begin;
        const int place = at[begin];
        // Say "a", "c", "e" are shown and "b" and "d" arrive: their places are 1 and 2. "d" goes
        // in at 2 first, then "b" at 1, which gives a, b, c, d, e.
        beginInsertRows({}, place, place + int(end - begin) - 1);
        rows_.insert(rows_.begin() + place, added.begin() + long(begin), added.begin() + long(end));
        // Rows added at the end move no others, so a valid map only needs the new entries. A
        // stream of batches thus avoids rebuilding the whole map each time.
        if (proxyOfMade_ && appended && oneRunAtEnd) {
            proxyOf_.resize(std::max(proxyOf_.size(), size_t(last) + 1), -1);
            for (size_t i = size_t(place); i < rows_.size(); ++i)
                proxyOf_[size_t(rows_[i])] = int(i);
        } else {
            proxyOfMade_ = false;
        }
        endInsertRows();
        end = begin;
    }
}

void RowsSortProxy::sourceRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last) {
    if (parent.isValid())
        return;
    // The rows leave the proxy while the source still has them, so views can still read the others
    // during the removal. Neighbouring places go as one range, the last first: places 2, 3 and 7
    // are removed as 7, then 2 to 3.
    std::vector<int> places;
    for (int row = first; row <= last; ++row)
        if (const int shown = proxyRow(row); shown >= 0)
            places.push_back(shown);
    std::sort(places.begin(), places.end());
    size_t end = places.size();
    while (end > 0) {
        size_t begin = end - 1;
        while (begin > 0 && places[begin - 1] == places[begin] - 1)
            --begin;
        beginRemoveRows({}, places[begin], places[end - 1]);
        rows_.erase(rows_.begin() + places[begin], rows_.begin() + places[end - 1] + 1);
        proxyOfMade_ = false;
        endRemoveRows();
        end = begin;
    }
}

void RowsSortProxy::sourceRowsRemoved(const QModelIndex& parent, int first, int last) {
    if (parent.isValid())
        return;
    // The removed rows have already left rows_; what remains is to renumber. After source rows 3
    // to 5 are gone, row 8 becomes row 5, and keys_ loses the same slots to stay in step.
    const int count = last - first + 1;
    for (int& row : rows_)
        if (row > last)
            row -= count;
    if (size_t(first) < keys_.size())
        keys_.erase(keys_.begin() + first,
                    keys_.begin() + long(std::min(keys_.size(), size_t(last) + 1)));
    proxyOfMade_ = false;
}

void RowsSortProxy::sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                      const QList<int>& roles) {
    if (!topLeft.isValid() || topLeft.parent().isValid())
        return;
    // Only a change of the displayed text in the sort column can move rows; an empty role list
    // means that anything may have changed. A ticked check box, which reports only its own role,
    // does not sort again.
    const bool moves = column_ >= topLeft.column() && column_ <= bottomRight.column() &&
                       (roles.isEmpty() || roles.contains(Qt::DisplayRole));
    if (moves) {
        for (int row = topLeft.row(); row <= bottomRight.row() && size_t(row) < keys_.size(); ++row)
            keys_[size_t(row)] = 0;
        relayout();
    }
    // Taken after a possible sort, so these are the new places. Changed rows may lie apart, and
    // one range spans them: rows shown at 2 and 10 are reported as 2 to 10, with the unchanged
    // ones between.
    int low = INT_MAX, high = -1;
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
        if (const int shown = proxyRow(row); shown >= 0) {
            low = std::min(low, shown);
            high = std::max(high, shown);
        }
    if (high >= 0)
        emit dataChanged(index(low, topLeft.column()), index(high, bottomRight.column()), roles);
}

// Remembers the proxy's persistent indexes as persistent indexes of the source, which the source
// itself moves to the new rows. They must be mapped now, while rows_ still matches the old layout.
// Moves of source rows take the same path.
void RowsSortProxy::sourceLayoutAboutToBeChanged() {
    emit layoutAboutToBeChanged();
    layoutFrom_ = persistentIndexList();
    layoutTo_.clear();
    for (const QModelIndex& index : layoutFrom_)
        layoutTo_.append(QPersistentModelIndex(mapToSource(index)));
}

void RowsSortProxy::sourceLayoutChanged() {
    rows_.resize(size_t(sourceModel()->rowCount()));
    // Keys are filed by source row number, and after a new layout a number may mean another row,
    // so none can be kept.
    forgetKeys();
    sortRows();
    QModelIndexList to;
    to.reserve(layoutTo_.size());
    for (const QPersistentModelIndex& source : layoutTo_)
        to.append(mapFromSource(source));
    changePersistentIndexList(layoutFrom_, to);
    layoutFrom_.clear();
    layoutTo_.clear();
    emit layoutChanged();
}

void RowsSortProxy::sourceReset() {
    // Takes over the new row count; the sort column and direction remain in force and are applied
    // to the new rows before views hear of the reset's end.
    rows_.resize(size_t(sourceModel()->rowCount()));
    forgetKeys();
    sortRows();
    endResetModel();
}

} // namespace qb

/*
 * Keeps traders in columns: the ids' characters end to end in one array with their offsets, and
 * accounts and firms as numbers into lists of distinct texts. Open-addressing tables lead from a
 * hash to an index, for ids ignoring case and for the texts exactly. Rows are only added at the
 * end, so an index stays valid while the list grows.
 */
#include "qb/TraderList.h"

#include "qb/Collections.h"

#include <algorithm>

namespace qb {

namespace {

uint32_t foldedHash(QStringView text) {
    return uint32_t(HashIgnoringCase(text));
}

uint32_t exactHash(QStringView text) {
    return uint32_t(qHash(text));
}

// Open addressing over a power-of-two table: the slot whose index passes
// `same`, else the first free slot on the way.
template <typename Same>
size_t probe(const std::vector<TraderListSlot>& table, uint32_t hash, Same same) {
    // The table must not be empty, and needs a free slot for the loop to end; makeRoom provides
    // both. With 16 slots, hash 21 starts at 21 & 15 = 5, and a search passing slot 15 goes on at
    // 0.
    const size_t mask = table.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const TraderListSlot& slot = table[at];
        if (slot.index < 0 || (slot.hash == hash && same(slot.index)))
            return at;
    }
}

// Keeps the table at most half full, for `count` entries and one more.
void makeRoom(std::vector<TraderListSlot>& table, qsizetype count) {
    // With 7 entries, 16 slots still suffice for one more; with 8, 18 are needed and the table
    // doubles to 32.
    const size_t needed = size_t(count + 1) * 2;
    if (needed <= table.size())
        return;
    size_t size = std::max<size_t>(16, table.size() * 2);
    while (size < needed)
        size *= 2;
    std::vector<TraderListSlot> bigger(size);
    const size_t mask = bigger.size() - 1;
    for (const TraderListSlot& slot : table) {
        if (slot.index < 0)
            continue;
        // The stored hash is enough to place an entry again; no text is compared, as the entries
        // are already distinct.
        size_t at = slot.hash & mask;
        while (bigger[at].index >= 0)
            at = (at + 1) & mask;
        bigger[at] = slot;
    }
    table.swap(bigger);
}

} // namespace

TraderList::TraderList(std::initializer_list<Record> records) {
    for (const Record& record : records)
        append(record.id, record.account, record.firm);
}

TraderList TraderList::OfIds(const QStringList& ids) {
    TraderList list;
    for (const QString& id : ids)
        list.append(id, {}, {});
    return list;
}

QStringView TraderList::idView(qsizetype i) const {
    // The view points into chars_, so an append that reallocates the array leaves it dangling.
    const qsizetype start = starts_[size_t(i)];
    return QStringView(chars_.data() + start, starts_[size_t(i) + 1] - start);
}

QStringList TraderList::ids() const {
    QStringList all;
    all.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        all.append(id(i));
    return all;
}

QStringList TraderList::TextColumn::idsWhere(const QString& text, const TraderList& list) const {
    QStringList found;
    // The text is looked up once, exactly, and the rows then compare only numbers.
    const qsizetype wanted = texts.indexOf(text);
    if (wanted < 0)
        return found;
    for (size_t i = 0; i < of.size(); ++i)
        if (of[i] == wanted)
            found.append(list.id(qsizetype(i)));
    return found;
}

QStringList TraderList::idsOfAccount(const QString& account) const {
    return accounts_.idsWhere(account, *this);
}

QStringList TraderList::idsOfFirm(const QString& firm) const {
    return firms_.idsWhere(firm, *this);
}

size_t TraderList::slotOf(uint32_t hash, QStringView id) const {
    return probe(slots_, hash, [&](int32_t index) { return SameIgnoringCase(idView(index), id); });
}

qsizetype TraderList::indexIgnoringCase(QStringView id) const {
    if (slots_.empty())
        return -1;
    // A search that fails ends on a free slot, whose negative index is the answer.
    return slots_[slotOf(foldedHash(id), id)].index;
}

qsizetype TraderList::indexOf(QStringView id) const {
    const qsizetype found = indexIgnoringCase(id);
    // Ids differing only in case cannot both be stored, so one lookup is enough: with "Ab" held,
    // "AB" is found ignoring case but gives -1 here.
    return found >= 0 && idView(found) == id ? found : -1;
}

int32_t TraderList::TextColumn::intern(QStringView text) {
    if (text.isEmpty())
        return 0;
    makeRoom(table, texts.size());
    const uint32_t hash = exactHash(text);
    TraderListSlot& slot =
        table[probe(table, hash, [&](int32_t index) { return texts[index] == text; })];
    if (slot.index < 0) {
        slot = {int32_t(texts.size()), hash};
        texts.append(text.toString());
    }
    return slot.index;
}

bool TraderList::append(QStringView id, QStringView account, QStringView firm) {
    // Must come before slotOf: growing the table later would invalidate the slot reference.
    makeRoom(slots_, size());
    const uint32_t hash = foldedHash(id);
    TraderListSlot& slot = slots_[slotOf(hash, id)];
    // The first spelling of an id wins; a repeat changes nothing, not even its account or firm.
    if (slot.index >= 0)
        return false;
    slot = {int32_t(size()), hash};
    chars_.insert(chars_.end(), id.utf16(), id.utf16() + id.size());
    starts_.push_back(qsizetype(chars_.size()));
    accounts_.of.push_back(accounts_.intern(account));
    firms_.of.push_back(firms_.intern(firm));
    return true;
}

void TraderList::prefetch(QStringView id) const {
    // Only a hint for the cache, aimed at the slot where the search for this id will start.
    if (!slots_.empty())
        __builtin_prefetch(&slots_[foldedHash(id) & (slots_.size() - 1)]);
}

void TraderList::reserveMore(qsizetype traders, qsizetype characters) {
    makeRoom(slots_, size() + traders);
    const auto grow = [](auto& column, size_t more) {
        const size_t needed = column.size() + more;
        // At least doubling keeps many small calls from copying the column each time: capacity 100
        // and a need of 110 reserve 200.
        if (needed > column.capacity())
            column.reserve(std::max(needed, 2 * column.capacity()));
    };
    grow(chars_, size_t(characters));
    grow(starts_, size_t(traders));
    grow(accounts_.of, size_t(traders));
    grow(firms_.of, size_t(traders));
}

// Order and case count: the same traders appended in another order compare unequal.
bool operator==(const TraderList& a, const TraderList& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a.idView(i) != b.idView(i) || a.account(i) != b.account(i) || a.firm(i) != b.firm(i))
            return false;
    return true;
}

} // namespace qb

/*
 * Gives each distinct text a number through an open-addressing hash table. All bytes lie end to
 * end in one string, spans_ locates a text in it by number, and slots_ leads from a hash to the
 * number. Both find and add probe with slotOf; add and reserve enlarge the table.
 */
#include "qb/TextNumbers.h"

#include <algorithm>
#include <functional>

namespace qb {

uint32_t TextNumbers::hashOf(std::string_view text) {
    return static_cast<uint32_t>(std::hash<std::string_view>()(text));
}

// Needs a table that is not empty. The loop ends because the load limit always leaves a free slot
// to meet.
size_t TextNumbers::slotOf(std::string_view text, uint32_t hash) const {
    const size_t mask = slots_.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        // The stored hash spares most comparisons of texts.
        if (slot.number < 0 || (slot.hash == hash && this->text(slot.number) == text))
            return at;
    }
}

int TextNumbers::find(std::string_view text) const {
    return slots_.empty() ? -1 : slots_[slotOf(text, hashOf(text))].number;
}

void TextNumbers::grow(size_t size) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(size, Slot{});
    const size_t mask = size - 1;
    for (const Slot& slot : old)
        if (slot.number >= 0) {
            size_t at = slot.hash & mask;
            while (slots_[at].number >= 0)
                at = (at + 1) & mask;
            slots_[at] = slot;
        }
}

void TextNumbers::reserve(size_t texts, size_t bytes) {
    spans_.reserve(texts);
    bytes_.reserve(bytes);
    size_t size = std::max<size_t>(16, slots_.size());
    while (4 * texts > 3 * size)
        size *= 2;
    if (size > slots_.size())
        grow(size);
}

int TextNumbers::add(std::string_view text) {
    // The 13th text meets 52 > 48 and doubles 16 slots to 32. This comes before the slot is taken
    // by reference, since growing replaces slots_.
    if (4 * (spans_.size() + 1) > 3 * slots_.size())
        grow(std::max<size_t>(16, 2 * slots_.size()));
    const uint32_t hash = hashOf(text);
    Slot& slot = slots_[slotOf(text, hash)];
    if (slot.number < 0) {
        // count() is read before the span is added, so it is the new text's index.
        slot = {hash, count()};
        spans_.push_back({bytes_.size(), text.size()});
        bytes_.append(text);
    }
    return slot.number;
}

void TextNumbers::clear() {
    bytes_.clear();
    spans_.clear();
    slots_.clear();
}

} // namespace qb

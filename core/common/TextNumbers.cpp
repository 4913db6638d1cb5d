/*
 * Gives each distinct text a number, counting from 0 in order of arrival. The texts lie end to end
 * in bytes_, spans_ holds where each one starts and its length, and slots_ is a hash table of
 * numbers with -1 for a free slot.
 */
#include "qb/TextNumbers.h"

#include <algorithm>
#include <functional>

namespace qb {

size_t TextNumbers::slotOf(std::string_view text) const {
    // Masking needs a power of two as the size: 16, then doubled. The search ends because at least
    // half the slots are free.
    const size_t mask = slots_.size() - 1;
    for (size_t slot = std::hash<std::string_view>()(text) & mask;; slot = (slot + 1) & mask)
        if (slots_[slot] < 0 || this->text(slots_[slot]) == text)
            return slot;
}

int TextNumbers::find(std::string_view text) const {
    return slots_.empty() ? -1 : slots_[slotOf(text)];
}

int TextNumbers::add(std::string_view text) {
    if (2 * (spans_.size() + 1) > slots_.size()) { // at most half full
        // The ninth text (2 * 9 > 16) takes 16 slots to 32. A slot depends on the table's size, so
        // the numbers are all placed again.
        slots_.assign(std::max<size_t>(16, 2 * slots_.size()), -1);
        for (int number = 0; number < count(); ++number)
            slots_[slotOf(this->text(number))] = number;
    }
    int& slot = slots_[slotOf(text)];
    if (slot < 0) {
        slot = count();
        // The start must be taken before the append moves the end of bytes_.
        spans_.push_back({bytes_.size(), text.size()});
        bytes_.append(text);
    }
    return slot;
}

void TextNumbers::clear() {
    bytes_.clear();
    spans_.clear();
    slots_.clear();
}

} // namespace qb

#pragma once
// Numbers for texts kept as UTF-8 bytes: 0, 1, 2... in the order the texts
// were first added. A look-up costs a hash and a comparison and allocates
// nothing, so a list of many rows can find each cell's text among the few
// distinct ones without making a QString per cell.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

class TextNumbers {
public:
    int find(std::string_view text) const; // -1 when absent
    int add(std::string_view text);        // the text's number, new or not
    // Makes room for `texts` texts of `bytes` bytes in all.
    void reserve(size_t texts, size_t bytes);
    int count() const { return static_cast<int>(spans_.size()); }
    // Valid until the next add() or clear().
    std::string_view text(int number) const {
        const Span& span = spans_[static_cast<size_t>(number)];
        return std::string_view(bytes_).substr(span.start, span.length);
    }
    void clear();

private:
    struct Span {
        size_t start;
        size_t length;
    };
    struct Slot {
        uint32_t hash = 0;
        int number = -1; // -1: free
    };
    static uint32_t hashOf(std::string_view text);
    // The text's slot, or the free one it would take.
    size_t slotOf(std::string_view text, uint32_t hash) const;
    void grow(size_t size);

    std::string bytes_;
    std::vector<Span> spans_;
    std::vector<Slot> slots_; // at most three quarters taken; a power of two long
};

} // namespace qb

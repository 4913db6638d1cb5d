#pragma once
#include <cstddef>
#include <cstdint>

namespace maskweave {

// The seeded generator of the original run time (srand/rand), reproduced so that
// texts scrambled anywhere unscramble here whatever C library we are built with.
class Keystream {
public:
    explicit Keystream(int32_t seed) : state_(static_cast<uint32_t>(seed)) {}

    // One rand(): bits 16 to 30 of the advanced state.
    uint32_t NextRand() {
        state_ = state_ * 214013u + 2531011u;
        return (state_ >> 16) & 0x7FFFu;
    }

    // One keystream byte: bits 8 to 14 of the draw.
    uint8_t NextByte() { return static_cast<uint8_t>((NextRand() >> 8) & 0x7Fu); }

    void Apply(uint8_t* bytes, size_t count) {
        for (size_t i = 0; i < count; ++i)
            bytes[i] ^= NextByte();
    }

private:
    uint32_t state_;
};

} // namespace maskweave

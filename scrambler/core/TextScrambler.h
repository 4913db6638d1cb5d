#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace maskweave {

// The bytes of a UTF-16 text, low byte first, XORed with the keystream of the seed
// and written as Base64 on one line. Allocation failures throw std::bad_alloc.
std::string ScrambleText(const char16_t* text, size_t units, int32_t seed);

// The inverse: the bytes the Base64 text stands for, XORed with the same keystream.
// Odd counts happen only for texts that were not made by ScrambleText.
std::vector<uint8_t> UnscrambleText(const char16_t* scrambled, size_t units, int32_t seed);

} // namespace maskweave

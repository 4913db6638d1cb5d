#pragma once
// UTF-8 <-> UTF-16 conversion used by the registry and component layers.
// Invalid input is replaced by U+FFFD, never rejected.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

std::u16string utf16FromUtf8(std::string_view text);
std::string utf8FromUtf16(std::u16string_view text);

// UTF-16 units as the little-endian bytes the registry stores, and back (an
// odd last byte is dropped).
std::vector<uint8_t> utf16leBytes(std::u16string_view units);
std::u16string utf16FromLeBytes(const uint8_t* data, size_t size);

} // namespace qb

#pragma once
// UTF-8 <-> UTF-16 conversion used by the registry and component layers.
// Invalid input is replaced by U+FFFD, never rejected.
#include <string>
#include <string_view>

namespace qb {

std::u16string utf16FromUtf8(std::string_view text);
std::string utf8FromUtf16(std::u16string_view text);

} // namespace qb

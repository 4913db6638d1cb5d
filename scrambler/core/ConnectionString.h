#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace maskweave {

inline constexpr std::u16string_view kDefaultPasswordKey = u"Password";

// An item that is longer than the key and starts with it (ASCII letters without
// regard to case, everything else exactly).
bool IsPasswordItem(std::u16string_view item, std::u16string_view key);

struct ConnectionStringItems {
    std::vector<std::u16string_view> kept; // the non-password items, in order
    bool found = false;
    std::u16string_view value; // of the last password item
};

// Splits at ";" (empty pieces are no items). Views point into the given text.
ConnectionStringItems SplitConnectionString(std::u16string_view text, std::u16string_view key);

// Every kept item followed by ";", then key=value; last.
std::u16string BuildConnectionString(const std::vector<std::u16string_view>& kept,
                                     std::u16string_view key, std::u16string_view value);

} // namespace maskweave

/*
 * Takes a connection string apart into the password value and the other items, and joins such
 * items with a new value. The split copies no text, so the source must stay alive until
 * BuildConnectionString has copied the kept items.
 */
#include "ConnectionString.h"

namespace maskweave {

namespace {

// Folds a to z only, so the result does not depend on a locale.
char16_t FoldAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') ? c - u'a' + u'A' : c;
}

} // namespace

bool IsPasswordItem(std::u16string_view item, std::u16string_view key) {
    // This test also keeps item[i] in range in the loop.
    if (item.size() <= key.size())
        return false;
    for (size_t i = 0; i < key.size(); ++i) {
        if (FoldAsciiLetter(item[i]) != FoldAsciiLetter(key[i]))
            return false;
    }
    return true;
}

ConnectionStringItems SplitConnectionString(std::u16string_view text, std::u16string_view key) {
    ConnectionStringItems result;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(u';', start);
        if (end == std::u16string_view::npos)
            end = text.size();
        const std::u16string_view item = text.substr(start, end - start);
        if (!item.empty()) {
            if (IsPasswordItem(item, key)) {
                const size_t equals = item.find(u'=');
                result.found = true;
                // Cuts at the first "=", so a value may contain more of them: "Password=ab=="
                // gives "ab==". An item without "=" is its own value.
                result.value = equals == std::u16string_view::npos ? item : item.substr(equals + 1);
            } else {
                result.kept.push_back(item);
            }
        }
        start = end + 1;
    }
    return result;
}

std::u16string BuildConnectionString(const std::vector<std::u16string_view>& kept,
                                     std::u16string_view key, std::u16string_view value) {
    std::u16string text;
    for (const auto item : kept) {
        text += item;
        text += u';';
    }
    text += key;
    text += u'=';
    text += value;
    text += u';';
    return text;
}

} // namespace maskweave

// libFuzzer target: connection-string splitting and rebuilding, and a scramble
// round trip of whatever password value it finds.
#include "ConnectionString.h"
#include "TextScrambler.h"

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An odd last byte is dropped: 5 input bytes give 2 units, and 4 bytes are copied.
    std::u16string text(size / 2, u'\0');
    std::memcpy(text.data(), data, text.size() * 2);
    const auto items = maskweave::SplitConnectionString(text, maskweave::kDefaultPasswordKey);
    if (!items.found)
        return 0;
    const std::string scrambled =
        maskweave::ScrambleText(items.value.data(), items.value.size(), 1);
    const std::u16string wide(scrambled.begin(), scrambled.end());
    const auto bytes = maskweave::UnscrambleText(wide.data(), wide.size(), 1);
    // Unscrambling yields bytes, two for each UTF-16 unit. The sizes are compared first, so memcmp
    // stays within both buffers.
    if (bytes.size() != items.value.size() * 2 ||
        std::memcmp(bytes.data(), items.value.data(), bytes.size()) != 0)
        __builtin_trap();
    const auto rebuilt = maskweave::BuildConnectionString(
        items.kept, maskweave::kDefaultPasswordKey, std::u16string_view(wide));
    const auto again = maskweave::SplitConnectionString(rebuilt, maskweave::kDefaultPasswordKey);
    // The scrambled value must survive the split unchanged, and the kept part must have the same
    // size as before the rebuild.
    if (!again.found || again.value != wide || again.kept.size() != items.kept.size())
        __builtin_trap();
    return 0;
}

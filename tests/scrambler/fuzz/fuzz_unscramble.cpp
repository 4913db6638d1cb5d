// libFuzzer target: any UTF-16 text through the lenient decoder and keystream.
#include "TextScrambler.h"

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4)
        return 0;
    int32_t seed;
    std::memcpy(&seed, data, 4);
    std::u16string text((size - 4) / 2, u'\0');
    std::memcpy(text.data(), data + 4, text.size() * 2);
    const auto bytes = maskweave::UnscrambleText(text.data(), text.size(), seed);
    if (bytes.size() > (text.size() + 3) / 4 * 3)
        __builtin_trap();
    return 0;
}

/*
 * Scrambles a UTF-16 text into Base64 and turns such a text back into bytes. Each call starts a
 * fresh Keystream, and XOR with the same bytes undoes itself, so the same seed restores the input;
 * another seed gives other bytes and no error.
 */
#include "TextScrambler.h"

#include "Base64Coder.h"
#include "Keystream.h"

namespace maskweave {

std::string ScrambleText(const char16_t* text, size_t units, int32_t seed) {
    if (text == nullptr || units == 0)
        return {};
    std::vector<uint8_t> bytes(units * 2);
    for (size_t i = 0; i < units; ++i) {
        // Splitting by value fixes the byte order on every machine: 0x20AC becomes AC, 20.
        bytes[2 * i] = static_cast<uint8_t>(text[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
    }
    Keystream(seed).Apply(bytes.data(), bytes.size());
    Base64Coder coder;
    coder.EncodeBytes(bytes.data(), bytes.size());
    return std::string(coder.GetEncodedText(), coder.GetEncodedCount());
}

std::vector<uint8_t> UnscrambleText(const char16_t* scrambled, size_t units, int32_t seed) {
    if (scrambled == nullptr || units == 0)
        return {};
    Base64Coder coder;
    coder.DecodeString(scrambled, units);
    const uint8_t* decoded = coder.GetDecodedBytes();
    if (decoded == nullptr)
        return {};
    std::vector<uint8_t> bytes(decoded, decoded + coder.GetDecodedCount());
    Keystream(seed).Apply(bytes.data(), bytes.size());
    return bytes;
}

} // namespace maskweave

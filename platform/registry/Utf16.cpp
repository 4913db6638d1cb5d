/*
 * Converts text between UTF-8 and UTF-16, and UTF-16 units to and from little-endian bytes. The
 * two directions share the U+FFFD replacement, so malformed input still yields well-formed output.
 * Text bound for storage passes through utf16FromUtf8 and then utf16leBytes; reading it back runs
 * utf16FromLeBytes and then utf8FromUtf16. The functions keep no state between calls, and NUL is
 * converted like any other character.
 */
#include "qb/Utf16.h"

namespace qb {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

// Expects a code point that is not a surrogate; utf8FromUtf16 replaces lone surrogates before
// calling. U+20AC takes the three-byte branch and gives E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
} // namespace

std::u16string utf16FromUtf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        char32_t c = kReplacement;
        size_t len = 1;
        if (b < 0x80) {
            c = b;
        } else {
            int extra = 0;
            // The smallest code point that needs this sequence length. It rejects overlong forms:
            // C0 80 decodes to 0, which is below 0x80.
            char32_t min = 0;
            if ((b & 0xE0) == 0xC0) {
                extra = 1;
                c = b & 0x1F;
                min = 0x80;
            } else if ((b & 0xF0) == 0xE0) {
                extra = 2;
                c = b & 0x0F;
                min = 0x800;
            } else if ((b & 0xF8) == 0xF0) {
                extra = 3;
                c = b & 0x07;
                min = 0x10000;
            }
            // A stray continuation byte or an invalid lead byte leaves extra at 0. The bound makes
            // sure the last continuation byte lies inside the text before the loop reads it.
            bool ok = extra > 0 && i + extra < text.size();
            if (ok) {
                for (int k = 1; k <= extra; ++k) {
                    const auto cb = static_cast<unsigned char>(text[i + k]);
                    if ((cb & 0xC0) != 0x80) {
                        ok = false;
                        break;
                    }
                    c = (c << 6) | (cb & 0x3F);
                }
            }
            if (ok && (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)))
                ok = false;
            // After a failure len stays 1, so decoding resumes at the very next byte and a valid
            // character after a broken sequence is kept. A truncated E2 82 at the end gives two
            // U+FFFD.
            if (ok)
                len = static_cast<size_t>(extra) + 1;
            else
                c = kReplacement;
        }
        if (c >= 0x10000) {
            // U+1F600 becomes 0xF600 here, then the pair D83D DE00.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        i += len;
    }
    return out;
}

std::string utf8FromUtf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            // Skips the low surrogate just consumed, which would otherwise be replaced as a lone
            // one.
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        appendUtf8(out, c);
    }
    return out;
}

std::vector<uint8_t> utf16leBytes(std::u16string_view units) {
    std::vector<uint8_t> bytes;
    bytes.reserve(units.size() * 2);
    for (char16_t u : units) {
        bytes.push_back(static_cast<uint8_t>(u & 0xFF));
        bytes.push_back(static_cast<uint8_t>(u >> 8));
    }
    return bytes;
}

std::u16string utf16FromLeBytes(const uint8_t* data, size_t size) {
    std::u16string units;
    units.reserve(size / 2);
    // Comparing i + 1 rather than size - 1 keeps a size of 0 from wrapping around.
    for (size_t i = 0; i + 1 < size; i += 2)
        units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    return units;
}

} // namespace qb

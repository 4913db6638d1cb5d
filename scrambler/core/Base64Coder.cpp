/*
 * Turns bytes into one line of Base64 text and back, using one buffer for raw bytes and one for
 * text. Encoding copies the input into the byte buffer and writes groups of four characters to the
 * text buffer; decoding filters the characters into the text buffer and writes groups of three
 * bytes to the byte buffer. Both directions use both buffers, so pointers from the getters hold
 * only until the next load, reserve, encode or decode.
 */
#include "Base64Coder.h"

#include <algorithm>
#include <cstring>

namespace maskweave {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t kBlock = 4096;
// Both markers lie above 63, so they cannot be taken for a six-bit value.
constexpr uint8_t kOther = 254;
constexpr uint8_t kPad = 255;

// Rounds up to whole groups of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8 characters, and 0
// bytes give 0.
size_t EncodedLength(size_t count) {
    return (count + 2) / 3 * 4;
}

} // namespace

const std::array<uint8_t, 256>& Base64Coder::DecodeTable() {
    // Built on first use; the eighth bit is ignored, so each entry appears twice.
    static const std::array<uint8_t, 256> table = [] {
        std::array<uint8_t, 256> t;
        t.fill(kOther);
        for (uint8_t value = 0; value < 64; ++value) {
            const auto code = static_cast<uint8_t>(kAlphabet[value]);
            t[code] = value;
            t[code + 128] = value;
        }
        t['='] = kPad;
        t['=' + 128] = kPad;
        return t;
    }();
    return table;
}

// The former content is lost even when the block is large enough, so anything still needed must be
// copied out first.
void Base64Coder::Reserve(Buffer& buffer, size_t need) {
    // Always strictly larger than the need, so the content stays zero-terminated.
    if (buffer.capacity <= need) {
        // The capacity drops to zero together with the block, so a std::bad_alloc below cannot
        // leave a capacity without memory behind it.
        buffer.block.reset();
        buffer.capacity = 0;
        // A need of 4096 gives (4096 / 4096 + 1) * 4096 = 8192; a need of 0 still gives one block
        // of 4096.
        const size_t capacity = (need / kBlock + 1) * kBlock;
        buffer.block = std::make_unique<uint8_t[]>(capacity);
        buffer.capacity = capacity;
    }
    std::memset(buffer.block.get(), 0, buffer.capacity);
    buffer.count = 0;
}

void Base64Coder::ReserveEncodeBuffer(size_t need) {
    Reserve(text_, need);
}

void Base64Coder::ReserveDecodeBuffer(size_t need) {
    Reserve(bytes_, need);
}

void Base64Coder::LoadRawInput(const uint8_t* bytes, size_t count) {
    ReserveDecodeBuffer(count);
    // memcpy must not get a null pointer, not even for zero bytes.
    if (count > 0)
        std::memcpy(bytes_.block.get(), bytes, count);
    bytes_.count = count;
}

// The characters must not lie in the coder's own text buffer, which is cleared or replaced before
// they are read.
void Base64Coder::LoadEncodedInput(const char* chars, size_t count) {
    ReserveEncodeBuffer(count);
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        if (!IsSkippableChar(static_cast<unsigned char>(chars[i])))
            text_.block[kept++] = static_cast<uint8_t>(chars[i]);
    }
    text_.count = kept;
}

bool Base64Coder::IsSkippableChar(unsigned code) {
    // Codes 7 to 13 run from BEL to carriage return and include tab and line feed; 32 is the
    // space.
    return (code >= 7 && code <= 13) || code == 32;
}

// Reads exactly three bytes, so a short group must be padded first. The bytes 77, 97, 110 become
// 19, 22, 5, 46, which the alphabet shows as "TWFu".
std::array<uint8_t, 4> Base64Coder::SplitToSextets(const uint8_t* bytes) {
    const uint32_t bits = (uint32_t{bytes[0]} << 16) | (uint32_t{bytes[1]} << 8) | bytes[2];
    return {static_cast<uint8_t>((bits >> 18) & 63), static_cast<uint8_t>((bits >> 12) & 63),
            static_cast<uint8_t>((bits >> 6) & 63), static_cast<uint8_t>(bits & 63)};
}

// The masks let any table value through: 254, the marker for a code outside the alphabet, counts
// as 254 & 63 = 62 and does not stop the decoding.
std::array<uint8_t, 3> Base64Coder::JoinSextets(const std::array<uint8_t, 4>& values) {
    const uint32_t bits = (uint32_t{values[0] & 63u} << 18) | (uint32_t{values[1] & 63u} << 12) |
                          (uint32_t{values[2] & 63u} << 6) | (values[3] & 63u);
    return {static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 8),
            static_cast<uint8_t>(bits)};
}

// Takes one to three bytes. Missing bytes count as zero, and characters that hold no input bits
// become "=": the single byte 77 gives "TQ==".
void Base64Coder::EncodeGroup(const uint8_t* group, int count, char* dest) {
    uint8_t padded[3] = {0, 0, 0};
    std::memcpy(padded, group, static_cast<size_t>(count));
    const auto values = SplitToSextets(padded);
    for (int i = 0; i < 4; ++i)
        dest[i] = kAlphabet[values[static_cast<size_t>(i)]];
    if (count < 3)
        dest[3] = '=';
    if (count < 2)
        dest[2] = '=';
}

// Writes three bytes even for a group that stands for fewer; DecodeBytes corrects this through the
// count.
void Base64Coder::DecodeGroup(const std::array<uint8_t, 4>& values, uint8_t* dest) {
    const auto bytes = JoinSextets(values);
    std::memcpy(dest, bytes.data(), bytes.size());
}

void Base64Coder::EncodeBytes(const uint8_t* bytes, size_t count) {
    LoadRawInput(bytes, count);
    const size_t length = EncodedLength(count);
    // Twice the input covers the text from two bytes on; for a single byte the four characters of
    // the length are more.
    ReserveEncodeBuffer(std::max(2 * count, length));
    auto* out = reinterpret_cast<char*>(text_.block.get());
    const uint8_t* in = bytes_.block.get();
    size_t i = 0;
    for (; i + 3 <= count; i += 3, out += 4)
        EncodeGroup(in + i, 3, out);
    if (i < count)
        EncodeGroup(in + i, static_cast<int>(count - i), out);
    text_.count = length;
}

void Base64Coder::DecodeString(const char16_t* text, size_t length) {
    // Returns before any buffer is made, so a fresh coder keeps its null byte pointer.
    if (length == 0)
        return;
    // One byte per code unit, as the single-byte code page gives them; a code unit
    // it cannot show becomes "?". A NUL ends the text.
    std::unique_ptr<char[]> chars = std::make_unique<char[]>(length);
    size_t count = 0;
    for (; count < length && text[count] != 0; ++count) {
        const char16_t unit = text[count];
        chars[count] = unit < 256 ? static_cast<char>(static_cast<uint8_t>(unit)) : '?';
    }
    DecodeBytes(chars.get(), count);
}

void Base64Coder::DecodeBytes(const char* chars, size_t count) {
    const auto& table = DecodeTable();
    LoadEncodedInput(chars, count);
    const size_t kept = text_.count;
    const uint8_t* in = text_.block.get();
    // Rounded up to whole groups, because a partial group also writes three bytes: 6 kept
    // characters need (6 + 3) / 4 * 3 = 6.
    ReserveDecodeBuffer(std::max(count, (kept + 3) / 4 * 3));
    uint8_t* out = bytes_.block.get();

    size_t i = 0;
    for (; i + 4 <= kept; i += 4, out += 3) {
        std::array<uint8_t, 4> values = {table[in[i]], table[in[i + 1]], table[in[i + 2]],
                                         table[in[i + 3]]};
        // Padding stands for zero bits; left at 255, it would be masked to 63 when the values are
        // joined.
        if (values[2] == kPad)
            values[2] = 0;
        if (values[3] == kPad)
            values[3] = 0;
        DecodeGroup(values, out);
    }
    // One to three characters remain when the text lacks its padding; the places they do not fill
    // stay zero.
    if (i < kept) {
        std::array<uint8_t, 4> values = {0, 0, 0, 0};
        for (size_t j = 0; i + j < kept; ++j) {
            const uint8_t value = table[in[i + j]];
            values[j] = value == kPad ? 0 : value;
        }
        DecodeGroup(values, out);
    }

    // The length comes from the text: three bytes per group, less the padding at
    // its end; the last group gives as many whole bytes as its data characters hold.
    if (kept == 0) {
        bytes_.count = 0;
        return;
    }
    // Start of the last group, full or partial: 8 kept characters give 4, and so do 6.
    const size_t lastStart = (kept - 1) / 4 * 4;
    size_t padding = 0;
    while (kept - padding > lastStart && table[in[kept - padding - 1]] == kPad)
        ++padding;
    const size_t dataChars = kept - lastStart - padding;
    // For "TWFuTQ==" the last group starts at 4 and has 2 padding characters, so 4 / 4 * 3 + 2 * 6
    // / 8 = 4 bytes. A lone data character holds only 6 bits and adds none.
    bytes_.count = lastStart / 4 * 3 + dataChars * 6 / 8;
}

const uint8_t* Base64Coder::GetDecodedBytes() const {
    return bytes_.block.get();
}

const char* Base64Coder::GetEncodedText() const {
    return reinterpret_cast<const char*>(text_.block.get());
}

} // namespace maskweave

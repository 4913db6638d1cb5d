/*
 * Tests the scrambling code directly, without COM or the registry. Text is taken as UTF-16 bytes,
 * low byte first, combined with a keystream drawn from the seed and written as Base64;
 * unscrambling reverses this with the same seed. The tests go up through those layers, from
 * keystream and coder to whole texts, and end with the splitting and rebuilding of connection
 * strings. The random tests use fixed generator seeds, so a failing round can be repeated.
 */
#include "Base64Coder.h"
#include "ConnectionString.h"
#include "Keystream.h"
#include "TextScrambler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

using namespace maskweave;

namespace {

std::string Encode(std::string_view raw) {
    Base64Coder coder;
    coder.EncodeBytes(reinterpret_cast<const uint8_t*>(raw.data()), raw.size());
    return std::string(coder.GetEncodedText(), coder.GetEncodedCount());
}

// Builds the result from the coder's count instead of looking for a terminator, so decoded zero
// bytes stay in the string.
std::string Decode(std::string_view text) {
    Base64Coder coder;
    coder.DecodeBytes(text.data(), text.size());
    return std::string(reinterpret_cast<const char*>(coder.GetDecodedBytes()),
                       coder.GetDecodedCount());
}

// Joins bytes in pairs, low byte first, so 41 00 becomes "A". An odd last byte is dropped, and
// writing the bound as i + 1 avoids the wrap that size() - 1 would give on an empty vector.
std::u16string FromBytes(const std::vector<uint8_t>& bytes) {
    std::u16string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    return text;
}

std::string Scramble(std::u16string_view text, int32_t seed) {
    return ScrambleText(text.data(), text.size(), seed);
}

// Widens character by character, which suits the ASCII that Base64 consists of; where char is
// signed, a byte above 127 would turn into a different unit.
std::u16string Unscramble(std::string_view scrambled, int32_t seed) {
    const std::u16string wide(scrambled.begin(), scrambled.end());
    return FromBytes(UnscrambleText(wide.data(), wide.size(), seed));
}

} // namespace

TEST(MaskweaveKeystream, FollowsTheRunTimeRecurrence) {
    // The documented first draws of that run time after srand(1).
    Keystream stream(1);
    for (uint32_t expected : {41u, 18467u, 6334u, 26500u, 19169u, 15724u})
        EXPECT_EQ(stream.NextRand(), expected);

    Keystream bytes(1);
    // A draw has 15 bits, and the shift by 8 leaves the upper 7, so keystream bytes lie in 0..127.
    // Here 41 gives 0 and 18467 gives 72, or 48 in hex.
    EXPECT_EQ(bytes.NextByte(), (41 >> 8) & 127);
    EXPECT_EQ(bytes.NextByte(), (18467 >> 8) & 127);
    Keystream negative(-1);
    // A negative seed counts as its unsigned 32-bit pattern. For -1 the sum wraps to 2531011 -
    // 214013 = 2316998, and shifting by 16 gives 35.
    EXPECT_EQ(negative.NextRand(), ((0xFFFFFFFFu * 214013u + 2531011u) >> 16) & 0x7FFFu);
}

TEST(MaskweaveBase64Coder, EncodesStandardVectors) {
    const std::pair<const char*, const char*> cases[] = {{"", ""},
                                                         {"f", "Zg=="},
                                                         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},
                                                         {"foob", "Zm9vYg=="},
                                                         {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"},
                                                         {"\xff\xfe\x00", "//4A"}};
    for (const auto& [raw, text] : cases) {
        // strlen stops at the zero byte of the last case and returns 2; the comparison with '\xff'
        // adds the missing one, so all three bytes are passed. In the other cases it adds nothing.
        EXPECT_EQ(Encode(std::string_view(raw, std::strlen(raw) + (raw[0] == '\xff'))), text);
        EXPECT_EQ(Decode(text), std::string_view(raw, std::strlen(raw) + (raw[0] == '\xff')));
    }
}

TEST(MaskweaveBase64Coder, DecodesLeniently) {
    // Characters are worth six bits each, and only full bytes come out: "Zm9vYg" holds 36 bits,
    // giving 4 bytes with 4 bits dropped. Four characters worth 62 give fb ef be, and "==AA" reads
    // as 63, 63, 0, 0, giving ff f0 00.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Zm9v\r\nYmFy", "foobar"},
        {" Zm 9v\tYm\vFy\f\a\b", "foobar"},
        {"Zm9vYg", "foob"}, // padding missing
        {"Zm9vYmE", "fooba"},
        {"QQ=", "A"},                            // padding cut short
        {"Q", ""},                               // six bits make no byte
        {"AAAA", std::string_view("\0\0\0", 3)}, // zero bytes count too
        {"AAAAQQ==", std::string_view("\0\0\0A", 4)},
        {"\xda\xed\xb9\xf6", "foo"},                 // eighth bit ignored
        {"????", "\xfb\xef\xbe"},                    // outside the alphabet: 62
        {"==AA", std::string_view("\xff\xf0\0", 3)}, // leading "=": 63
    };
    for (const auto& [text, raw] : cases)
        EXPECT_EQ(Decode(text), raw) << text;

    // 135..141 and 160 are kept (the full byte is tested) and act as 62.
    EXPECT_EQ(Decode("\x87QUE"), Decode("+QUE"));
    // If the eighth bit were removed before the whitespace test, 160 would become 32, a space, and
    // 135 would become 7, the bell; both would be skipped, and the remaining "QUE" would give two
    // bytes instead of three.
    EXPECT_EQ(Decode("\xa0QUE"), Decode("+QUE"));
}

TEST(MaskweaveBase64Coder, BuffersGrowInBlocksAndStayTerminated) {
    Base64Coder coder;
    EXPECT_EQ(coder.GetDecodedBytes(), nullptr);
    const std::vector<uint8_t> raw(2048, 0x41);
    coder.EncodeBytes(raw.data(), 1);
    EXPECT_EQ(coder.GetEncodeCapacity(), 4096u);
    // The block has to be larger than 2n, not just equal to it, so exactly 4096 moves on to 8192.
    coder.EncodeBytes(raw.data(), raw.size()); // 2n = 4096 needs the next block
    EXPECT_EQ(coder.GetEncodeCapacity(), 8192u);
    EXPECT_EQ(coder.GetDecodeCapacity(), 4096u);
    EXPECT_EQ(std::strlen(coder.GetEncodedText()), coder.GetEncodedCount());
    // 2048 bytes make 683 groups of three, the last one padded, and 683 * 4 = 2732.
    EXPECT_EQ(coder.GetEncodedCount(), 2732u);

    // A shorter text later reuses the block, cleared.
    coder.EncodeBytes(raw.data(), 3);
    EXPECT_EQ(coder.GetEncodeCapacity(), 8192u);
    EXPECT_STREQ(coder.GetEncodedText(), "QUFB");

    const std::string text(4096, 'Q');
    coder.DecodeBytes(text.data(), text.size());
    // The decode buffer is sized by the text's 4096 characters, not by the 3072 bytes they decode
    // to, which would have fitted in the first block.
    EXPECT_EQ(coder.GetDecodeCapacity(), 8192u);
    EXPECT_EQ(coder.GetDecodedCount(), 3072u);
    EXPECT_EQ(coder.GetDecodedBytes()[coder.GetDecodedCount()], 0);
}

TEST(MaskweaveBase64Coder, DecodeStringStopsAtNulAndMapsWideUnits) {
    Base64Coder empty;
    empty.DecodeString(u"", 0);
    EXPECT_EQ(empty.GetDecodedBytes(), nullptr);

    Base64Coder coder;
    // The explicit length keeps the part after the NUL in the string; without it the constructor
    // would stop there and the test would prove nothing. Only "Zm9v" may be decoded, giving the 3
    // bytes of "foo".
    const std::u16string text(u"Zm9v\0YmFy", 9);
    coder.DecodeString(text.data(), text.size());
    EXPECT_EQ(coder.GetDecodedCount(), 3u);

    // A unit the single-byte page lacks becomes "?", which decodes as 62.
    EXPECT_EQ(Unscramble("", 5), u"");
    Base64Coder wide;
    wide.DecodeString(u"\u20ac\u20ac\u20ac\u20ac", 4);
    Base64Coder ascii;
    ascii.DecodeBytes("????", 4);
    EXPECT_EQ(0, std::memcmp(wide.GetDecodedBytes(), ascii.GetDecodedBytes(), 3));
}

TEST(MaskweaveTextScrambling, KnownAnswerAndSizes) {
    // "A" is 41 00; with the seed 1 the keystream is 00 48.
    EXPECT_EQ(Scramble(u"A", 1), "QUg=");
    EXPECT_EQ(Unscramble("QUg=", 1), u"A");

    EXPECT_EQ(Scramble(u"", 7), "");
    // Each character is two bytes, so padding follows the text length: 2 bytes need one "=", 4
    // bytes need two and 6 bytes need none.
    const std::string one = Scramble(u"x", 7);
    EXPECT_EQ(one.size(), 4u);
    EXPECT_EQ(one.back(), '=');
    EXPECT_NE(one[2], '=');
    const std::string two = Scramble(u"xy", 7);
    EXPECT_EQ(two.size(), 8u);
    EXPECT_EQ(two.substr(6), "==");
    const std::string three = Scramble(u"xyz", 7);
    EXPECT_EQ(three.size(), 8u);
    EXPECT_EQ(three.find('='), std::string::npos);
    EXPECT_EQ(Scramble(u"secret", 7), Scramble(u"secret", 7));
    EXPECT_NE(Scramble(u"secret", 7), Scramble(u"secret", 8));
}

TEST(MaskweaveTextScrambling, ScrambledZeroBytesDoNotCutTheText) {
    // Find a seed whose second keystream byte is 0: the high byte of an ASCII
    // first character then scrambles to 0.
    int32_t seed = 0;
    // A new stream is made for each seed because NextByte advances it, and the first byte is drawn
    // only to reach the second.
    for (;; ++seed) {
        Keystream stream(seed);
        stream.NextByte();
        if (stream.NextByte() == 0)
            break;
    }
    const std::u16string text = u"Pa55word";
    // The high byte of "P" is 0 and stays 0, so the second scrambled byte is a zero. Code that
    // measured the decoded bytes as a C string would keep just one byte of the text.
    const std::string scrambled = Scramble(text, seed);
    EXPECT_EQ(Unscramble(scrambled, seed), text);
}

TEST(MaskweaveTextScrambling, RoundTripsRandomTextsAndSeeds) {
    std::mt19937 random(20240501);
    int withZeroByte = 0;
    for (int round = 0; round < 3000; ++round) {
        const auto seed = static_cast<int32_t>(random());
        std::u16string text(random() % 40, u'\0');
        for (auto& unit : text) {
            const auto pick = random() % 4;
            // About a quarter of the units can be any 16-bit value, including NUL and lone
            // surrogates; the others are printable ASCII, 32 to 126.
            unit = static_cast<char16_t>(pick == 0 ? random() % 0x10000 : 32 + random() % 95);
        }
        const std::string scrambled = Scramble(text, seed);
        // Two bytes per unit, rounded up to whole groups of three: 4 units are 8 bytes, (8 + 2) /
        // 3 = 3 groups, so 12 characters.
        ASSERT_EQ(scrambled.size(), (text.size() * 2 + 2) / 3 * 4);
        std::u16string wide(scrambled.begin(), scrambled.end());
        const auto bytes = UnscrambleText(wide.data(), wide.size(), seed);
        ASSERT_EQ(FromBytes(bytes), text) << "seed " << seed;
        // Needed beside the text comparison, because FromBytes would hide one extra byte at the
        // end.
        ASSERT_EQ(bytes.size(), text.size() * 2);

        // Whitespace anywhere is skipped.
        std::u16string spread;
        for (char16_t c : wide) {
            spread += c;
            if (random() % 3 == 0)
                spread += u" \t\r\n"[random() % 4];
        }
        ASSERT_EQ(FromBytes(UnscrambleText(spread.data(), spread.size(), seed)), text);

        Base64Coder coder;
        // Decodes without the keystream to look at the scrambled bytes themselves. An empty text
        // leaves the buffer null, hence the check before memchr.
        coder.DecodeString(wide.data(), wide.size());
        if (coder.GetDecodedBytes() &&
            std::memchr(coder.GetDecodedBytes(), 0, coder.GetDecodedCount()))
            ++withZeroByte;
    }
    EXPECT_GT(withZeroByte, 100); // the case that used to lose the tail is common
}

// Damaged or foreign text must still return, within a size bound. The closing check traces as
// follows: "hello world" has ten characters once the space is skipped, which is 60 bits or 7
// bytes, so three units with the odd byte dropped.
TEST(MaskweaveTextScrambling, DamagedInputGivesSomethingWithoutFailing) {
    std::mt19937 random(7);
    const std::string scrambled = Scramble(u"Top secret password", 99);
    for (size_t cut = 0; cut <= scrambled.size(); ++cut) {
        const std::u16string wide(scrambled.begin(), scrambled.begin() + cut);
        // At six bits each, cut characters hold at most cut * 3 / 4 whole bytes; a cut of 5 allows
        // 3.
        EXPECT_LE(UnscrambleText(wide.data(), wide.size(), 99).size(), cut * 3 / 4);
    }
    // Bounded deterministic fuzz of the decoder: any code units, NULs included.
    for (int round = 0; round < 20000; ++round) {
        std::u16string text(random() % 64, u'\0');
        for (auto& unit : text) {
            const auto pick = random() % 3;
            // The literal has 13 characters, so index 13 picks its terminator and this branch
            // yields NULs as well.
            unit = static_cast<char16_t>(pick == 0   ? random() % 0x10000
                                         : pick == 1 ? random() % 256
                                                     : u"AZaz09+/= \r\n\t"[random() % 14]);
        }
        const auto bytes = UnscrambleText(text.data(), text.size(), static_cast<int32_t>(random()));
        // A looser bound than above, rounded up to whole groups: 5 units allow 6 bytes.
        ASSERT_LE(bytes.size(), (text.size() + 3) / 4 * 3);
    }
    // A plain text that was never scrambled still unscrambles to something.
    EXPECT_EQ(Unscramble("hello world", 1).size(), 3u);
}

namespace {

struct ConnectionCase {
    const char16_t* input;
    const char16_t* key;
    bool found;
    const char16_t* rebuilt; // with the value replaced by "<v>" followed by the value
};

// Splits and rebuilds as one step, with brackets around the value so that its exact limits, spaces
// included, show in the comparison. When no item matches, the input comes back untouched, with
// empty items still in place.
std::u16string Rewrite(std::u16string_view input, std::u16string_view key, bool* found) {
    const auto items = SplitConnectionString(input, key);
    *found = items.found;
    if (!items.found)
        return std::u16string(input);
    return BuildConnectionString(items.kept, key, u"<" + std::u16string(items.value) + u">");
}

} // namespace

TEST(MaskweaveConnectionString, FindsAndMovesThePasswordItem) {
    // An item matches by an ASCII case-insensitive prefix and must be longer than the key, so
    // "PasswordHint=x=y" counts and a bare "Password" does not. The value starts after the first
    // "=", or is the whole item when there is none. A leading space prevents a match. The last of
    // several matches supplies the value, all of them are removed, and the rebuilt item goes last,
    // spelled as the caller's key.
    const ConnectionCase cases[] = {
        {u"Provider=SQLOLEDB;Password=abc;User Id=sa", u"Password", true,
         u"Provider=SQLOLEDB;User Id=sa;Password=<abc>;"},
        {u"PASSWORD=x;Data Source=h", u"Password", true, u"Data Source=h;Password=<x>;"},
        {u"a=1;password=x", u"Password", true, u"a=1;Password=<x>;"},
        {u"PasswordHint=x=y;a=1", u"Password", true, u"a=1;Password=<x=y>;"},
        {u"a=1;Pwd = s p ;", u"Pwd", true, u"a=1;Pwd=< s p >;"},
        {u"Passwordless", u"Password", true, u"Password=<Passwordless>;"},
        {u";;a=1;;Password=p1;b=2;Password=p2;", u"Password", true, u"a=1;b=2;Password=<p2>;"},
        {u"a=1;Password=;b=2", u"Password", true, u"a=1;b=2;Password=<>;"},
        {u"Password;a=1", u"Password", false, u"Password;a=1"},
        {u" Password=x;Pass=y;;", u"Password", false, u" Password=x;Pass=y;;"},
        {u"", u"Password", false, u""},
        {u";;;", u"Password", false, u";;;"},
        {u"Pässword=x", u"PÄSSWORD", false, u"Pässword=x"},
        {u"Secret=x;a=1", u"sECRET", true, u"a=1;sECRET=<x>;"},
    };
    for (const auto& c : cases) {
        bool found = false;
        EXPECT_EQ(Rewrite(c.input, c.key, &found), c.rebuilt);
        EXPECT_EQ(found, c.found);
    }
}

TEST(MaskweaveConnectionString, RandomInputKeepsEveryItem) {
    std::mt19937 random(11);
    const char16_t alphabet[] = u"Pasword=;xX ;=\0";
    for (int round = 0; round < 20000; ++round) {
        std::u16string text(random() % 40, u'\0');
        for (auto& unit : text)
            unit = alphabet[random() % 15];
        // Index 14 is the explicit NUL and the implicit terminator is never picked. Separators
        // appear twice in the alphabet, which makes empty and short items frequent.
        const auto items = SplitConnectionString(text, kDefaultPasswordKey);
        size_t length = 0;
        for (const auto item : items.kept) {
            ASSERT_FALSE(item.empty());
            ASSERT_EQ(item.find(u';'), std::u16string_view::npos);
            ASSERT_FALSE(IsPasswordItem(item, kDefaultPasswordKey));
            // Adds one for the ";" that follows each kept item when the string is rebuilt.
            length += item.size() + 1;
        }
        if (items.found) {
            const auto rebuilt =
                BuildConnectionString(items.kept, kDefaultPasswordKey, items.value);
            // The 10 is "Password=" plus the closing ";". For "a=1;Password=x" the kept part
            // counts 4, and 4 + 10 + 1 = 15 is the length of "a=1;Password=x;".
            ASSERT_EQ(rebuilt.size(), length + 10 + items.value.size());
        }
    }
}

// The four operations called by their position in the call table, as the
// console calls them.
#include "MaskweaveFixture.h"

#include "Keystream.h"
#include "Maskweave/MaskweaveSeed.h"
#include "TextScrambler.h"

#include <random>

using qb::com::Bstr;

namespace {

using Operation = HRESULT (*)(void* self, BSTR text, VARIANT* argument, BSTR* result);

// Positions after the three IUnknown and four IDispatch entries.
enum Position {
    // Entries 0 to 6 belong to the two base interfaces, so the first operation is 7 and the others
    // count on to 10.
    kScramble = 7,
    kUnscramble,
    kScrambleConnectionString,
    kUnscrambleConnectionString
};

VARIANT I4(int32_t value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

// VT_ERROR with DISP_E_PARAMNOTFOUND is how COM automation marks an optional argument that the
// caller left out.
VARIANT Omitted() {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ERROR;
    v.scode = DISP_E_PARAMNOTFOUND;
    return v;
}

// Gets the expected text straight from ScrambleText, without the COM object. The result is ASCII,
// so it can be widened character by character.
std::u16string Scrambled(std::u16string_view text, int32_t seed) {
    const std::string ascii = maskweave::ScrambleText(text.data(), text.size(), seed);
    return std::u16string(ascii.begin(), ascii.end());
}

// The registry type is a parameter so that a test can also store a value that is no valid seed. A
// failed ASSERT here leaves only this helper; the calling test goes on.
void SetMachineSeed(DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kMaskweaveSettingsKey, 0, nullptr, 0,
                             KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(
        RegSetValueEx(key, kMaskweaveSeedValue, 0, type, static_cast<const BYTE*>(data), size),
        ERROR_SUCCESS);
    RegCloseKey(key);
}

class MaskweaveInterfaceTest : public MaskweaveTest {
protected:
    void SetUp() override {
        MaskweaveTest::SetUp();
        object_ = CreateScrambler();
        ASSERT_TRUE(object_);
    }

    struct Result {
        HRESULT hr = E_FAIL;
        Bstr value;
        // Copies the characters. A test that has to see a null result checks value.get() instead.
        std::u16string text() const { return std::u16string(value.view()); }
    };

    // Passes a default-constructed Bstr when text is nullopt, which is how the tests hand over an
    // absent text.
    Result Call(Position position, std::optional<std::u16string_view> text, VARIANT* argument) {
        void* self = object_.get();
        // A COM interface pointer points to an object that starts with the address of its call
        // table. Indexing that table directly makes a reordered or inserted interface method fail
        // here, even if the header changed along with it.
        const auto table = *static_cast<Operation* const*>(self);
        Bstr input = text ? Bstr(*text) : Bstr();
        Result result;
        result.hr = table[position](self, input.get(), argument, result.value.out());
        return result;
    }

    qb::com::ComPtr<IMaskweave> object_;
};

} // namespace

// Only a VT_I4 is taken as a seed. An omitted argument and a null pointer both select the
// effective seed, which is the built-in one while no machine setting exists. Other types are
// refused, not converted: neither the VT_I2 5 nor the string "5" counts as 5.
TEST_F(MaskweaveInterfaceTest, SeedArgument) {
    int32_t builtIn = 0;
    ASSERT_EQ(MaskweaveEffectiveSeed(&builtIn), S_OK);
    EXPECT_EQ(builtIn, kMaskweaveBuiltInSeed);

    VARIANT seed = I4(-123456789), omitted = Omitted(), empty, i2, text, otherError = Omitted();
    VariantInit(&empty);
    VariantInit(&i2);
    i2.vt = VT_I2;
    i2.iVal = 5;
    VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocString(u"5");
    // A VT_ERROR with any other code does not count as an omitted argument.
    otherError.scode = E_FAIL;

    // The last two characters lie outside ASCII, and the final one needs both bytes of its unit,
    // so a loss of high bytes would show.
    const std::u16string plain = u"Sesame \u00e9\u4e2d";
    const struct {
        VARIANT* argument;
        HRESULT hr;
        int32_t seed;
    } cases[] = {{&seed, S_OK, -123456789},     {&omitted, S_OK, builtIn}, {nullptr, S_OK, builtIn},
                 {&empty, E_INVALIDARG, 0},     {&i2, E_INVALIDARG, 0},    {&text, E_INVALIDARG, 0},
                 {&otherError, E_INVALIDARG, 0}};
    // In the refused cases the seed 0 merely produces some input for the unscramble call; no text
    // is compared there.
    for (const auto& c : cases) {
        const Result scrambled = Call(kScramble, plain, c.argument);
        const Result unscrambled = Call(kUnscramble, Scrambled(plain, c.seed), c.argument);
        EXPECT_EQ(scrambled.hr, c.hr);
        EXPECT_EQ(unscrambled.hr, c.hr);
        if (c.hr == S_OK) {
            EXPECT_EQ(scrambled.text(), Scrambled(plain, c.seed));
            EXPECT_EQ(unscrambled.text(), plain);
        } else {
            EXPECT_EQ(scrambled.value.get(), nullptr);
            EXPECT_EQ(unscrambled.value.get(), nullptr);
        }
    }
    // Of these variants only this one owns a string that has to be freed.
    VariantClear(&text);

    // Call always supplies a place for the result, so the null result pointer has to be tried on
    // the table itself.
    void* self = object_.get();
    const auto table = *static_cast<Operation* const*>(self);
    Bstr input(u"x");
    EXPECT_EQ(table[kScramble](self, input.get(), &seed, nullptr), E_POINTER);
}

// Each unit is two bytes, and each started group of three bytes becomes four characters. "ab" is 4
// bytes, so two groups, 8 characters and two "=" signs; "abc" is 6 bytes and fills its 8
// characters without padding.
TEST_F(MaskweaveInterfaceTest, ScrambledSizes) {
    VARIANT seed = I4(31);
    const struct {
        std::u16string_view text;
        size_t length;
        size_t padding;
    } cases[] = {{u"", 0, 0}, {u"a", 4, 1}, {u"ab", 8, 2}, {u"abc", 8, 0}, {u"abcd", 12, 1}};
    for (const auto& c : cases) {
        const Result r = Call(kScramble, c.text, &seed);
        ASSERT_EQ(r.hr, S_OK);
        const std::u16string text = r.text();
        EXPECT_EQ(text.size(), c.length) << text.size();
        // Counts the trailing "=" signs. For an empty text find_last_not_of returns npos, and the
        // unsigned arithmetic wraps round to 0.
        EXPECT_EQ(text.size() - text.find_last_not_of(u'=') - 1, c.length ? c.padding : 0);
    }
    // Absent texts count as empty.
    EXPECT_EQ(Call(kScramble, std::nullopt, &seed).text(), u"");
    const Result absent = Call(kUnscramble, std::nullopt, &seed);
    EXPECT_EQ(absent.hr, S_OK);
    EXPECT_EQ(absent.text(), u"");
}

TEST_F(MaskweaveInterfaceTest, UnscrambleIgnoresWhitespaceAndSurvivesDamage) {
    VARIANT seed = I4(2024);
    const std::u16string scrambled = Scrambled(u"Tr4d1ng!", 2024);
    std::u16string spread;
    for (size_t i = 0; i < scrambled.size(); ++i)
        spread += scrambled.substr(i, 1) + (i % 3 == 0 ? u"\r\n" : i % 3 == 1 ? u"\t" : u" ");
    EXPECT_EQ(Call(kUnscramble, spread, &seed).text(), u"Tr4d1ng!");

    // Every shorter prefix must still succeed. A character carries 6 bits and a unit needs 16, so
    // cut characters give at most cut * 3 / 8 units: 10 characters give no more than 3.
    for (size_t cut = 0; cut < scrambled.size(); ++cut) {
        const Result r = Call(kUnscramble, std::u16string_view(scrambled).substr(0, cut), &seed);
        EXPECT_EQ(r.hr, S_OK);
        EXPECT_LE(r.text().size(), cut * 3 / 8);
    }
    // The explicit length of 10 keeps the part after the embedded null in the input. Only success
    // is required, not a particular text.
    const Result garbage =
        Call(kUnscramble, std::u16string_view(u"\u00ff\u20ac*%$\0==AB", 10), &seed);
    EXPECT_EQ(garbage.hr, S_OK);

    // One whole byte and no code unit: the byte is kept, the text is empty.
    const Result odd = Call(kUnscramble, u"QQ==", &seed);
    EXPECT_EQ(odd.hr, S_OK);
    EXPECT_EQ(SysStringByteLen(odd.value.get()), 1u);
    EXPECT_EQ(SysStringLen(odd.value.get()), 0u);
}

// The generator has a fixed start value, so a failing round can be repeated. Casting its output to
// int32_t brings in negative seeds as well.
TEST_F(MaskweaveInterfaceTest, RoundTripsRandomTextsAndSeeds) {
    std::mt19937 random(99);
    int withZeroByte = 0;
    for (int round = 0; round < 500; ++round) {
        VARIANT seed = I4(static_cast<int32_t>(random()));
        std::u16string text(1 + random() % 32, u'\0');
        // About half the units are printable ASCII, 32 to 126; the rest range from 1 to 0xFFFF,
        // unpaired surrogates included. A null unit never occurs.
        for (auto& unit : text)
            unit = static_cast<char16_t>(random() % 2 ? 32 + random() % 95 : 1 + random() % 0xFFFF);
        const Result scrambled = Call(kScramble, text, &seed);
        ASSERT_EQ(scrambled.hr, S_OK);
        const Result back = Call(kUnscramble, scrambled.value.view(), &seed);
        ASSERT_EQ(back.hr, S_OK);
        ASSERT_EQ(back.text(), text) << "seed " << seed.lVal;

        maskweave::Keystream stream(seed.lVal);
        for (char16_t unit : text) {
            // The low byte takes the first keystream byte and the high byte the second;
            // declarators in one declaration are evaluated in order, so the two draws cannot swap.
            const uint8_t low = stream.NextByte(), high = stream.NextByte();
            withZeroByte += (unit & 0xFF) == low || (unit >> 8) == high;
        }
    }
    // Makes sure the rounds really met plain bytes equal to their keystream byte. About 8,250
    // units with two bytes each, at odds of 1 in 256, would give some 64 such units.
    EXPECT_GT(withZeroByte, 50);
}

TEST_F(MaskweaveInterfaceTest, ConnectionStrings) {
    VARIANT omitted = Omitted(), key, number = I4(1);
    VariantInit(&key);
    key.vt = VT_BSTR;
    key.bstrVal = SysAllocString(u"pwd");
    const std::u16string secret = Scrambled(u"s3cret", kMaskweaveBuiltInSeed);
    // Blanks at both ends and in the middle show that the value is not trimmed.
    const std::u16string blankSecret = Scrambled(u" s p ", kMaskweaveBuiltInSeed);

    // The password item moves to the end under the key name asked for, closed by ";", while the
    // other items keep their order. A name matches without regard to case, and a longer name such
    // as PASSWORDHINT matches by its beginning. With both "PWD=x" and "Pwd =" present, the last
    // value wins and both items go.
    const struct {
        Position position;
        std::u16string input;
        VARIANT* key;
        // An empty password stays empty in both directions. "Password" without "=" is no password
        // item, so that text comes back untouched, empty items included. In the last case the text
        // ends at the embedded null, and the password behind it is never seen.
        std::u16string expected;
    } cases[] = {
        {kScrambleConnectionString, u"Provider=SQLOLEDB;Password=s3cret;User Id=sa", nullptr,
         u"Provider=SQLOLEDB;User Id=sa;Password=" + secret + u";"},
        {kUnscrambleConnectionString, u"Provider=SQLOLEDB;User Id=sa;Password=" + secret + u";",
         &omitted, u"Provider=SQLOLEDB;User Id=sa;Password=s3cret;"},
        {kUnscrambleConnectionString, u";;PASSWORDHINT=" + secret + u";a=1;;", nullptr,
         u"a=1;Password=s3cret;"},
        {kUnscrambleConnectionString, u"PWD=x;a=1;Pwd =" + blankSecret, &key, u"a=1;pwd= s p ;"},
        {kScrambleConnectionString, u"a=1;Password=;", nullptr, u"a=1;Password=;"},
        {kUnscrambleConnectionString, u"Password=", nullptr, u"Password=;"},
        {kScrambleConnectionString, u";Data Source=h;;Password;", nullptr,
         u";Data Source=h;;Password;"},
        {kUnscrambleConnectionString, std::u16string(u"Data Source=h\0Password=x", 24), nullptr,
         u"Data Source=h"},
    };
    for (const auto& c : cases) {
        const Result r = Call(c.position, c.input, c.key);
        EXPECT_EQ(r.hr, S_OK);
        EXPECT_EQ(r.text(), c.expected);
    }

    // Scramble then unscramble gives the value back, whatever it is (short of ";",
    // which no item can hold).
    std::mt19937 random(5);
    for (int round = 0; round < 200; ++round) {
        // Lengths run from 0 to 19, so empty passwords are covered. The values may contain "=" and
        // quotes, which must not end them.
        std::u16string value(random() % 20, u'\0');
        for (auto& unit : value) {
            unit = static_cast<char16_t>(32 + random() % 95);
            unit = unit == u';' ? u'\u00e9' : unit;
        }
        const std::u16string original = u"Initial Catalog=t;Password=" + value + u";User Id=u";
        const Result scrambled = Call(kScrambleConnectionString, original, nullptr);
        const Result back = Call(kUnscrambleConnectionString, scrambled.value.view(), nullptr);
        // The password started in the middle, so it comes back as the last item.
        ASSERT_EQ(back.text(), u"Initial Catalog=t;User Id=u;Password=" + value + u";");
    }

    // A number is refused as a key name, just as a string is refused as a seed.
    for (Position p : {kScrambleConnectionString, kUnscrambleConnectionString}) {
        const Result wrong = Call(p, u"Password=x", &number);
        EXPECT_EQ(wrong.hr, E_INVALIDARG);
        EXPECT_EQ(wrong.value.get(), nullptr);
    }
    VariantClear(&key);
}

// The steps build on each other: the second SetMachineSeed overwrites the valid number stored by
// the first.
TEST_F(MaskweaveInterfaceTest, MachineSeedSettingReplacesTheBuiltInSeed) {
    const DWORD machineSeed = 4242;
    SetMachineSeed(REG_DWORD, &machineSeed, sizeof machineSeed);
    int32_t effective = 0;
    ASSERT_EQ(MaskweaveEffectiveSeed(&effective), S_OK);
    EXPECT_EQ(effective, 4242);

    EXPECT_EQ(Call(kScramble, u"pw", nullptr).text(), Scrambled(u"pw", 4242));
    EXPECT_EQ(Call(kScrambleConnectionString, u"Password=pw", nullptr).text(),
              u"Password=" + Scrambled(u"pw", 4242) + u";");

    // A setting that cannot be a seed is reported, not replaced by a guess.
    SetMachineSeed(REG_SZ, "4242", 5);
    EXPECT_EQ(MaskweaveEffectiveSeed(&effective), REGDB_E_INVALIDVALUE);
    const Result refused = Call(kUnscramble, u"QUg=", nullptr);
    EXPECT_EQ(refused.hr, REGDB_E_INVALIDVALUE);
    EXPECT_EQ(refused.value.get(), nullptr);
    EXPECT_EQ(Call(kUnscrambleConnectionString, u"Password=QUg=", nullptr).hr,
              REGDB_E_INVALIDVALUE);
    // Connection strings without a password item need no seed.
    EXPECT_EQ(Call(kUnscrambleConnectionString, u"a=1", nullptr).text(), u"a=1");
    // A seed given by the caller still works while the machine setting is unusable.
    VARIANT given = I4(1);
    EXPECT_EQ(Call(kUnscramble, u"QUg=", &given).text(), u"A");
}

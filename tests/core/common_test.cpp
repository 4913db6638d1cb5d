/*
 * Checks the shared helpers: text building and input rules, wildcard matching, keyed lists, pooled
 * memory, and number and date conversion. Many tests run a table of cases through one function
 * with EXPECT checks, so a failing row is reported and the rest still run. The memory tests, built
 * only on Linux, compare the process's resident megabytes before filling, while held and after
 * release. What goes to ReleaseAside is freed on another thread, so WaitForReleases must come
 * before such a measurement. Tests of localized text set the process-wide default QLocale before
 * they check anything.
 */
#include "qb/Ansi.h"
#include "qb/CString.h"
#include "qb/Collections.h"
#include "qb/Heap.h"
#include "qb/MemoryPool.h"
#include "qb/NumberEntry.h"
#include "qb/NumberText.h"
#include "qb/PooledDeque.h"
#include "qb/ServerTypes.h"
#include "qb/TextHelpers.h"
#include "qb/TraderList.h"
#include "qb/VbRuntime.h"
#include "qb/WorkstationLocale.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <deque>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <thread>
#include <vector>

using namespace qb;

// Capacity starts at 512 and grows in steps of 256: 600 characters do not fit, and the next
// multiple is 768. A null QString adds nothing.
TEST(CString, GrowsToTheNextMultipleOf256AndReadsBackWhole) {
    CString builder;
    EXPECT_EQ(builder.Value(), "");
    EXPECT_EQ(builder.capacity(), 512);
    builder.Append(QString());
    EXPECT_EQ(builder.length(), 0);

    const QString long600(600, QLatin1Char('x'));
    builder.Append(long600);
    EXPECT_EQ(builder.capacity(), 768);
    EXPECT_EQ(builder.Value(), long600);

    // Clear resets the text but keeps the buffer, so the short text added next must read back
    // without any of the old x characters behind it.
    builder.Clear();
    EXPECT_EQ(builder.Value(), "");
    EXPECT_EQ(builder.capacity(), 768);
    builder.Append("ab");
    EXPECT_EQ(builder.Value(), "ab");
}

TEST(CString, AppendsBuildersItselfIncludedAndRefusesNull) {
    CString first, second;
    first.Append("one ");
    second.Append("two");
    first.Append(second);
    EXPECT_EQ(first.Value(), "one two");
    // The source is the builder being written to, so its text must be taken as it was before the
    // call: 7 characters become 14, not more.
    first.Append(first);
    EXPECT_EQ(first.Value(), "one twoone two");
    first.Append(QVariant(42));
    EXPECT_EQ(first.Value(), "one twoone two42");

    // An invalid QVariant counts as null and raises error 94, which is Visual Basic's number for
    // invalid use of Null. The text gathered before the refusal must be unchanged.
    try {
        first.Append(QVariant());
        FAIL() << "null value appended";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.number(), 94);
    }
    EXPECT_EQ(first.Value(), "one twoone two42");
}

TEST(CString, KeepsTextsInTheAnsiCodePage) {
    CString builder;
    // Each character takes one byte, so the ten characters give length 10. The check mark has no
    // place in the code page and reads back as a question mark, while the euro sign, the accented
    // letter and the dash survive.
    builder.Append(QString::fromUtf8("€ café – ✓"));
    EXPECT_EQ(builder.length(), 10);
    EXPECT_EQ(builder.Value(), QString::fromUtf8("€ café – ?"));
    EXPECT_EQ(ToAnsi(QString::fromUtf8("€")), QByteArray("\x80"));
    // Byte 0x81 has no printable character in the code page and must come back as the control
    // character U+0081, not be dropped or replaced.
    EXPECT_EQ(FromAnsi(QByteArray("\x81\xe9")), QString::fromUtf8("\u0081é"));
}

// Zero and negative counts both give an empty text, so callers can pass a computed width minus a
// length without checking its sign.
TEST(TextHelpers, PadSpaces) {
    EXPECT_EQ(PadSpaces(0), "");
    EXPECT_EQ(PadSpaces(-3), "");
    EXPECT_EQ(PadSpaces(5), "     ");
}

// Up to three names are spelled out; from four on, only the count and the given noun are returned.
TEST(TextHelpers, NamesInWords) {
    const auto words = [](const QStringList& names) { return NamesInWords(names, "traders"); };
    EXPECT_EQ(words({}), "");
    EXPECT_EQ(words({"ALICE"}), "ALICE");
    EXPECT_EQ(words({"ALICE", "BOB"}), "ALICE and BOB");
    EXPECT_EQ(words({"ALICE", "BOB", "CAROL"}), "ALICE, BOB and CAROL");
    EXPECT_EQ(words({"A", "B", "C", "D"}), "4 traders");
}

// An address needs exactly four parts, each from 0 to 255. Blanks around a part and leading zeros
// are accepted, while an empty part is not, which is why "1.2.3.4." fails on its trailing dot. The
// very long number must be refused, not wrapped round into the range.
TEST(TextHelpers, IsValidIP) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"192.168.0.1", true},   {"0.0.0.0", true},     {"255.255.255.255", true},
        {" 10 . 0.0. 1 ", true}, {"010.001.0.1", true}, {"", false},
        {"   ", false},          {"1.2.3", false},      {"1.2.3.4.5", false},
        {"1.2.3.256", false},    {"1.2.3.-1", false},   {"1.2.abc.4", false},
        {"1.2.70000.4", false},  {"1..3.4", false},     {"1.2.3.99999999999999", false},
        {"1.2.3.4.", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidIP(QString::fromLatin1(c.text)), c.valid) << c.text;
}

// An address needs one @ with text before it and a domain of at least two non-empty parts. The
// trailing newline is a case of its own: a regular expression that ends in a plain $ can match
// just before it.
TEST(TextHelpers, IsEmailAddress) {
    for (const char* good : {"a@b.c", "ann.lee+desk@b-c.example", "o'neil_1%x@mail.example.com"})
        EXPECT_TRUE(IsEmailAddress(QString::fromLatin1(good))) << good;
    for (const char* bad : {"", "A|B@C%D", "ann@desk", "@b.c", "a@.c", "a@b.", "a b@c.d", "a@b@c.d",
                            "a@b..c", "a@b.c\n"})
        EXPECT_FALSE(IsEmailAddress(QString::fromLatin1(bad))) << bad;
}

// IsNumberEntry accepts a text that can still grow into a value, as when typing; IsNumberValue
// accepts only a finished one. "N" may become "Null", so it is an entry but no value, while "4."
// passes both. In these rows a value is always an entry too.
TEST(NumberEntry, TakesTheBeginningsOfValuesAndNamesTheRule) {
    const NumberField limit{
        .name = "MaxBP", .maximum = 2147483647, .word = "Null", .blanksAround = true};
    // With decimals at -1 any number of digits may follow the one decimal point, and without a
    // maximum the rule text names no upper limit.
    const NumberField flat{.name = "Flat Commission", .decimals = -1};
    const NumberField flag{.name = "Exempt Short Sale", .maximum = 1, .blanksAround = true};
    const NumberField cents{.name = "Price", .decimals = 2, .maximum = 999};
    const struct {
        const NumberField* field;
        const char* text;
        bool entry;
        bool value;
    } cases[] = {
        {&limit, "", true, false},
        {&limit, " 42 ", true, true},
        {&limit, "N", true, false},
        {&limit, "Null", true, true},
        {&limit, "null", false, false},
        {&limit, "-5", false, false},
        {&limit, "+5", false, false},
        {&limit, "4 2", false, false},
        {&limit, "2147483647", true, true},
        {&limit, "2147483648", false, false},
        {&limit, "0002147483647", true, true},
        {&limit, "99999999999999999999", false, false},
        {&limit, "1.5", false, false},
        {&flat, "4.951", true, true},
        {&flat, "4.951.2", false, false},
        {&flat, ".", true, false},
        {&flat, "4.", true, true},
        {&flat, " 4", false, false},
        {&flag, "1", true, true},
        {&flag, "7", false, false},
        {&flag, " ", true, false},
        {&cents, "999.00", true, true},
        {&cents, "999.01", false, false},
        {&cents, "1.234", false, false},
        {&limit, "\xd9\xa3", false, false},
    };
    // Limits go by value, not by length: "0002147483647" fits despite its zeros, and the twenty
    // nines are refused instead of overflowing. Texts are read as UTF-8, so the last row is a
    // single character outside the ASCII digits and is refused.
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(IsNumberEntry(*c.field, text), c.entry)
            << c.field->name.toStdString() << " " << c.text;
        EXPECT_EQ(IsNumberValue(*c.field, text), c.value)
            << c.field->name.toStdString() << " " << c.text;
    }
    // The sentence follows the field's settings: a maximum of 1 reads "0 or 1", a larger whole
    // maximum reads as a range, and a field with only a name takes any whole number.
    EXPECT_EQ(NumberRuleText(limit), "MaxBP takes a whole number from 0 to 2147483647, or Null.");
    EXPECT_EQ(NumberRuleText(flat),
              "Flat Commission takes a number with at most one decimal point.");
    EXPECT_EQ(NumberRuleText(flag), "Exempt Short Sale takes 0 or 1.");
    EXPECT_EQ(NumberRuleText({.name = "Shares"}), "Shares takes a whole number.");
    EXPECT_EQ(
        NumberRuleText(cents),
        "Price takes a number with at most one decimal point and 2 digits after it, up to 999.");
}

// A star stands for any run of characters, even an empty one, ? for one character, # for one digit
// and brackets for one character of a set, or outside it after "!". Matching respects case. Inside
// brackets the wildcards stand for themselves.
TEST(TextHelpers, LikeMatchesTheConsolesWildcards) {
    const struct {
        const char* text;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"ALICE", "AL*", true},
        {"ALICE", "al*", false},
        {"ALICE", "*", true},
        {"", "*", true},
        {"", "", true},
        {"A", "", false},
        {"ALICE", "A?ICE", true},
        {"ALICE", "A?CE", false},
        {"ALICE", "*CE", true},
        {"T123", "T#*", true},
        {"TX23", "T#*", false},
        {"T1", "T##", false},
        {"BOB", "[ABC]*", true},
        {"DAVE", "[ABC]*", false},
        {"DAVE", "[A-D]AVE", true},
        {"EVE", "[!A-D]*", true},
        {"BOB", "[!A-D]*", false},
        {"A-B", "A[-]B", true},
        {"A*", "A[*]", true},
        {"AB", "A[*]", false},
        {"A?", "A[?]", true},
        {"A#", "A[#]", true},
        {"AB", "A[]B", true},
        {"A]", "A]", true},
        {"ALICE", "AL[", false},
        {"ALICE", "[Z-A]*", false},
        {"ALICE", "*[", false},
        {"AAAB", "*A*A*B", true},
        {"AAAB", "*A*A*C", false},
        {"ABC", "A*B*C*D*", false},
    };
    // Malformed patterns give false here, not an error: an unclosed bracket and the reversed range
    // Z-A match nothing. Empty brackets match an empty text, so "A[]B" fits "AB". "*A*A*B" against
    // "AAAB" checks that a star can give characters back until the rest fits.
    for (const auto& c : cases)
        EXPECT_EQ(Like(QString::fromLatin1(c.text), QString::fromLatin1(c.pattern)), c.matches)
            << c.text << " Like " << c.pattern;
}

TEST(ServerTypes, TranslatesBothWaysAndListsKeysInOrder) {
    ASSERT_EQ(ServerTypeNames().Count(), 27);
    EXPECT_EQ(TranslateServerType("Order"), "Executor");
    EXPECT_EQ(TranslateServerType("Executor"), "Order");
    EXPECT_EQ(TranslateServerType("RandF"), "RandF");
    EXPECT_EQ(TranslateServerType("Market|VPN"), "Market|VPN");
    // Not every translation runs both ways: "Chart Server" gives "Chart", but "Chart" stays
    // "Chart".
    EXPECT_EQ(TranslateServerType("Chart Server"), "Chart");
    EXPECT_EQ(TranslateServerType("Chart"), "Chart");
    // Unknown texts come back unchanged, and a name in another case counts as unknown.
    for (const char* unknown : {"order", "quote server", "Quote|ssl", ""})
        EXPECT_EQ(TranslateServerType(unknown), unknown);

    // Skipping keys that contain a blank leaves 21 of the 27. The list must match in order as well
    // as content, so inserting or moving a key changes it.
    QStringList translated;
    for (const QString& key : ServerTypeNames().Keys())
        if (!key.contains(QLatin1Char(' ')))
            translated.append(TranslateServerType(key));
    EXPECT_EQ(translated, QStringList({"Quote Server",    "Executor",        "News Server",
                                       "Ticker Alert",    "RandF",           "History Chart",
                                       "Market",          "Market|VPN",      "Scanner",
                                       "Scanner|VPN",     "PortfolioMargin", "HistChart|SSL",
                                       "News|SSL",        "Order|SSL",       "PortfolioMargin|SSL",
                                       "Quote|SSL",       "RandF|SSL",       "Scanner|SSL",
                                       "TickerAlert|SSL", "Quote|VPN",       "Order"}));
}

TEST(Collections, SortDictionaryIgnoresCaseForOrderButLookupsRespectIt) {
    Dictionary<int> dict;
    dict.Add("NITE", 3);
    dict.Add("arca", 1);
    dict.Add("BATS", 2);
    dict.Add("Arcb", 4);
    // Sorting by character code would put "Arcb" first and "arca" last, since capitals come before
    // small letters; ignoring case gives arca, Arcb, BATS, NITE. The values must move with their
    // keys.
    SortDictionary(dict);
    EXPECT_EQ(dict.Keys(), QStringList({"arca", "Arcb", "BATS", "NITE"}));
    EXPECT_EQ(dict.Item("arca"), 1);
    EXPECT_FALSE(dict.Exists("ARCA"));
    EXPECT_THROW(dict.Add("NITE", 9), RuntimeError);
    dict.Remove("Arcb");
    dict.Remove("ARCA"); // not a key: nothing happens
    dict.Add("ZETA", 5);
    EXPECT_EQ(dict.Keys(), QStringList({"arca", "BATS", "NITE", "ZETA"}));
    // Removing "Arcb" shifts the entries behind it, so this checks that "NITE" still leads to its
    // own value afterwards.
    EXPECT_EQ(dict.Item("NITE"), 3);

    // Unlike Dictionary, Collection ignores case in lookups too, so "abc" is a duplicate of "ABC",
    // and the refused Add must leave the count at 1.
    Collection traders;
    traders.Add("ABC", "ABC");
    EXPECT_TRUE(traders.Contains("abc"));
    EXPECT_THROW(traders.Add("abc", "abc"), RuntimeError);
    EXPECT_EQ(traders.Count(), 1);
}

#if defined(__linux__)
#include <unistd.h>

namespace {

// What stays resident once memory went back: AddressSanitizer keeps the shadow
// of a region it has seen (an eighth of it) after the region itself is gone.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kLeftResident = 20;
#else
// Megabytes of growth still tolerated after a release, well under the 48 or 80 that the tests
// first require to be resident.
constexpr long kLeftResident = 8;
#endif

// The first two fields of statm are the total and the resident size in pages. Multiplying by the
// page size before dividing keeps the precision until the final rounding down to whole megabytes.
long residentMegabytes() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

// Records the thread it is destroyed on.
struct Marker {
    // The shared pointer outlives the marker, so the test can read the thread id after the
    // destruction. A move leaves the source's pointer null, so destroying a moved-from marker
    // records nothing and only the last holder writes.
    std::shared_ptr<std::thread::id> destroyedOn = std::make_shared<std::thread::id>();
    Marker() = default;
    Marker(Marker&&) = default;
    ~Marker() {
        if (destroyedOn)
            *destroyedOn = std::this_thread::get_id();
    }
};

} // namespace

// A list's memory goes back to the system whole when its pool goes, from
// small blocks as rows take them, with the rest of the program's heaps as
// they were; a pool moved keeps its memory and the one it left is empty.
TEST(MemoryPool, HandsOutAlignedBlocksAndGivesTheirMemoryBackWhole) {
    const long before = residentMegabytes();
    auto pool = std::make_unique<MemoryPool>();
    // 393,216 rows of 250 bytes come to about 94 MB. Each row is written in full because untouched
    // pages would not count as resident. Every eighth row asks for 8-byte alignment, mixing it
    // with unaligned ones.
    for (int i = 0; i < 96 * 4096; ++i) {
        auto* row = static_cast<char*>(pool->allocate(250, i % 8 == 0 ? 8 : 1));
        std::memset(row, 1, 250);
    }
    const auto* aligned = static_cast<const char*>(pool->allocate(24, 16));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 16, 0u);
    EXPECT_GE(pool->reservedBytes(), size_t(96) * 1024 * 1024);
    EXPECT_GE(residentMegabytes() - before, 80);

    // Destroying the emptied pool must not free the chunks that moved, so the resident size is
    // checked again after the reset.
    MemoryPool moved(std::move(*pool));
    EXPECT_EQ(pool->reservedBytes(), 0u);
    pool.reset();
    EXPECT_GE(residentMegabytes() - before, 80) << "the moved pool still holds it";
    // The pool stays usable after release, as the large allocation below relies on.
    moved.release();
    EXPECT_EQ(moved.reservedBytes(), 0u);
    EXPECT_LT(residentMegabytes() - before, kLeftResident) << "given back at once, no trim asked";

    // A block larger than any chunk gets one of its own.
    auto* large = static_cast<char*>(moved.allocate(size_t(20) * 1024 * 1024));
    // Writing the last byte checks that the block really extends over all 20 MB.
    large[20 * 1024 * 1024 - 1] = 1;
    EXPECT_GE(moved.reservedBytes(), size_t(20) * 1024 * 1024);
}

// What a list held is destroyed on the releasing thread, in the order handed
// over, never on the thread that let it go; a container over a pool goes
// with its pool.
TEST(ReleaseAside, DestroysWhatItIsHandedOnAThreadOfItsOwnInOrder) {
    // The counter covers the whole process, so only its growth since this point is compared.
    const int asked = ReleasesAsked();
    Marker first, second;
    // These copies are taken before the moves, which leave the markers without their pointers.
    const auto firstOn = first.destroyedOn, secondOn = second.destroyedOn;
    ReleaseAside(std::move(first));
    ReleaseAside(std::move(second));
    EXPECT_EQ(ReleasesAsked(), asked + 2);
    WaitForReleases();
    // A default thread id would mean that the destructor never recorded anything.
    EXPECT_NE(*firstOn, std::thread::id());
    EXPECT_NE(*firstOn, std::this_thread::get_id());
    EXPECT_EQ(*firstOn, *secondOn) << "one releasing thread";

    struct Rows {
        // The pool must be declared before the deque: members are destroyed in reverse order, so
        // the deque goes while its memory still exists. The allocator keeps the pool's address,
        // which is why the pair is held by unique_ptr and handed over without moving the object.
        MemoryPool pool;
        std::deque<int, PoolAllocator<int>> rows{PoolAllocator<int>(&pool)};
    };
    const long before = residentMegabytes();
    auto rows = std::make_unique<Rows>();
    // 16,777,216 integers of 4 bytes take 64 MB; the check asks for 48, leaving room for variation
    // in the resident figure.
    for (int i = 0; i < 16 * 1024 * 1024; ++i)
        rows->rows.push_back(i);
    EXPECT_EQ(rows->rows[12345], 12345);
    EXPECT_GE(residentMegabytes() - before, 48);
    ReleaseAside(std::move(rows));
    WaitForReleases();
    EXPECT_LT(residentMegabytes() - before, kLeftResident);
}
// A list's per-row order takes nothing from the heap the rest of the program
// uses, so freeing it leaves no holes there; it behaves as a deque, empty or
// copied, and released its memory goes back to the system whole.
TEST(PooledDeque, KeepsRowsOutOfTheHeapAndGivesThemBackWhole) {
    PooledDeque<int> rows;
    rows.insert(rows.begin(), 3); // nothing stored yet
    // This is the count-and-value form of insert: two ones go in front, giving 1, 1, 3, and the
    // erase leaves 1, 3. The later write to rows[0] must not show in the copy.
    rows.insert(rows.begin(), 2, 1);
    rows.erase(rows.begin());
    PooledDeque<int> copy = rows;
    rows[0] = 9;
    EXPECT_EQ(std::vector<int>(copy.begin(), copy.end()), (std::vector<int>{1, 3}));

    const long before = residentMegabytes();
    [[maybe_unused]] const size_t heapBefore =
        mallinfo2().arena; // not read under the address sanitizer
    for (int i = 0; i < 16 * 1024 * 1024; ++i)
        rows.push_back(i);
    // Two elements were already there, so index 12346 holds the value 12344.
    EXPECT_EQ(rows[12346], 12344);
#if !defined(__SANITIZE_ADDRESS__)
    // The arena figure is what malloc has taken for its ordinary heap. It may grow by less than 1
    // MB while 64 MB of rows are stored.
    EXPECT_LT(mallinfo2().arena - heapBefore, size_t(1024 * 1024))
        << "its blocks came off the heap";
#endif
    EXPECT_GE(residentMegabytes() - before, 48);
    const int asked = ReleasesAsked();
    // The deque is empty as soon as release returns, while its memory is freed on the other
    // thread; it must then take new rows as usual.
    rows.release();
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(ReleasesAsked(), asked + 1) << "freed on the releasing thread";
    WaitForReleases();
    EXPECT_LT(residentMegabytes() - before, kLeftResident);
    rows.push_back(5);
    EXPECT_EQ(rows.size(), 1u);
}
#endif

TEST(Collections, KeysAreTheSameWhenTheirCaseFoldedTextsAre) {
    const QString longKey = QString(70, 'Q') + "x";
    const struct {
        QString added, looked;
        bool same;
    } cases[] = {
        {"trd01", "TRD01", true},
        {"TRD01", "TRD1", false},
        {"TRD01", "TRD01 ", false},
        {"\u00c9T\u00c9", "\u00e9t\u00e9", true}, // letters beyond ASCII
        {"K1", "\u212a1", true},                  // the Kelvin sign folds to k
        {longKey, longKey.toLower(), true},       // longer than the short keys
        {longKey, longKey + "x", false},
        {"", " ", false},
    };
    // Each pair is tried on a fresh collection: a key that folds to the same text is found and
    // refused as a duplicate, and any other is accepted beside the first.
    for (const auto& c : cases) {
        Collection keys;
        keys.Add(c.added, c.added);
        EXPECT_EQ(keys.Contains(c.looked), c.same) << c.added.toStdString();
        if (c.same)
            EXPECT_THROW(keys.Add(c.looked, c.looked), RuntimeError) << c.added.toStdString();
        else
            EXPECT_NO_THROW(keys.Add(c.looked, c.looked)) << c.added.toStdString();

        // The trader list's ids follow the same rule.
        TraderList traders{{c.added, "NYC01", "QBTR"}};
        // append reports a duplicate by returning false, where Collection throws. contains
        // respects case, so the looked-up text is present only if it was appended as a second
        // trader, hence the negated expectation.
        EXPECT_EQ(traders.indexIgnoringCase(c.looked), c.same ? 0 : -1) << c.added.toStdString();
        EXPECT_EQ(traders.append(c.looked, u"CHI01", {}), !c.same) << c.added.toStdString();
        EXPECT_EQ(traders.contains(c.looked), !c.same) << c.added.toStdString();
        EXPECT_EQ(traders.size(), c.same ? 1 : 2);
    }
}

TEST(TraderList, EveryTraderOfALongListIsFoundWithHisOfficeAndFirm) {
    EXPECT_EQ(TraderList().indexIgnoringCase(u"A"), -1);
    EXPECT_FALSE(TraderList().contains(u""));

    const int count = 100000;
    const QStringList offices = {"NYC01", "CHI01", "BOS01"};
    const auto idOf = [](int n) { return QStringLiteral("Tr%1").arg(n); };
    TraderList traders;
    // Room is reserved again every 4,096 traders, so the lists grow while already filled. Offices
    // rotate by n % 3, and every fifth trader has no firm.
    for (int n = 0; n < count; ++n) {
        if (n % 4096 == 0)
            traders.reserveMore(4096, 4096 * 8);
        ASSERT_TRUE(traders.append(idOf(n), offices[n % 3], n % 5 == 0 ? QString() : "F"));
    }
    ASSERT_EQ(traders.size(), count);
    // A step of 97 shares no factor with 3 or 5, so the sample meets every combination of office
    // and firm. indexOf respects case and must miss the capitalized id that indexIgnoringCase
    // finds.
    for (int n = 0; n < count; n += 97) {
        EXPECT_EQ(traders.indexOf(idOf(n)), n);
        EXPECT_EQ(traders.indexIgnoringCase(idOf(n).toUpper()), n);
        EXPECT_EQ(traders.indexOf(idOf(n).toUpper()), -1);
        EXPECT_EQ(traders.account(n), offices[n % 3]);
        EXPECT_EQ(traders.firm(n), n % 5 == 0 ? "" : "F");
    }
    EXPECT_EQ(traders.indexOf(idOf(count)), -1);
    EXPECT_FALSE(traders.append(u"TR7", u"MIA01", u"X")); // Tr7 in another case
    EXPECT_EQ(traders.size(), count);

    const QStringList ids = traders.ids();
    ASSERT_EQ(ids.size(), count);
    EXPECT_EQ(ids.first(), "Tr0");
    EXPECT_EQ(ids.last(), idOf(count - 1));
    const QStringList ofChicago = traders.idsOfAccount("CHI01");
    // Chicago holds the traders with n % 3 == 1, which are 33,333 of the 100,000, and ids come
    // back in the order they were added. The 20,000 without a firm are found under the empty name.
    EXPECT_EQ(ofChicago.size(), count / 3);
    EXPECT_EQ(ofChicago.mid(0, 2), QStringList({"Tr1", "Tr4"}));
    EXPECT_EQ(traders.idsOfFirm("").size(), count / 5);
    EXPECT_TRUE(traders.idsOfAccount("MIA01").isEmpty());
}

// The C locale, which POSIX also names, carries no regional conventions, so it is replaced by
// en_US; a real locale passes through as it is.
TEST(WorkstationLocale, CAndPosixGiveEnUsOthersStay) {
    EXPECT_EQ(WorkstationLocale(QLocale::c()).name(), "en_US");
    EXPECT_EQ(WorkstationLocale(QLocale("POSIX")).name(), "en_US");
    EXPECT_EQ(WorkstationLocale(QLocale("de_DE")).name(), "de_DE");
    EXPECT_EQ(WorkstationLocale(QLocale("en_GB")).name(), "en_GB");
}

// Halves go to the even neighbour: 100.5 gives 100 and 101.5 gives 102. The range is checked after
// rounding, so 32767.49 fits while 32767.5 becomes 32768 and overflows. Text that is not a number,
// including one with a comma, is a type mismatch instead.
TEST(VbRuntime, CIntRoundsHalvesToEvenAndRefusesWhatDoesNotFit) {
    const struct {
        const char* text;
        int16_t whole;
    } fits[] = {{"100.5", 100},     {"101.5", 102},      {" -2.5 ", -2}, {"0.5", 0},
                {"-32768", -32768}, {"32767.49", 32767}, {"1e2", 100}};
    for (const auto& c : fits)
        EXPECT_EQ(CInt(c.text), c.whole) << c.text;
    const struct {
        const char* text;
        int32_t error;
    } refused[] = {{"32767.5", vbErrOverflow},  {"40000", vbErrOverflow},
                   {"-32768.6", vbErrOverflow}, {"", vbErrTypeMismatch},
                   {"12,5", vbErrTypeMismatch}, {"1-2", vbErrTypeMismatch}};
    for (const auto& c : refused) {
        try {
            CInt(c.text);
            ADD_FAILURE() << c.text << " was taken";
        } catch (const RuntimeError& error) {
            EXPECT_EQ(error.number(), c.error) << c.text;
        }
    }
}

// Typed amounts are exact: what the box says is what is kept.
TEST(VbRuntime, CCurTakesEveryNumericTextExactly) {
    // Amounts have four decimals, and a half in the fifth goes away from zero: 2.00005 gives
    // 2.0001, where rounding to even, as CInt does, would give 2.0000. The largest amount is the
    // highest 64-bit integer counted in ten-thousandths, so one ten-thousandth more is an
    // overflow.
    const struct {
        const char* text;
        const char* amount;
    } fits[] = {{"1.005", "1.005"},
                {" -0.0001 ", "-0.0001"},
                {"+5", "5"},
                {".5", "0.5"},
                {"-.25", "-0.25"},
                {"7.", "7"},
                {"1e3", "1000"},
                {"1.5E-2", "0.015"},
                {"2.00005", "2.0001"},
                {"-2.00005", "-2.0001"},
                {"999999999999", "999999999999"},
                {"922337203685477.5807", "922337203685477.5807"}};
    for (const auto& c : fits)
        EXPECT_EQ(CCur(c.text), Currency::parse(c.amount)) << c.text;
    const struct {
        const char* text;
        int32_t error;
    } refused[] = {{"922337203685477.5808", vbErrOverflow},
                   {"999999999999999", vbErrOverflow},
                   {"1e300", vbErrOverflow},
                   {"", vbErrTypeMismatch},
                   {"1,000", vbErrTypeMismatch},
                   {"abc", vbErrTypeMismatch}};
    for (const auto& c : refused) {
        try {
            CCur(c.text);
            ADD_FAILURE() << c.text << " was taken";
        } catch (const RuntimeError& error) {
            EXPECT_EQ(error.number(), c.error) << c.text;
        }
    }
}

TEST(WorkstationLocale, AShortDateReadsBackAndOtherTextsGiveNoDate) {
    // The date layout comes from the default locale, so it is set first. A date in another layout
    // gives an invalid QDate, not a guess with day and month exchanged.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(ShortDate(QDate(2027, 2, 19)), "2/19/2027");
    EXPECT_EQ(ShortDateValue(" 2/19/2027 "), QDate(2027, 2, 19));
    EXPECT_FALSE(ShortDateValue("19.02.2027").isValid());
    EXPECT_FALSE(ShortDateValue("").isValid());
}

TEST(NumberText, GeneralGroupedAndFourDecimalsFollowTheLocale) {
    // A default-constructed QLocale copies the current default, which the last line puts back so
    // that later tests do not run under German settings.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // General texts keep at most 15 significant digits, which also hides any tiny binary error in
    // 0.015 * 333, and they never group thousands here. Grouped texts round halves to even, so 2.5
    // gives 2.
    EXPECT_EQ(GeneralNumberText(10.0 / 3), "3.33333333333333");
    EXPECT_EQ(GeneralNumberText(0.015 * 333), "4.995");
    EXPECT_EQ(GeneralNumberText(12), "12");
    EXPECT_EQ(GeneralNumberText(1234567.5), "1234567.5");
    EXPECT_EQ(GroupedWholeText(1000), "1,000");
    EXPECT_EQ(GroupedWholeText(2.5), "2");
    EXPECT_EQ(FourDecimalText(12.5), "12.5000");
    EXPECT_EQ(FourDecimalText(1234.56789), "1234.5679");
    // In German the comma is the decimal sign and the dot separates thousands, so the same calls
    // must swap both.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(GeneralNumberText(4.995), "4,995");
    EXPECT_EQ(GroupedWholeText(1234567), "1.234.567");
    EXPECT_EQ(FourDecimalText(12.5), "12,5000");
    QLocale::setDefault(before);
}

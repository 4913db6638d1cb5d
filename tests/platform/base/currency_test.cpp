/*
 * Pins down an amount of money held as a signed 64-bit count of ten-thousandths: reading and
 * writing text, arithmetic, rounding, products and the trip through a QVariant. Most tests walk a
 * table of cases and stream the input into the failure message. M() builds the expected amounts
 * from text, so the later tests lean on parse(), which the first test checks against raw units.
 * Refusal() and OverflowOf() turn a thrown error into a value to compare: 13 stands for text that
 * cannot be taken as an amount, 6 for a value out of range.
 */
#include "qb/Currency.h"
#include "qb/CurrentError.h"

#include <QVariant>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <utility>

namespace qb {
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in Currency's own
// namespace; failures then show the amount as text instead of raw bytes.
void PrintTo(Currency amount, std::ostream* out) {
    *out << amount.toText().toStdString();
}
} // namespace qb

using qb::Currency;

namespace {

// Text that parse() refuses throws from here, so a mistyped expectation fails the test instead of
// passing as some other amount.
Currency M(const char* text) {
    return Currency::parse(text);
}

// The error number and description parse() throws for the text.
std::pair<int32_t, QString> Refusal(const QString& text) {
    try {
        Currency::parse(text);
    } catch (const qb::RuntimeError& error) {
        return {error.number(), error.description()};
    }
    // No case expects number 0, so a text that is wrongly accepted shows up as a mismatch with
    // this pair.
    return {0, "accepted"};
}

// Returns the number of the qb::RuntimeError the operation throws, or 0 when it finishes normally.
// Other exception types pass through and fail the test.
int32_t OverflowOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const qb::RuntimeError& error) {
        return error.number();
    }
    return 0;
}

} // namespace

TEST(Currency, ReadsTheTextsOfANumeric) {
    struct Case {
        const char* text;
        // Ten-thousandths, so 12.5 is 125000 and the smallest step, 0.0001, is 1.
        int64_t units;
        // toText() pads to four decimals and gives zero no sign, even when the input was -0.
        const char* written;
        // toShortText() drops trailing zeros, and the point too when no decimals remain.
        const char* shortText;
    };
    const Case cases[] = {
        {"0", 0, "0.0000", "0"},
        {"12", 120000, "12.0000", "12"},
        {"12.5", 125000, "12.5000", "12.5"},
        {"0.05", 500, "0.0500", "0.05"},
        {"1.005", 10050, "1.0050", "1.005"},
        {"0.0001", 1, "0.0001", "0.0001"},
        {"-0.0001", -1, "-0.0001", "-0.0001"},
        {"-1234.5678", -12345678, "-1234.5678", "-1234.5678"},
        {"-0", 0, "0.0000", "0"},
        {"-0.0000", 0, "0.0000", "0"},
        {"007.10", 71000, "7.1000", "7.1"},
        {"-100", -1000000, "-100.0000", "-100"},
        // Decimals beyond the fourth are taken when they are zeros: nothing is lost.
        {"2.50000000", 25000, "2.5000", "2.5"},
        {"922337203685477.5807", INT64_MAX, "922337203685477.5807", "922337203685477.5807"},
        {"-922337203685477.5808", INT64_MIN, "-922337203685477.5808", "-922337203685477.5808"},
    };
    for (const Case& c : cases) {
        const Currency amount = M(c.text);
        EXPECT_EQ(amount.units(), c.units) << c.text;
        EXPECT_EQ(amount.toText(), c.written) << c.text;
        EXPECT_EQ(amount.toShortText(), c.shortText) << c.text;
        // Both written forms must read back to the same amount, also for INT64_MIN, whose
        // magnitude has no positive int64_t.
        EXPECT_EQ(Currency::parse(amount.toText()), amount) << c.text;
        EXPECT_EQ(Currency::parse(amount.toShortText()), amount) << c.text;
        EXPECT_EQ(Currency::tryParse(c.text), amount) << c.text;
        // No case here has a nonzero digit past the fourth decimal, so the rounding mode must
        // agree with the strict one.
        EXPECT_EQ(Currency::tryParse(c.text, Currency::Decimals::Round), amount) << c.text;
    }
    EXPECT_EQ(Currency::parse(QString("3.25")), M("3.25"));
    EXPECT_EQ(Currency::parse(QLatin1StringView("3.25")), M("3.25"));
}

TEST(Currency, RefusesOtherTextsWithoutRounding) {
    struct Case {
        const char* text;
        int32_t number;
        const char* description;
    };
    // The descriptions tell three refusals apart. Too many decimals and out of range show the text
    // bare, while a malformed text stands in quotes, which makes a leading or trailing blank
    // visible. 0.123450 is refused for the 5 in its fifth place; the zero after it changes
    // nothing.
    const Case cases[] = {
        {"1.00005", 13, "1.00005 has more than 4 decimals"},
        {"-0.00001", 13, "-0.00001 has more than 4 decimals"},
        {"0.123450", 13, "0.123450 has more than 4 decimals"},
        {"", 13, "\"\" is not an amount of money"},
        {"-", 13, "\"-\" is not an amount of money"},
        {" 1.5", 13, "\" 1.5\" is not an amount of money"},
        {"1.5 ", 13, "\"1.5 \" is not an amount of money"},
        {"+1.5", 13, "\"+1.5\" is not an amount of money"},
        {"1,000.00", 13, "\"1,000.00\" is not an amount of money"},
        {".5", 13, "\".5\" is not an amount of money"},
        {"5.", 13, "\"5.\" is not an amount of money"},
        {"1e3", 13, "\"1e3\" is not an amount of money"},
        {"1.2.3", 13, "\"1.2.3\" is not an amount of money"},
        {"NaN", 13, "\"NaN\" is not an amount of money"},
        {"922337203685477.5808", 6,
         "922337203685477.5808 is beyond the range of an amount of money"},
        {"-922337203685477.5809", 6,
         "-922337203685477.5809 is beyond the range of an amount of money"},
        {"99999999999999999999999", 6,
         "99999999999999999999999 is beyond the range of an amount of money"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Refusal(c.text), std::make_pair(c.number, QString(c.description))) << c.text;
        // tryParse() refuses the same texts with an empty optional, which does not say why.
        EXPECT_FALSE(Currency::tryParse(c.text).has_value()) << c.text;
    }
}

// A wider numeric's decimals round half away from zero to the fourth; every
// other refusal stands.
TEST(Currency, ReadsMoreDecimalsRounded) {
    struct Case {
        const char* text;
        // nullopt marks a text that is refused even when rounding is allowed.
        std::optional<const char*> amount;
    };
    // 1.00005 lies exactly half way and goes to 1.0001, while 1.000049999 lies just below and
    // stays at 1.0000. The range applies to the rounded value: 922337203685477.58074 comes down to
    // the largest amount and is read, but a final 5 would lift it to .5808, one unit too far.
    const Case cases[] = {
        {"1.00005", "1.0001"},
        {"1.000049999", "1.0000"},
        {"-1.00005", "-1.0001"},
        {"-0.00001", "0"},
        {"0.123450", "0.1235"},
        {"9.99995", "10"},
        {"922337203685477.58074", "922337203685477.5807"},
        {"922337203685477.58075", std::nullopt},
        {"-922337203685477.58085", std::nullopt},
        {"1e3", std::nullopt},
        {"", std::nullopt},
        {"1.2.3", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto read = Currency::tryParse(c.text, Currency::Decimals::Round);
        if (c.amount)
            EXPECT_EQ(read, M(*c.amount)) << c.text;
        else
            EXPECT_FALSE(read.has_value()) << c.text;
    }
}

TEST(Currency, AddsSubtractsAndComparesExactly) {
    // Sums of whole units are exact; with doubles 0.1 + 0.2 differs from 0.3.
    EXPECT_EQ(M("0.1") + M("0.2"), M("0.3"));
    EXPECT_EQ(M("100.0000") - M("0.0001"), M("99.9999"));
    EXPECT_EQ(M("-5.25") + M("5.25"), Currency());
    EXPECT_EQ(-M("12.5"), M("-12.5"));
    EXPECT_EQ(M("19.9999") * 300, M("5999.97"));
    // The integer factor may stand on either side of the amount.
    EXPECT_EQ(-2 * M("0.0005"), M("-0.001"));

    EXPECT_LT(M("-0.0001"), Currency());
    EXPECT_LT(M("1.0049"), M("1.005"));
    EXPECT_GT(M("-1.005"), M("-1.0051"));
    EXPECT_EQ(M("2.5"), M("2.50"));
    EXPECT_NE(M("2.5"), M("-2.5"));

    // A million additions of a single unit must land on exactly 100, with no drift building up on
    // the way.
    const Currency price = M("0.0001");
    Currency total;
    for (int i = 0; i < 1'000'000; ++i)
        total += price;
    EXPECT_EQ(total, M("100.0000"));
    EXPECT_EQ(total.toText(), "100.0000");
}

TEST(Currency, RoundsHalvesAwayFromZero) {
    struct Case {
        const char* amount;
        int decimals;
        const char* rounded;
    };
    // 2.675 must give 2.68, although the nearest double lies slightly below the half and would
    // round down. -0.004 at two places becomes plain zero. Four or more decimals leave the amount
    // as it is, since it has no further digits to round.
    const Case cases[] = {
        {"1.005", 2, "1.01"},    {"-1.005", 2, "-1.01"},  {"1.0049", 2, "1"}, {"2.675", 2, "2.68"},
        {"0.125", 2, "0.13"},    {"-0.125", 2, "-0.13"},  {"2.5", 0, "3"},    {"-2.5", 0, "-3"},
        {"2.4999", 0, "2"},      {"1.2345", 3, "1.235"},  {"-0.004", 2, "0"}, {"9.9995", 3, "10"},
        {"1.2345", 4, "1.2345"}, {"1.2345", 6, "1.2345"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(M(c.amount).rounded(c.decimals), M(c.rounded)) << c.amount << " " << c.decimals;
}

// productOf() takes both factors as text, so a price may have more decimals than an amount can
// hold. Only the product is rounded to four places.
TEST(Currency, MultipliesAPerUnitPriceByAQuantityExactly) {
    struct Case {
        const char* perUnit;
        const char* quantity;
        const char* product; // nullptr: none
    };
    // Rounding a factor first would spoil 92233720368547.75807 x 10, which is exactly the largest
    // amount. The accepted syntax differs from parse(): .5 and 7. are read, but a sign is refused,
    // even a minus. A product out of range gives no value instead of throwing.
    const Case cases[] = {
        {"0.00125", "3", "0.0038"}, // 0.00375: the half goes up, where a double gives 0.0037
        {"0.00005", "1", "0.0001"},
        {"0.000049999", "1", "0"},
        {"0.015", "7", "0.105"},
        {"12345.6789", "9876543", "121932628520.0427"},
        {".5", "3", "1.5"},
        {"7.", "2", "14"},
        {"0.1", "0.3", "0.03"},
        {"0001.1000000000", "2", "2.2"},
        {"0", "100", "0"},
        {"922337203685477.5807", "1", "922337203685477.5807"},
        {"92233720368547.75807", "10", "922337203685477.5807"},
        {"0.00000000000000000000000000000000000001", "5000000", "0"},
        {"922337203685477.5808", "1", nullptr},
        {"99999999999999999999", "99999999999999999999", nullptr},
        {"123456789012345678901234567890123456789", "1", nullptr},
        {"-1", "2", nullptr},
        {"+1", "2", nullptr},
        {"1e3", "2", nullptr},
        {"1,000", "2", nullptr},
        {" 1", "2", nullptr},
        {".", "2", nullptr},
        {"1.2.3", "2", nullptr},
        {"", "2", nullptr},
        {"2", "", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<Currency> product = Currency::productOf(c.perUnit, c.quantity);
        if (c.product)
            EXPECT_EQ(product, M(c.product)) << c.perUnit << " x " << c.quantity;
        else
            EXPECT_EQ(product, std::nullopt) << c.perUnit << " x " << c.quantity;
    }
}

TEST(Currency, RefusesResultsBeyondTheRange) {
    const Currency largest = Currency::fromUnits(INT64_MAX);
    const Currency smallest = Currency::fromUnits(INT64_MIN);
    EXPECT_EQ(OverflowOf([&] { (void)(largest + M("0.0001")); }), 6);
    EXPECT_EQ(OverflowOf([&] { (void)(smallest - M("0.0001")); }), 6);
    // INT64_MIN has no positive counterpart in 64 bits, so even a negation can leave the range.
    EXPECT_EQ(OverflowOf([&] { (void)-smallest; }), 6);
    // The product is 10^15, above the limit of about 9.22 x 10^14.
    EXPECT_EQ(OverflowOf([&] { (void)(M("1000000000000") * 1000); }), 6);
    // To three places .5807 goes up to .581, past the largest amount; to two places it goes down
    // to .58 and fits.
    EXPECT_EQ(OverflowOf([&] { (void)largest.rounded(3); }), 6);
    EXPECT_EQ(largest.rounded(2), M("922337203685477.58"));
    EXPECT_EQ(smallest.rounded(2), M("-922337203685477.58"));

    // An addition that throws must leave its target unchanged.
    Currency kept = largest;
    EXPECT_EQ(OverflowOf([&] { kept += M("1"); }), 6);
    EXPECT_EQ(kept, largest);
}

TEST(Currency, TravelsInAVariant) {
    const QVariant carried = QVariant::fromValue(M("-3.0001"));
    // The variant must hold the Currency type itself, not a double or a text converted on the way
    // in.
    EXPECT_EQ(carried.metaType(), QMetaType::fromType<Currency>());
    EXPECT_EQ(carried.value<Currency>(), M("-3.0001"));
    EXPECT_EQ(carried, QVariant::fromValue(M("-3.0001")));
    EXPECT_NE(carried, QVariant::fromValue(M("-3.0002")));

    // Readers of a number or a text get the amount's.
    EXPECT_EQ(carried.toDouble(), -3.0001);
    EXPECT_EQ(carried.toString(), "-3.0001");
    EXPECT_EQ(carried.toLongLong(), -3);
    // 2.5 is a tie, so the expected integer comes from QVariant's own conversion of the double
    // instead of being written out.
    EXPECT_EQ(QVariant::fromValue(M("2.5")).toInt(), QVariant(2.5).toInt());
    EXPECT_FALSE(QVariant::fromValue(Currency()).toBool());
    // One unit below zero must order as Less, which takes a real comparison of the amounts and not
    // just an equality test.
    EXPECT_TRUE(QVariant::compare(QVariant::fromValue(M("-0.0001")),
                                  QVariant::fromValue(Currency())) == QPartialOrdering::Less);
}

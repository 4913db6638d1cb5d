/*
 * Checks the helpers that turn text, numbers and dates into report fields by comparing their
 * output with expected strings. FormatPicture and FormatNumber are called with doubles in some
 * tests and with Currency amounts in others, and the Currency tables dwell on exact halves. The
 * longer tests run a table through one loop and print the input with a mismatch, so that the
 * failing row can be found. The tests share no state and can run in any order.
 */
#include "qb/Currency.h"
#include "qb/NumberText.h"
#include "qb/ReportText.h"

#include <gtest/gtest.h>

using namespace qb;

// A width is a minimum: nine digits in a field of eight come back whole, so the line grows rather
// than losing a digit. The @ picture aligns right, so "42" gets six spaces before it.
TEST(ReportText, FieldsPadAndNeverCut) {
    EXPECT_EQ(LeftField("ABC", 8), "ABC     ");
    EXPECT_EQ(LeftField("", 8), "        ");
    EXPECT_EQ(LeftField("TOOLONGID", 8), "TOOLONGID");
    EXPECT_EQ(RightField("1.00", 6), "  1.00");
    EXPECT_EQ(RightField("123456789", 8), "123456789");
    EXPECT_EQ(Rule(5), "-----");
    EXPECT_EQ(TextPicture("42", "@@@@@@@@"), "      42");
    EXPECT_EQ(TextPicture("123456789", "@@@@@@@@"), "123456789");
}

TEST(ReportText, NumberPictures) {
    struct Case {
        double value;
        const char* picture;
        const char* text;
    };
    // A comma in the picture switches on grouping by thousands wherever it stands: "###,#####0.00"
    // still gives 1,234,567.89. The number of # signs sets no limit either. A 0 forces a digit and
    // a # does not, so 0.5 in "##.00" is ".50" and 0 in "##,###" is empty.
    const Case cases[] = {
        {0, "####,###0.00", "0.00"},
        {-12345.67, "####,###0.00", "-12,345.67"},
        {1234567.891, "###,#####0.00", "1,234,567.89"},
        {1234.5, "#####,###0.00", "1,234.50"},
        {0.456, "###,###0.00", "0.46"},
        {0, "######0.00", "0.00"},
        {-1234567.891, "######0.00", "-1234567.89"},
        {98765432.1, "######0.00", "98765432.10"},
        {3.14159, "#0.00", "3.14"},
        {-0.5, "#0.00", "-0.50"},
        {7, "##0.00", "7.00"},
        {12345.6, "##,###0.00", "12,345.60"},
        {0.5, "##.00", ".50"},
        {12.345678, "##.00", "12.35"},
        {0, "##,###", ""},
        {1500, "##,###", "1,500"},
        {-2500000, "##,###", "-2,500,000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatPicture(c.value, c.picture), c.text) << c.value << " " << c.picture;
}

// Here the leading zero always stays, as in "0.25", and zero is shown as "0", unlike with a
// picture made of # signs only.
TEST(ReportText, NumberFormatWithDecimals) {
    EXPECT_EQ(FormatNumber(1000, 0), "1,000");
    EXPECT_EQ(FormatNumber(1234.4, 0), "1,234");
    EXPECT_EQ(FormatNumber(12.5, 4), "12.5000");
    EXPECT_EQ(FormatNumber(0.25, 2), "0.25");
    EXPECT_EQ(FormatNumber(-1234567.891, 2), "-1,234,567.89");
    EXPECT_EQ(FormatNumber(0, 0), "0");
}

// Exact amounts round their decimal digits half away from zero in every
// picture the reports use, where a double such as 1.005 falls below the half.
TEST(ReportText, CurrencyPicturesRoundTheExactHalf) {
    struct Case {
        // Held as text and parsed, so that the amount never passes through a double.
        const char* amount;
        const char* picture;
        const char* text;
    };
    // Rounding comes before the sign, the grouping and the empty case are settled: -0.004 becomes
    // "0.00" without a minus, 999.995 carries into "1,000.00" and gains a separator, and 0.4 in
    // "##,###" rounds to nothing. The last two amounts are the largest and smallest signed 64-bit
    // integers with four decimal places, where careless rounding or negation would overflow.
    const Case cases[] = {
        {"1.005", "#0.00", "1.01"},
        {"-1.005", "#0.00", "-1.01"},
        {"1.0049", "#0.00", "1.00"},
        {"-0.004", "#0.00", "0.00"},
        {"2.675", "0.00", "2.68"},
        {"-0.125", "0.00", "-0.13"},
        {"7.995", "##0.00", "8.00"},
        {"-1234567.005", "######0.00", "-1234567.01"},
        {"12345.675", "####,###0.00", "12,345.68"},
        {"-12345.675", "####,###0.00", "-12,345.68"},
        {"0.455", "###,###0.00", "0.46"},
        {"1234567.895", "###,#####0.00", "1,234,567.90"},
        {"999.995", "#####,###0.00", "1,000.00"},
        {"12345.605", "##,###0.00", "12,345.61"},
        {"0.505", "##.00", ".51"},
        {"0.995", "##.00", "1.00"},
        {"-0.505", "##.00", "-.51"},
        {"1234567.885", "###,##0.00", "1,234,567.89"},
        {"0.5", "###,##0.0000", "0.5000"},
        {"-1234.5678", "###,##0.0000", "-1,234.5678"},
        {"2499.5", "###,###0", "2,500"},
        {"-2.5", "########0", "-3"},
        {"1499.4999", "##,###", "1,499"},
        {"0.4", "##,###", ""},
        {"922337203685477.5807", "###,###0.00", "922,337,203,685,477.58"},
        {"-922337203685477.5808", "######0.00", "-922337203685477.58"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatPicture(Currency::parse(c.amount), c.picture), c.text)
            << c.amount << " " << c.picture;
}

TEST(ReportText, CurrencyNumberFormatWithDecimals) {
    struct Case {
        const char* amount;
        int decimals;
        const char* text;
    };
    // Five decimals go beyond the four digits these amounts have, so a zero is added: -0.0001
    // becomes "-0.00010".
    const Case cases[] = {
        {"12345.6", 0, "12,346"},
        {"-2500.5", 0, "-2,501"},
        {"1.005", 2, "1.01"},
        {"-1.005", 2, "-1.01"},
        {"0.25", 2, "0.25"},
        {"-1234567.891", 2, "-1,234,567.89"},
        {"12.5", 4, "12.5000"},
        {"0.0001", 4, "0.0001"},
        {"-0.0001", 5, "-0.00010"},
        {"1234.5", 5, "1,234.50000"},
        {"0", 0, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatNumber(Currency::parse(c.amount), c.decimals), c.text)
            << c.amount << " " << c.decimals;
}

TEST(ReportText, DatePicturesAndForms) {
    // Month, day, minute and second have one digit each, so padding shows. MM is the month in the
    // date part but the minutes after HH, giving 07 and 05, and the hour 14 tells the 24-hour
    // clock from the 12-hour one.
    const QDateTime moment(QDate(2024, 7, 3), QTime(14, 5, 9));
    EXPECT_EQ(FormatDatePicture(moment, "MM/DD/YYYY"), "07/03/2024");
    EXPECT_EQ(FormatDatePicture(moment, "MM/DD/YY"), "07/03/24");
    EXPECT_EQ(FormatDatePicture(moment, "MM/DD/YY HH:MM:SS"), "07/03/24 14:05:09");
    EXPECT_EQ(FormatDatePicture(QDateTime(QDate(2009, 12, 31), QTime(0, 0)), "MM/DD/YY"),
              "12/31/09");
    EXPECT_EQ(LongDateText(QDate(2024, 7, 1)), "Monday, July 1, 2024");
    // A time of midnight is left out of the general form altogether.
    EXPECT_EQ(GeneralDateText(QDateTime(QDate(2024, 7, 3), QTime(0, 0))), "7/3/2024");
    EXPECT_EQ(GeneralDateText(moment), "7/3/2024 2:05:09 PM");
}

// At most 15 significant digits are kept and trailing zeros dropped, without grouping: 10 / 3 ends
// after 14 decimals, and -1500 has no comma.
TEST(ReportText, GeneralNumberText) {
    EXPECT_EQ(GeneralNumberText(10.0 / 3), "3.33333333333333");
    EXPECT_EQ(GeneralNumberText(4.995), "4.995");
    EXPECT_EQ(GeneralNumberText(-1500), "-1500");
    EXPECT_EQ(GeneralNumberText(0), "0");
}

/*
 * Checks the rules for firm limits and for the audit search without a database, by comparing
 * results with tables of inputs. The firm half covers which texts count as a limit, how a line of
 * CSV is quoted and how a width is shared among columns. The audit half builds a query from a
 * filter and then searches a text for a word.
 */
#include "qb/AuditCalls.h"
#include "qb/AuditRules.h"
#include "qb/FirmRules.h"

#include <gtest/gtest.h>

using namespace qb;

TEST(FirmRules, LimitsCsvAndColumnWidths) {
    // 2147483647 is the largest signed 32-bit number, and one more is refused below. Null is
    // accepted in exactly this spelling, with blanks around it allowed.
    for (const char* good : {"0", "42", " 42 ", "007", "2147483647", "Null", " Null "})
        EXPECT_TRUE(firms::IsLimitText(good)) << good;
    // A limit is never below 0.
    for (const char* bad : {"", " ", "abc", "1.5", "1e3", "1,000", "2147483648", "-5", "+7", "-0",
                            "null", "NULL", "&H10", "4 2", "\xd9\xa3"})
        EXPECT_FALSE(firms::IsLimitText(QString::fromUtf8(bad))) << bad;
    EXPECT_EQ(firms::LimitValue(" 42 "), QVariant(42));
    EXPECT_TRUE(firms::LimitValue(" Null ").isNull());
    // Text that IsLimitText turns down makes the conversion throw, so callers need to check first
    // or catch.
    EXPECT_THROW(firms::LimitValue("1.5"), std::exception);

    // Values are joined by a comma and a blank, and the line ends in CR LF. A value with a comma,
    // a quote or a line break is put in quotes with its own quotes doubled; an empty value stays
    // unquoted.
    EXPECT_EQ(firms::CsvLine({"T1", "Null", "7000"}), "T1, Null, 7000\r\n");
    EXPECT_EQ(firms::CsvLine({"a,b", "say \"hi\"", "two\r\nlines", "cr\r", ""}),
              "\"a,b\", \"say \"\"hi\"\"\", \"two\r\nlines\", \"cr\r\", \r\n");
    EXPECT_EQ(firms::CsvLine({}), "\r\n");

    // The expected widths follow (width - 400) / columns, rounded: 8535 - 400 = 8135, and 8135 / 4
    // = 2033.75 gives 2034.
    EXPECT_EQ(firms::EqualColumnTwips(8535, 4), 2034);
    EXPECT_EQ(firms::EqualColumnTwips(6495, 3), 2032);
    EXPECT_EQ(firms::EqualColumnTwips(1400, 4), 250);
    EXPECT_EQ(firms::EqualColumnTwips(1500, 4), 275); // 275 exactly
    EXPECT_EQ(firms::EqualColumnTwips(1402, 4), 250); // 250.5: halves to even
    EXPECT_EQ(firms::EqualColumnTwips(1406, 4), 252); // 251.5: halves to even
    // No columns gives 0 instead of a division by zero.
    EXPECT_EQ(firms::EqualColumnTwips(1000, 0), 0);
}

TEST(AuditRules, QueryBindsEveryValueAndFindsWholeWords) {
    audit::Filter filter;
    filter.start = QDateTime(QDate(2026, 3, 1), QTime(0, 0));
    filter.end = QDateTime(QDate(2026, 3, 1), QTime(23, 59, 59));
    filter.source = "ADM";
    filter.description = "O'Neil";
    const audit::Query query = audit::BuildQuery(filter);
    EXPECT_FALSE(query.text.contains("O'Neil"));
    EXPECT_FALSE(query.text.contains("ADM"));
    // Start, end, source and description each bind one value; the parts of the filter left unset
    // add none.
    EXPECT_EQ(query.values.size(), 4);
    // The end 23:59:59 is bound as the midnight that follows it.
    EXPECT_EQ(query.values[1].toDateTime(), QDateTime(QDate(2026, 3, 2), QTime(0, 0)));
    // The percent signs let the text match anywhere in the description. Its apostrophe stays
    // single because the value is bound and not written into the query.
    EXPECT_EQ(query.values[3].toString(), "%O'Neil%");

    using audit::FindMode;
    struct Case {
        const char* text;
        const char* what;
        qsizetype from;
        FindMode mode;
        qsizetype at;
    };
    // WholeWord ignores case and skips "trader" at 2 to find "trade" at 9. MatchCase does find
    // "trade" inside "trader". An underscore belongs to a word and a colon does not, and an empty
    // search text finds nothing.
    const Case cases[] = {
        {"a trader trade", "trade", 0, FindMode::WholeWord, 9},
        {"a Trade", "trade", 0, FindMode::WholeWord, 2},
        {"a Trade", "trade", 0, FindMode::MatchCase, -1},
        {"a trader", "trade", 0, FindMode::MatchCase, 2},
        {"trade trade", "trade", 1, FindMode::WholeWord, 6},
        {"O'Neil:", "O'Neil", 0, FindMode::WholeWord, 0},
        {"x_trade", "trade", 0, FindMode::WholeWord, -1},
        {"anything", "", 0, FindMode::WholeWord, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(audit::FindInText(c.text, c.what, c.from, c.mode), c.at)
            << c.text << " / " << c.what;
}

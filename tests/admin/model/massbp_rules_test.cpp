/*
 * Checks how text pasted as lines of trader id, TAB and buying power becomes one mass update,
 * without a database or a window. The first test takes the steps singly: validating a balance,
 * splitting the text, parsing a line and wording the errors. The second runs them together through
 * ReadPastedUpdate, with a lambda in place of the trader lookup, and tells refusals from failures.
 */
#include "qb/MassBPRules.h"

#include <gtest/gtest.h>

using namespace qb::massbp;

TEST(MassBPRules, BalancesLinesAndTexts) {
    // Commas are optional, but where used they must part off groups of exactly three digits. A
    // decimal point needs digits on both sides, so ".5" and "5." are refused below.
    for (const char* good : {"1,000,000", "5000", "0", "12,345.5", "1000.25", "007"})
        EXPECT_TRUE(IsValidBalance(good)) << good;
    for (const char* bad : {"-5", "5 000", "100\tx", "1e5", "\xef\xbc\x95", "", "1.2.3", ",.", ".5",
                            "5.", "1,00", "1,0000", ",100", "100,", "+5", "1..2", "5\n"})
        EXPECT_FALSE(IsValidBalance(QString::fromUtf8(bad))) << bad;

    // Both kinds of line break split the text, and two lines give the same three parts with or
    // without a final break. Empty text gives no parts at all.
    EXPECT_EQ(SplitPasted("a\t1\r\nb\t2\r\n"), QStringList({"a\t1", "b\t2", ""}));
    EXPECT_EQ(SplitPasted("a\t1\nb\t2"), QStringList({"a\t1", "b\t2", ""}));
    EXPECT_EQ(SplitPasted("a\t1\r\n "), QStringList({"a\t1", " "}));
    EXPECT_TRUE(SplitPasted("").isEmpty());

    // The line is split at its first TAB and both halves are trimmed. A second TAB stays in the
    // amount, which the balance check then refuses.
    const PastedLine line = ParseLine(" abc \t 2,500 \tx");
    EXPECT_TRUE(line.hasTab);
    EXPECT_EQ(line.id, "abc");
    EXPECT_EQ(line.amount, "2,500 \tx");
    EXPECT_FALSE(ParseLine("abc 500").hasTab);

    EXPECT_EQ(TraderNotFoundText(3, "ZZZ"), "Trader Not Found!\r\nLine: 3\r\nData: ZZZ");
    EXPECT_EQ(InvalidBalanceText(1, "5 000"), "Invalid balance!\r\nLine: 1\r\nData: 5 000");
}

TEST(MassBPRules, PastedLinesAreCheckedInOrderBeforeAnythingIsAsked) {
    // "A|B" stands for an id the database holds that the servers could not be told.
    const auto isTrader = [](const QString& id) {
        // Knows ids in capitals alone, so the "abc" pasted below passes only if it is capitalised
        // before the lookup.
        return id == "ABC" || id == "DEF" || id == "A|B";
    };
    const auto read = [&](const QString& pasted) {
        return ReadPastedUpdate(SplitPasted(pasted), isTrader);
    };

    const auto update = read("abc\t1,500.25\r\nDEF\t7\r\n");
    ASSERT_TRUE(update.isDone());
    EXPECT_EQ(update.value().traderIds, "ABC,DEF");
    // The thousands comma has to go because commas separate the amounts: 1,500.25 becomes 1500.25.
    // The pairs keep the amount as it was typed.
    EXPECT_EQ(update.value().amounts, "1500.25,7");
    EXPECT_EQ(update.value().pairs.first(), (QPair<QString, QString>{"ABC", "1,500.25"}));

    // The last input is too long by one: 2999 digits, a comma and one more digit make 3001
    // characters against a limit of 3000.
    const struct {
        QString pasted;
        QString text;
        int style;
        QString title;
        int field;
    } refusals[] = {
        {"", "Nothing was updated: there is no line of a trader id, a TAB and a buying power.",
         qb::vbExclamation, "", NoPastedField},
        // A later line's fault is found only after the lines before it pass.
        {"ABC\t5\r\nzzz\t-1\r\n", "Trader Not Found!\r\nLine: 2\r\nData: ZZZ", qb::vbCritical,
         "Error", PastedLines},
        {"ABC\t5 000\r\nzzz\t1\r\n", "Invalid balance!\r\nLine: 1\r\nData: 5 000", qb::vbCritical,
         "Error", PastedLines},
        {"ABC\t5\r\na|b\t1\r\n",
         "Line 2: The trader id cannot contain \"|\": it separates the fields of a message.",
         qb::vbCritical, "Error", PastedLines},
        {QString("ABC\t") + QString(2999, '1') + "\r\nDEF\t1\r\n",
         "Too many lines for one update: the trader ids and the buying powers may each take at "
         "most 3000 characters. Please update them in parts.",
         qb::vbCritical, "Error", NoPastedField},
    };
    for (const auto& r : refusals) {
        const auto refused = read(r.pasted);
        // The input is cut to 20 characters in the message, since one of them runs to about three
        // thousand.
        ASSERT_TRUE(refused.isRefused()) << r.pasted.left(20).toStdString();
        EXPECT_EQ(refused.refusal().text, r.text);
        EXPECT_EQ(refused.refusal().style, r.style);
        EXPECT_EQ(refused.refusal().title, r.title);
        EXPECT_EQ(refused.refusal().field, r.field);
    }

    // A missing TAB and a trader given twice (in any letter case) are errors.
    const auto noTab = read("ABC\t5\r\nDEF 6\r\nzzz\t1\r\n");
    ASSERT_TRUE(noTab.isFailed());
    EXPECT_EQ(noTab.failure().number, 5);
    EXPECT_EQ(noTab.failure().description,
              "Line 2 holds no TAB between the trader id and the buying power");
    // abc equals ABC once capitalised, so the second line repeats the trader.
    const auto twice = read("ABC\t5\r\nabc\t6\r\n");
    ASSERT_TRUE(twice.isFailed());
    EXPECT_EQ(twice.failure().number, 457);
}

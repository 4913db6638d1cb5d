#include "qb/MassBPRules.h"

#include <gtest/gtest.h>

using namespace qb::massbp;

TEST(MassBPRules, BalancesLinesAndTexts) {
    for (const char* good : {"1,000,000", "5000", "0", "12,345.5", "1000.25", "007"})
        EXPECT_TRUE(IsValidBalance(good)) << good;
    for (const char* bad : {"-5", "5 000", "100\tx", "1e5", "\xef\xbc\x95", "", "1.2.3", ",.", ".5",
                            "5.", "1,00", "1,0000", ",100", "100,", "+5", "1..2", "5\n"})
        EXPECT_FALSE(IsValidBalance(QString::fromUtf8(bad))) << bad;

    EXPECT_EQ(SplitPasted("a\t1\r\nb\t2\r\n"), QStringList({"a\t1", "b\t2", ""}));
    EXPECT_EQ(SplitPasted("a\t1\nb\t2"), QStringList({"a\t1", "b\t2", ""}));
    EXPECT_EQ(SplitPasted("a\t1\r\n "), QStringList({"a\t1", " "}));
    EXPECT_TRUE(SplitPasted("").isEmpty());

    const PastedLine line = ParseLine(" abc \t 2,500 \tx");
    EXPECT_TRUE(line.hasTab);
    EXPECT_EQ(line.id, "abc");
    EXPECT_EQ(line.amount, "2,500 \tx");
    EXPECT_FALSE(ParseLine("abc 500").hasTab);

    EXPECT_EQ(TraderNotFoundText(3, "ZZZ"), "Trader Not Found!\r\nLine: 3\r\nData: ZZZ");
    EXPECT_EQ(InvalidBalanceText(1, "5 000"), "Invalid balance!\r\nLine: 1\r\nData: 5 000");
}

/*
 * Compares the two margin call listings with their full expected text, so label padding, blank
 * lines and CRLF line ends all count. Calls keep the order they were given in, each block ends
 * with an empty line, and an empty list gives a sentence instead.
 */
#include "qb/MarginCallText.h"

#include <gtest/gtest.h>

using namespace qb::margin;

TEST(MarginCallText, EquityBlocksInOrder) {
    const QDate d(2026, 3, 7);
    // Blanks around the branch, type and description are dropped, so " NY1 " prints as NY1.
    const QString text = EquityCallsText(
        {{" NY1 ", " FED ", "2500", d, " Reg T call "}, {"CH1", "HOUSE", "3250.75", d, "House"}});
    EXPECT_EQ(text, "BRANCH - NY1\r\nTYPE       - FED\r\nAMOUNT - 2500\r\nDATE       - "
                    "03/07/2026\r\nDESCR    - Reg T call\r\n\r\n"
                    "BRANCH - CH1\r\nTYPE       - HOUSE\r\nAMOUNT - 3250.75\r\nDATE       - "
                    "03/07/2026\r\nDESCR    - House\r\n\r\n");
}

// The amount's half cent goes up: a double 2.675 fell below it to 2.67.
TEST(MarginCallText, FuturesWithTwoDecimalsAndShortDate) {
    using qb::Currency;
    // 1234.5 gains a thousands separator and a second decimal, and -0.5 keeps its leading zero.
    const QString text =
        FuturesCallsText({{"F-10001", Currency::parse("1234.5"), QDate(2026, 3, 7)},
                          {"F-2", Currency::parse("-0.5"), QDate(2026, 11, 21)},
                          {"F-3", Currency::parse("2.675"), QDate(2026, 11, 21)}});
    EXPECT_EQ(text, "Account #: F-10001\r\nAmount: 1,234.50\r\nDate: 3/7/2026\r\n\r\n"
                    "Account #: F-2\r\nAmount: -0.50\r\nDate: 11/21/2026\r\n\r\n"
                    "Account #: F-3\r\nAmount: 2.68\r\nDate: 11/21/2026\r\n\r\n");
}

TEST(MarginCallText, NoCalls) {
    EXPECT_EQ(EquityCallsText({}), "No outstanding margin calls");
    EXPECT_EQ(FuturesCallsText({}), "No outstanding future margin calls");
}

/*
 * Checks what the P&L window sends to its stored procedure and how it lays out the answer as text.
 * Each test puts the shared criteria and the data in place before it constructs the window, then
 * compares the window's text or finds that no report box is shown.
 */
#include "TextReportFixture.h"
#include "qb/frmPNL.h"
#include "qbtest/TestSession.h"

using namespace qb;

class PnlTest : public TextReportTest {
protected:
    // The procedure answers with what it received, as its symbol column.
    void echoArguments() {
        // The coalesce calls are needed because concat_ws skips nulls, which would shift the later
        // fields. The dot after the trader makes a trailing space visible, and the third decimal
        // of the amount shows the rounding to two.
        db().exec("create or replace function UAD_GetSymbolPNL_V2(p_symbol varchar(35), "
                  "p_trader varchar(8), p_start timestamp, p_end timestamp, p_shares integer) "
                  "returns table (posSymbol varchar(35), PNL numeric) language sql as $$ "
                  "select concat_ws('|', coalesce(p_symbol, 'null'), coalesce(p_trader, 'null') "
                  "|| '.', p_start::date, p_end::date, coalesce(p_shares::text, 'null')), "
                  "-1234567.891::numeric $$");
    }
};

TEST_F(PnlTest, ArgumentsWithTheirNulls) {
    echoArguments();
    struct Case {
        const char* symbol;
        const char* trader;
        const char* quantity;
        const char* sent;
    };
    // An empty symbol or trader is sent as null, and so is a quantity that is empty, blank or "0".
    // The quantity " 200" arrives as 200, but the trader "ALICE " keeps its trailing space.
    const Case cases[] = {
        {"", "ALICE", "", "null|ALICE.|2024-07-01|2024-07-10|null"},
        {"XYZ", "ALICE", "0", "XYZ|ALICE.|2024-07-01|2024-07-10|null"},
        {"XYZ", "ALICE ", " 200", "XYZ|ALICE .|2024-07-01|2024-07-10|200"},
        {"", "", "  ", "null|null.|2024-07-01|2024-07-10|null"},
    };
    for (const Case& c : cases) {
        criteria(c.trader, QDate(2024, 7, 1), today());
        CriteriaStandIn::current().txtSymbol = c.symbol;
        CriteriaStandIn::current().txtQuantity = c.quantity;
        frmPNL window(qbtest::TestSession());
        const QString line = QString(c.trader).leftJustified(8) + c.sent + "  -1234567.89\r\n";
        EXPECT_EQ(text(window), line + QString(26, '-') + "\r\n" + QString(16, ' ') + "-1234567.89")
            << c.sent;
    }
}

// ABC gains 100 * (10.50 - 10.00) = 50, and the short LONGSYM loses 200 * (21.25 - 20.00) = 250,
// which makes -200. OPEN was never closed and is not listed; BOB's trades belong to another
// trader. LONGSYM has seven characters in a six-character column and pushes its amount one place
// to the right.
TEST_F(PnlTest, RealisedPnlPerSymbolAndTotal) {
    db().exec("insert into tblExecutions (Executor, Shares, Price, TraderID, Symbol, Action, "
              "ExecTime) values "
              "(1, 100, 10.00, 'ALICE', 'ABC', 'B', '2024-07-09 10:00'), "
              "(1, 100, 10.50, 'ALICE', 'ABC', 'S', '2024-07-09 11:00'), "
              "(1, 200, 20.00, 'ALICE', 'LONGSYM', 'T', '2024-07-09 10:00'), "
              "(1, 200, 21.25, 'ALICE', 'LONGSYM', 'C', '2024-07-09 12:00'), "
              "(1, 100, 5.00, 'ALICE', 'OPEN', 'B', '2024-07-09 10:00'), "
              "(1, 100, 9.00, 'BOB', 'ABC', 'B', '2024-07-09 10:00'), "
              "(1, 100, 9.50, 'BOB', 'ABC', 'S', '2024-07-09 10:30')");
    criteria("ALICE", daysBack(1), daysBack(1));
    frmPNL window(qbtest::TestSession());
    EXPECT_TRUE(boxShown(window));
    EXPECT_EQ(text(window), "ALICE   ABC          50.00\r\n"
                            "ALICE   LONGSYM     -250.00\r\n" +
                                QString(26, '-') + "\r\n" + QString(16, ' ') + "   -200.00");
}

TEST_F(PnlTest, NoRowsGiveTheRuleAndAZeroTotal) {
    criteria("ALICE", today(), today());
    frmPNL window(qbtest::TestSession());
    EXPECT_EQ(text(window), QString(26, '-') + "\r\n" + QString(22, ' ') + "0.00");
}

// The leading digits do not count: "12a" is refused as a whole, with one box and no report.
TEST_F(PnlTest, AQuantityThatIsNoNumberStopsTheLoad) {
    criteria("ALICE", today(), today());
    CriteriaStandIn::current().txtQuantity = "12a";
    dialogs.answer();
    frmPNL window(qbtest::TestSession());
    EXPECT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_FALSE(boxShown(window));
}

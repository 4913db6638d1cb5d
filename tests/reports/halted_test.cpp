/*
 * Checks the list of holders that frmHalted writes for one symbol, with positions and e-mail
 * addresses taken from the test database. The symbol has to be in the criteria before the window
 * is constructed. Two kinds of nothing are told apart: holders who are all left out give the
 * heading alone, while no holder at all gives an empty box.
 */
#include "TextReportFixture.h"
#include "qb/frmHalted.h"
#include "qbtest/TestSession.h"

using namespace qb;

namespace {

// The rule is longer than the captions, 87 dashes under 61 characters.
const QString kHaltedHeading =
    "TraderID  Symbol      Shares      Principal            E-Mail\r\n" + QString(87, '-') + "\r\n";

} // namespace

class HaltedTest : public TextReportTest {
protected:
    void SetUp() override {
        TextReportTest::SetUp();
        // A fatal failure in the base SetUp returns only from that call, so it is checked before
        // the database is used.
        if (HasFatalFailure())
            return;
        db().exec("insert into tblTraderCompany (TraderID, Email) values "
                  "('ALICE', 'alice@example.com'), ('BOB', null)");
    }
    void position(const QString& trader, int quantity, double price) {
        db().exec("insert into tblOpenPositions (openTrader, openSymbol, quantity, price) values "
                  "(?, 'HALT', ?, ?)",
                  {trader, quantity, price});
    }
};

TEST_F(HaltedTest, HoldersOfTheAdministratorsTraders) {
    // Principal is shares times price, 1234 * 2.5 = 3085, and is written without the thousands
    // comma that the shares have. A negative quantity keeps its sign in both columns, and BOB's
    // null address leaves the last column blank.
    position("ALICE", 1234, 2.5);
    position("BOB", -200, 10);
    position("ZED", 500, 1);
    // Typed in lower case, yet it must find the positions stored under HALT.
    CriteriaStandIn::current().txtSymbol = "halt";
    frmHalted window(qbtest::TestSession());
    EXPECT_TRUE(boxShown(window));
    EXPECT_EQ(text(window), kHaltedHeading +
                                "ALICE     HALT        1,234       3085                 "
                                "alice@example.com\r\n"
                                "BOB       HALT        -200        -2000                \r\n");
    EXPECT_EQ(window.windowTitle(), "Halted Shares");
    EXPECT_EQ(QString(window.cmdPrint->text()).remove('&'), "Print");
}

// The price stands in the SQL text because position() takes it as a double. The exact product is 3
// * 123456789012.3456 = 370370367037.0368.
TEST_F(HaltedTest, ThePrincipalIsTheExactProductOfSharesAndPrice) {
    // As a binary fraction it was shown to 15 digits: 370370367037.037.
    db().exec("insert into tblOpenPositions (openTrader, openSymbol, quantity, price) values "
              "('ALICE', 'HALT', 3, 123456789012.3456)");
    CriteriaStandIn::current().txtSymbol = "HALT";
    frmHalted window(qbtest::TestSession());
    EXPECT_EQ(text(window), kHaltedHeading +
                                "ALICE     HALT        3           370370367037.0368    "
                                "alice@example.com\r\n");
}

TEST_F(HaltedTest, OnlyOtherOfficesGiveTheHeadingAlone) {
    position("ZED", 500, 1);
    CriteriaStandIn::current().txtSymbol = "HALT";
    frmHalted window(qbtest::TestSession());
    EXPECT_EQ(text(window), kHaltedHeading);
}

TEST_F(HaltedTest, NobodyHoldingGivesAnEmptyBox) {
    CriteriaStandIn::current().txtSymbol = "HALT";
    frmHalted window(qbtest::TestSession());
    EXPECT_TRUE(boxShown(window));
    EXPECT_EQ(text(window), "");
}

TEST_F(HaltedTest, ANullTraderStopsTheLoad) {
    db().exec("create or replace function usp_UADFirmOpenPosition_V2(p_symbol varchar(35)) "
              "returns table (TraderID varchar(8), Symbol varchar(35), Shares integer, "
              "Principal qb_money, Email varchar(100)) language sql as $$ "
              "select null::varchar, 'HALT'::varchar, 1, 1::qb_money, null::varchar $$");
    CriteriaStandIn::current().txtSymbol = "HALT";
    // The answer has to be ready before the window starts its load, which ends in an error box.
    dialogs.answer();
    frmHalted window(qbtest::TestSession());
    EXPECT_TRUE(qbtest::WaitForOperations());
    EXPECT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_FALSE(boxShown(window));
}

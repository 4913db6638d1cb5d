/*
 * Checks the text frmGross writes into its box, character by character, from commission rows in
 * the test database. Each test puts its rows or a replacement procedure in place and sets the
 * criteria before it constructs the window; reading the box then gives the text to compare. With
 * no day rows the box is empty, without even the heading.
 */
#include "TextReportFixture.h"
#include "qb/frmGross.h"
#include "qbtest/TestSession.h"

using namespace qb;

namespace {

// The captions are 69 characters long, as is the dashed rule, which is used again below the day
// lines.
const QString kGrossHeading =
    "Trader  Date     Quantity           PNL           MPNL    Ticket Avg.\r\n" + QString(69, '-') +
    "\r\n";

} // namespace

class GrossTest : public TextReportTest {
protected:
    void commission(const QString& trader, const QString& day, int quantity, double pnl,
                    double mpnl) {
        db().exec("insert into tblCommissionCalc (traderID, commDate, execQuantity, PNL, MPNL) "
                  "values (?, ?, ?, ?, ?)",
                  {trader, day, quantity, pnl, mpnl});
    }
};

TEST_F(GrossTest, HeadingDayLinesAndTotals) {
    // Ticket Avg. is the PNL per thousand of quantity: 1234.5 * 1000 / 2000 = 617.25. The totals
    // line works it out from the sums, -11111.17 * 1000 / 123458789 = -0.09, and does not average
    // the lines above.
    commission("ALICE", "2024-07-08", 2000, 1234.5, -50);
    commission("ALICE", "2024-07-09", 123456789, -12345.67, 1234567.25);
    // Must stay out of the result: with it the total quantity would be 123458799.
    commission("BOB", "2024-07-09", 10, 1, 1);
    // The leading blank must not keep ALICE's rows from being found.
    criteria(" ALICE", daysBack(2), daysBack(1));
    frmGross window(qbtest::TestSession());
    EXPECT_TRUE(boxShown(window));
    EXPECT_EQ(text(window),
              kGrossHeading +
                  "ALICE   07/08/24     2000      1,234.50         -50.00       617.25\r\n"
                  "ALICE   07/09/24 123456789    -12,345.67   1,234,567.25        -0.10\r\n" +
                  QString(69, '-') + "\r\n" +
                  "                 123458789    -11,111.17   1,234,517.25        -0.09\r\n");
}

// Half cents round away from zero as the amounts are stored: read through a
// double, 2.675 showed as 2.67 and -1.005 as -1.00.
TEST_F(GrossTest, HalfCentsRoundAwayFromZero) {
    commission("ALICE", "2024-07-09", 1000, 2.675, -1.005);
    criteria("ALICE", daysBack(1), daysBack(1));
    frmGross window(qbtest::TestSession());
    EXPECT_EQ(text(window),
              kGrossHeading +
                  "ALICE   07/09/24     1000          2.68          -1.01         2.68\r\n" +
                  QString(69, '-') + "\r\n" +
                  "                     1000          2.68          -1.01         2.68\r\n");
}

TEST_F(GrossTest, NoDayRowsGiveAnEmptyBox) {
    criteria("ALICE", daysBack(2), daysBack(1));
    frmGross window(qbtest::TestSession());
    EXPECT_TRUE(boxShown(window));
    EXPECT_EQ(text(window), "");
}

TEST_F(GrossTest, AnEmptyTotalsSetGivesNoTotalsLine) {
    // Stands in for the real procedure to give one day row and a totals cursor without rows. The
    // closing rule is still written, with nothing after it.
    db().exec("create or replace function USP_UAD_GetTraderGrossPNL(TraderID varchar(8), "
              "startDate timestamp, endDate timestamp, out return_value integer, "
              "out days refcursor, out totals refcursor) language plpgsql as $$ begin "
              "open days for select 'EIGHTCHR'::varchar as traderID, startDate as commDate, "
              "5 as execQuantity, 0.5::float8 as PNL, 0::float8 as MPNL, 0::float8 as ticketAvg; "
              "open totals for select 1 as quantity where false; return_value := 0; end $$");
    criteria("EIGHTCHR", QDate(2024, 7, 3), today());
    frmGross window(qbtest::TestSession());
    EXPECT_EQ(text(window), kGrossHeading +
                                "EIGHTCHR07/03/24        5          0.50           0.00         "
                                "0.00\r\n" +
                                QString(69, '-') + "\r\n");
}

TEST_F(GrossTest, AnEightCharacterIdReachesTheProcedureWhole) {
    commission("ALICEXYZ", "2024-07-09", 100, 1, 1);
    // Shares its first six characters with ALICEXYZ, so an id cut to six would bring up this row
    // of 900 instead.
    commission("ALICEX", "2024-07-09", 900, 9, 9);
    criteria("ALICEXYZ", daysBack(1), daysBack(1));
    frmGross window(qbtest::TestSession());
    EXPECT_TRUE(text(window).contains("ALICEXYZ07/09/24      100"));
    EXPECT_FALSE(text(window).contains("ALICEX  "));
}

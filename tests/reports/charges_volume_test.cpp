// The futures charges and the ECN volume lists.
#include "ListReportsFixture.h"
#include "qb/SharedLists.h"
#include "qb/frmECNVolume.h"
#include "qb/frmFutCharges.h"
#include "qbtest/SharedLists.h"
#include "qbtest/TestSession.h"

using namespace qb;

namespace {

// Pads to the width and adds two blanks, so "Date" at 20 takes 22 characters. Text longer than the
// width is not cut and still gets its two blanks.
QString field(const QString& text, int width) {
    return text + QString(qMax(0, width - int(text.size())) + 2, ' ');
}

// Gives no line end, so a caller can append a column of another width before the "\r\n".
QString line(const QStringList& cells, int width = 20) {
    QString out;
    for (const QString& cell : cells)
        out += field(cell, width);
    return out;
}

const QStringList kChargeCaptions{"Date",       "Trader",  "Rate",          "Quantity",
                                  "Commission", "NFA Fee", "Total Charges", "MPNL"};

} // namespace

class FutChargesTest : public ListReportsTest {
protected:
    // The MPNL comes as text and goes into the SQL as written. As a double it would pass through
    // QString::number, whose default six significant digits would turn 12345678901234.5 into
    // 1.23457e+13.
    void charge(const QString& day, const QString& trader, double rate, int quantity,
                double commission, double fee, const QString& mpnl) {
        historic("insert into tblFutCharges (TradeDate, TraderId, Product, rate, Quantity, "
                 "Commission, NFAFee, MPNL) values ('" +
                 day + "', '" + trader + "', 'ES', " + QString::number(rate) + ", " +
                 QString::number(quantity) + ", " + QString::number(commission) + ", " +
                 QString::number(fee) + ", " + mpnl + ")");
    }
};

// Rows of one day and rate add up to one line: 1000 + 500 shares give 1,500, commission 1 + 2
// gives 3.00, fees 0.5 + 0.25 give 0.75, and the total is 3.75.
TEST_F(FutChargesTest, ChargesPerDayOfTheWholeTraderIdWithGrowingWidths) {
    charge("2024-07-08", "LONGTRAD", 0.85, 1000, 1, 0.5, "0");
    charge("2024-07-08", "LONGTRAD", 0.85, 500, 2, 0.25, "12345678901234.5");
    charge("2024-07-09", "LONGTRAD", 0.85, 1, 3, 0, "-0.25");
    charge("2024-07-09", "LONGTR", 0.85, 1, 3, 0, "0");   // another trader's id, cut
    charge("2024-07-12", "LONGTRAD", 0.85, 1, 3, 0, "0"); // after the end day
    // SetUp loaded the traders before this one existed, so the list is loaded again before the
    // window opens.
    db().exec("insert into tblUser (TraderID, AccountCode) values ('LONGTRAD', 'NYC01')");
    qbtest::LoadLists(qbtest::TestSession(), {qbtest::List::Traders});
    criteria("LONGTRAD", daysBack(2), daysBack(1));
    auto window = open<frmFutCharges>();
    // At 21 characters this amount is one longer than the usual width of 20. The MPNL column grows
    // to 21 in the header and in both rows, while the other seven columns stay at 20.
    const QString mpnl = "12,345,678,901,234.50";
    auto row = [&](const QStringList& cells) {
        return line(cells.mid(0, 7)) + field(cells[7], int(mpnl.size())) + "\r\n";
    };
    const QString header = line(kChargeCaptions.mid(0, 7)) + field("MPNL", int(mpnl.size()));
    EXPECT_EQ(press(window->cmdCopy),
              heading(header) +
                  row({"7/8/2024", "LONGTRAD", "0.85", "1,500", "3.00", "0.75", "3.75", mpnl}) +
                  row({"7/9/2024", "LONGTRAD", "0.85", "1", "3.00", "0.00", "3.00", "-0.25"}));
    EXPECT_EQ(window->windowTitle(), "Futures Charges");
}

TEST_F(FutChargesTest, OtherOfficesSkippedAndANullStopsTheLoadKeepingTheRowsSoFar) {
    // The replacement ignores its arguments and returns the rows in a fixed order: ZED, whose
    // office is not visible, then a complete ALICE row, then one with a NULL rate. The order
    // matters, as the complete row has to be listed before the NULL ends the load.
    historic("create or replace function usp_GetFutCommissions(TraderID varchar(8), startDate "
             "timestamp, endDate timestamp) returns setof FutChargeRow language sql as $$ "
             "select * from (values (date '2024-07-10', 'ZED', 1.0, 5::bigint, 1.0, 1.0, 2.0, 0.0),"
             " (date '2024-07-10', 'ALICE', 0.5, 2, 3, 1, 4, 1),"
             " (date '2024-07-10', 'ALICE', null, 2, 3, 1, 4, 1)) v $$");
    criteria("ALICE", today(), today());
    // The box is expected before the window opens, because open() returns only after the load has
    // ended.
    dialogs.expect(errorBoxText(94, "Invalid use of Null"));
    auto window = open<frmFutCharges>();
    EXPECT_EQ(press(window->cmdCopy),
              heading(line(kChargeCaptions)) +
                  line({"7/10/2024", "ALICE", "0.50", "2", "3.00", "1.00", "4.00", "1.00"}) +
                  "\r\n");
}

TEST_F(FutChargesTest, NoRowsGiveWidthsOfTwenty) {
    criteria("ALICE", today(), today());
    auto window = open<frmFutCharges>();
    // Eight columns of 20 + 2 characters make 176. The header and its dash line are both that
    // long, and each ends in a two-character line break: 2 * 176 + 4 = 356.
    EXPECT_EQ(press(window->cmdCopy).size(), 2 * 176 + 4);
}

class ECNVolumeTest : public ListReportsTest {
protected:
    void execution(const QString& trader, int shares, const QString& market, const QString& liq,
                   const QString& when) {
        db().exec("insert into tblExecutions (Executor, Shares, Price, TraderID, Symbol, Action, "
                  "Market, Liquidity, ExecTime) values (1, ?, 10, ?, 'MSFT', 'B', ?, ?, ?)",
                  {shares, trader, market, liq, when});
    }
};

// The range runs from 07/09 9:30:00 AM to 07/10 4:00:00 PM with both ends included. The executions
// one second outside it drop out, as does BOB's, which leaves 1200 + 300 = 1,500 for ISLD. The
// blanks around the trader's name must not stop the match.
TEST_F(ECNVolumeTest, TheTypedTimesBoundTheExecutionsAndEveryRowIsShown) {
    db().exec("insert into tblBillingMarkets (Market) values ('BATS')");
    execution("ALICE", 100, "ISLD", "A", "2024-07-09 09:29:59");
    execution("ALICE", 1200, "ISLD", "A", "2024-07-09 09:30:00");
    execution("ALICE", 300, "ISLD", "A", "2024-07-10 16:00:00");
    execution("ALICE", 40, "BATS", "R", "2024-07-10 12:00:00");
    execution("ALICE", 7, "ARCA", "R", "2024-07-10 16:00:01");
    execution("BOB", 5, "ISLD", "A", "2024-07-10 12:00:00");
    criteria(" ALICE ", daysBack(1), today());
    CriteriaStandIn::current().cmbStartTime = "9:30 AM";
    CriteriaStandIn::current().cmbEndTime = "4:00 PM";
    auto window = open<frmECNVolume>();
    // The columns take 16, 18, 9 and 16 characters, 59 together. "Liquidity" fills its nine
    // exactly, so the next caption follows without a blank.
    const QString header = "ECN             Charge Type       LiquidityQuantity        ";
    EXPECT_EQ(header.size(), 59);
    EXPECT_EQ(press(window->cmdCopy),
              heading(header) + "BATS            Billable          R        40              \r\n"
                                "ISLD            Add               A        1,500           \r\n");
    EXPECT_EQ(window->windowTitle(), "ECN Volume");
}

// Both cases end with unpadded captions: an early start that matches no execution, and a time that
// cannot be read, which also raises the type mismatch box. The futures list differs, as it keeps
// its widths of twenty without rows.
TEST_F(ECNVolumeTest, NoRowsOrAnUnreadableTimeLeaveTheWidthsUnset) {
    struct Case {
        const char* startTime;
        bool box;
    };
    for (const Case& c : {Case{"3:00 AM", false}, Case{"half past nine", true}}) {
        SCOPED_TRACE(c.startTime);
        criteria("ALICE", today(), today());
        CriteriaStandIn::current().cmbStartTime = c.startTime;
        CriteriaStandIn::current().cmbEndTime = "8:00 PM";
        if (c.box)
            dialogs.expect(errorBoxText(13, "Type mismatch"));
        auto window = open<frmECNVolume>();
        EXPECT_FALSE(window->load().isRunning());
        EXPECT_EQ(press(window->cmdCopy), heading("ECNCharge TypeLiquidityQuantity"));
    }
}

// The commission launchers fill the query slots that the commission report
// runs; the report reads them each time it queries.
#include "ReportsFixture.h"
#include "qbtest/TestSession.h"

#include <QCalendarWidget>
#include <QLineEdit>

using namespace qb;

namespace {

const QDate kDay1(2026, 3, 2);

class SlotsTest : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        // A fatal failure in the base SetUp() leaves only that function, so this one must check
        // for it before it touches the database.
        if (HasFatalFailure())
            return;
        // Each trader gets quantities 100, 200, 300 and 400 on four days from kDay1, so a result
        // shows whose days were read and how many.
        for (const char* trader : {"ALICE", "BOB"})
            for (int day = 0; day < 4; ++day)
                db().exec("insert into tblCommissionCalc (traderID, commDate, execQuantity) "
                          "values (?, ?, ?)",
                          {QString::fromLatin1(trader), kDay1.addDays(day), 100 * (day + 1)});
        grantAll();
        open();
    }

    void criteria(const char* trader, QDate from, QDate to) {
        window_->txtTrader->setText(trader);
        window_->startDate->setSelectedDate(from);
        window_->endDate->setSelectedDate(to);
    }
    // The cast is unchecked: the load at this index must be a commission report whose window still
    // exists.
    StandInCommission* commission(size_t load) {
        return static_cast<StandInCommission*>(loads().at(load).window.data());
    }
};

} // namespace

TEST_F(SlotsTest, AButtonLaunchGivesTheTradersDaysInclusiveOldestFirstWithTheirTotals) {
    criteria("ALICE", kDay1, kDay1.addDays(2));
    QList<QDate> rowDays;
    QVariant total;
    // What the modal report read at its load.
    auto watch = [&] {
        rowDays = loads().back().rowDays;
        total = loads().back().totalQuantity;
    };
    launch("cmdCommission");
    ASSERT_EQ(loads().size(), 1u);
    EXPECT_EQ(shows().back().modal, true);
    watch();
    EXPECT_EQ(rowDays, QList<QDate>({kDay1, kDay1.addDays(1), kDay1.addDays(2)}));
    // 100 + 200 + 300 = 600: the end day counts, and the fourth day's 400 stays out.
    EXPECT_EQ(total.toInt(), 600);

    flushDeletes(); // the closed report is gone
    // The start now lies after the end, so no day can match.
    criteria("ALICE", kDay1.addDays(2), kDay1);
    launch("cmdCommission");
    ASSERT_EQ(loads().size(), 2u);
    watch();
    EXPECT_TRUE(rowDays.isEmpty());
    EXPECT_FALSE(total.isValid()) << "one row of null totals";
}

TEST_F(SlotsTest, TheMenuFillsAllFiveSlotsAndTheButtonLeavesTheSecondRowsSlot) {
    criteria("BOB", kDay1, kDay1.addDays(3));
    launch("mnuCommissions");
    // Held by reference, so the checks after the second launch see what that launch wrote into the
    // same slots.
    const CommissionReportQueries& queries = CommissionQueries(qbtest::TestSession());
    for (const CommissionQuery* slot : {&queries.mSQL, &queries.mSQLTotal, &queries.mSQLECNFees,
                                        &queries.mSQLECNFeesTOTAL, &queries.mSQL2}) {
        EXPECT_EQ(slot->form(), CommissionQuery::Form::Procedure);
        EXPECT_EQ(slot->trader(), "BOB");
        EXPECT_EQ(slot->startDay(), kDay1);
        EXPECT_EQ(slot->endDay(), kDay1.addDays(3));
    }
    EXPECT_EQ(queries.mSQL2.statement(), "usp_UADCommissionReport");
    EXPECT_EQ(loads().at(0).rowDays.size(), 4);

    // Another trader and a shorter range, so a slot left from the menu launch can be told from a
    // refilled one.
    criteria("ALICE", kDay1, kDay1);
    launch("cmdCommission");
    for (const CommissionQuery* slot :
         {&queries.mSQL, &queries.mSQLTotal, &queries.mSQLECNFees, &queries.mSQLECNFeesTOTAL}) {
        EXPECT_EQ(slot->form(), CommissionQuery::Form::Table);
        EXPECT_EQ(slot->trader(), "ALICE");
    }
    // The button did not write this slot, so BOB's procedure from the menu launch must still be
    // there.
    EXPECT_EQ(queries.mSQL2.form(), CommissionQuery::Form::Procedure);
    EXPECT_EQ(queries.mSQL2.trader(), "BOB");
}

TEST_F(SlotsTest, AnOpenReportThatRunsAgainRunsTheLaterLaunchsQueries) {
    criteria("ALICE", kDay1, kDay1.addDays(1));
    launch("mnuCommissions");
    criteria("BOB", kDay1, kDay1.addDays(3));
    launch("mnuCommissions");
    ASSERT_EQ(loads().size(), 2u);
    // The first report is still open after the second launch; its own fields keep ALICE's two days
    // until it queries again.
    StandInCommission* first = commission(0);
    EXPECT_EQ(first->feeTrader, "ALICE");
    EXPECT_EQ(first->feeDays.size(), 2);

    // The report holds no copy of its criteria: the refresh reads the shared slots, which now
    // carry BOB's four days.
    first->Refresh();
    EXPECT_EQ(first->feeTrader, "BOB");
    EXPECT_EQ(first->feeDays.size(), 4);
}

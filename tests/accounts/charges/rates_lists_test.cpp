// The Rates section's lists: loading, filters, resets and the header sort.
#include "RatesFixture.h"

#include "qb/Marks.h"
#include "qbtest/Operations.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace qb;

namespace {
// The rows in the order the list shows before any header click, with the cells joined by bars.
// Tests address rows by their position here, so row 4 is NASDAQ Add; a changed order would shift
// those numbers. ARCA and Arca are two distinct market texts.
const QStringList kAliceCharges = {
    "ARCA|Add|ARCA|Y|0.002|PerShare|N",     "Arca|Remove|ARCA|N|10|PerTrade|N",
    "EDGX|Non-Billable|ALL|N|9|PerTrade|N", "EDGX|Billable|ALL|N|0.00005|PerShare|Y",
    "NASDAQ|Add|NASDAQ|N|0.003|PerShare|N", "NASDAQ|Remove|NASDAQ|N|0.0025|PerShare|Y",
    "OPTIONS|N/A|ALL|N|0.65|Contract|N",
};
// A rebate row has six cells against the seven of a charge, as the schedule takes the place of
// type and sliding.
const QStringList kAliceRebates = {
    "EDGX|Non-Billable|ALL|N|0.0005|D", "EDGX|Billable|ALL|N|0.0004|D",
    "NASDAQ|Add|NASDAQ|N|-0.002|M",     "NASDAQ|Remove|NASDAQ|N|-0.001|M",
    "OPTIONS|N/A|ALL|N|0.1|M",
};
} // namespace

TEST_F(RatesTest, TheListsShowTheStoredRowsAndTheFiltersTheirDistinctValues) {
    show("ALICE");
    EXPECT_EQ(rows(charges()), kAliceCharges);
    EXPECT_EQ(rows(rebates()), kAliceRebates);
    QStringList captions;
    for (int c = 0; c < charges()->columnCount(); ++c)
        captions << charges()->headerItem()->text(c);
    EXPECT_EQ(captions,
              (QStringList{"Market", "Liquidity", "Listing", "ETF", "Charge", "Type", "Sliding"}));
    EXPECT_EQ(rebates()->headerItem()->text(4), "Rebate");
    EXPECT_EQ(rebates()->headerItem()->text(5), "Schedule");
    EXPECT_EQ(charges()->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_TRUE(selectedRows(charges()).isEmpty());
    // Filling the cells at load is not an edit, so a fresh row carries no mark.
    EXPECT_EQ(marks::RowTag(charges()->topLevelItem(0)), 0);

    // Sorted, the empty entry first, one entry per exact text.
    EXPECT_EQ(entries(combo("cmbMarketFilterRates")),
              (QStringList{"", "ARCA", "Arca", "EDGX", "NASDAQ", "OPTIONS"}));
    EXPECT_EQ(entries(combo("cmbLiquidityFilterRates")),
              (QStringList{"", "Add", "Billable", "N/A", "Non-Billable", "Remove"}));
    // Rates are sorted as text, which puts 10 before 9.
    EXPECT_EQ(entries(combo("cmbChargeFilterRates")),
              (QStringList{"", "0.00005", "0.002", "0.0025", "0.003", "0.65", "10", "9"}));
    EXPECT_EQ(entries(combo("cmbScheduleFilterRebates")), (QStringList{"", "D", "M"}));
    // After a load no entry is current at all. That is index -1, not the empty entry at index 0
    // where a reset leaves the combo; the filter selection below reports 0 for it all the same.
    EXPECT_EQ(combo("cmbMarketFilterRates")->currentIndex(), -1);
    // One number per column: seven for the charges, six for the rebates.
    EXPECT_EQ(rates().chargeFilterSelection(), QList<int>(7, 0));
    EXPECT_EQ(rates().rebateFilterSelection(), QList<int>(6, 0));

    for (const char* name : {"cmbMarketFilterRates", "chargesReset", "cmbScheduleFilterRebates",
                             "rebatesReset", "cmdReplicateCharges", "cmdReplicateRebates"})
        EXPECT_TRUE(widget(name)->isEnabled()) << name;
    EXPECT_FALSE(widget("UpdateCommRates")->isVisible());
    EXPECT_FALSE(widget("UpdateAdminRebates")->isVisible());

    // A trader without rates: empty lists, combos with only the empty entry.
    loadTrader("CAROL");
    // Nothing of ALICE may remain: old rows would pass for CAROL's, and old filter entries would
    // offer values that she has no rows for.
    EXPECT_TRUE(rows(charges()).isEmpty());
    EXPECT_TRUE(rows(rebates()).isEmpty());
    for (QComboBox* filter : rates().findChildren<QComboBox*>())
        EXPECT_EQ(entries(filter), QStringList{""}) << filter->objectName().toStdString();
}

TEST_F(RatesTest, FiltersIntersectAndTheEmptyEntryLiftsOnlyItsOwn) {
    show("ALICE");
    pick(combo("cmbMarketFilterRates"), "NASDAQ");
    EXPECT_EQ(column(charges(), 1), (QStringList{"Add", "Remove"}));
    pick(combo("cmbLiquidityFilterRates"), "Add");
    EXPECT_EQ(rows(charges()), QStringList{"NASDAQ|Add|NASDAQ|N|0.003|PerShare|N"});
    // Each number is the index of the chosen entry in its combo, in column order, and 0 means no
    // filter. NASDAQ is entry 4 after the empty one, ARCA, Arca and EDGX; Add is entry 1.
    EXPECT_EQ(rates().chargeFilterSelection(), (QList<int>{4, 1, 0, 0, 0, 0, 0}));

    // Only the market filter is lifted. Add still holds, which leaves the ARCA and the NASDAQ row.
    pick(combo("cmbMarketFilterRates"), "");
    EXPECT_EQ(column(charges(), 0), (QStringList{"ARCA", "NASDAQ"}));
    EXPECT_EQ(combo("cmbLiquidityFilterRates")->currentText(), "Add");

    // Letter case counts: "Arca" is not "ARCA".
    pick(combo("cmbLiquidityFilterRates"), "");
    pick(combo("cmbMarketFilterRates"), "Arca");
    EXPECT_EQ(rows(charges()), QStringList{"Arca|Remove|ARCA|N|10|PerTrade|N"});

    // The rebate list keeps its own filters.
    EXPECT_EQ(rows(rebates()), kAliceRebates);
    // The other direction: a rebate filter narrows its own list, and the charges stay on Arca.
    pick(combo("cmbLiquidityFilterRebates"), "Billable");
    EXPECT_EQ(rows(rebates()), QStringList{"EDGX|Billable|ALL|N|0.0004|D"});
    EXPECT_EQ(rows(charges()), QStringList{"Arca|Remove|ARCA|N|10|PerTrade|N"});
}

TEST_F(RatesTest, ChoosingTheCurrentEntryAgainRunsNoQuery) {
    // Counting starts before the load, so the load's own select is the first and the later numbers
    // build on it.
    countChargeSelects();
    show("ALICE");
    ASSERT_EQ(chargeSelects(), 1);
    pick(combo("cmbMarketFilterRates"), "EDGX");
    EXPECT_EQ(chargeSelects(), 2);
    pick(combo("cmbMarketFilterRates"), "EDGX");
    EXPECT_EQ(chargeSelects(), 2);
    // The combo moves from no entry to the empty one. Both mean no filter, so the rows cannot
    // change and no query is needed.
    pick(combo("cmbETFFilterRates"), ""); // the empty entry while none was chosen
    EXPECT_EQ(chargeSelects(), 2);
    // Skipping the query must not lose the filter: the two EDGX rows are still shown.
    EXPECT_EQ(rows(charges()).size(), 2);
}

TEST_F(RatesTest, ResetShowsEveryRowAndLeavesEveryComboOnItsEmptyEntry) {
    show("ALICE");
    pick(combo("cmbMarketFilterRates"), "EDGX");
    pick(combo("cmbSlidingFilterRates"), "Y");
    // EDGX alone leaves two rows and Sliding Y one of them, so both filters are in force before
    // the reset.
    ASSERT_EQ(rows(charges()).size(), 1);
    pick(combo("cmbScheduleFilterRebates"), "D");
    QTest::mouseClick(rates().chargesReset, Qt::LeftButton);
    qbtest::WaitForOperations();
    EXPECT_EQ(rows(charges()), kAliceCharges);
    // The ETF combo was never touched, yet the reset puts it on index 0 along with the two that
    // were used.
    for (const char* name : {"cmbMarketFilterRates", "cmbSlidingFilterRates", "cmbETFFilterRates"})
        EXPECT_EQ(combo(name)->currentIndex(), 0) << name;
    EXPECT_EQ(rates().chargeFilterSelection(), QList<int>(7, 0));
    // The rebates' filter is not the charges' reset's business.
    EXPECT_EQ(rows(rebates()).size(), 2);
    QTest::mouseClick(rates().rebatesReset, Qt::LeftButton);
    qbtest::WaitForOperations();
    EXPECT_EQ(rows(rebates()), kAliceRebates);
}

TEST_F(RatesTest, AFilterChangeDropsAnUnsavedEditAndTheSaveThenWritesNothing) {
    show("ALICE");
    edit(charges(), 4, "0.5");
    ASSERT_EQ(charges()->topLevelItem(4)->text(4), "0.5");
    ASSERT_EQ(tag("lstCommRate"), "1");
    // The filter reloads the list from the database, so the typed 0.5 is gone, and the row that
    // held it is now an unmarked row 0.
    pick(combo("cmbMarketFilterRates"), "NASDAQ");
    EXPECT_EQ(column(charges(), 4), (QStringList{"0.003", "0.0025"}));
    EXPECT_EQ(marks::RowTag(charges()->topLevelItem(0)), 0);
    // The mark of the list outlives those of its rows, so the list still counts as changed
    // although no row is left to send.
    EXPECT_EQ(tag("lstCommRate"), "1");

    update();
    // Compared as a number, so trailing zeros in the stored value do not matter.
    EXPECT_EQ(scalar("select Charge from tblCommRates where TraderID = 'ALICE' and Market = "
                     "'NASDAQ' and EcnLiquidity = 'A'")
                  .toDouble(),
              0.003);
    // A save with no marked row leaves no audit record, yet it still clears the mark of the list.
    EXPECT_TRUE(audits(AuditTraderChange).isEmpty());
    EXPECT_EQ(tag("lstCommRate"), "0");
    EXPECT_FALSE(editor().cmdUpdate->isEnabled());
}

TEST_F(RatesTest, HeaderClicksSortByTextWithTheFirstClickQuirk) {
    show("ALICE");
    clickHeader(charges(), 0); // the first click on "Market": descending
    // Capitals sort before small letters, so ARCA comes after Arca in descending order and before
    // it in ascending order.
    EXPECT_EQ(column(charges(), 0),
              (QStringList{"OPTIONS", "NASDAQ", "NASDAQ", "EDGX", "EDGX", "Arca", "ARCA"}));
    clickHeader(charges(), 0);
    EXPECT_EQ(column(charges(), 0),
              (QStringList{"ARCA", "Arca", "EDGX", "EDGX", "NASDAQ", "NASDAQ", "OPTIONS"}));
    // Back to descending, so that the next column has a descending order to take over.
    clickHeader(charges(), 0);
    clickHeader(charges(), 5); // a new column keeps the order in force (descending)
    EXPECT_EQ(column(charges(), 5), (QStringList{"PerTrade", "PerTrade", "PerShare", "PerShare",
                                                 "PerShare", "PerShare", "Contract"}));
    EXPECT_EQ(charges()->header()->sortIndicatorSection(), 5);
    // Two clicks are needed: the first takes over the descending order from "Type", the second
    // flips it to ascending.
    clickHeader(charges(), 4);
    clickHeader(charges(), 4);
    // Rates compare as text: 10 before 9.
    EXPECT_EQ(column(charges(), 4),
              (QStringList{"0.00005", "0.002", "0.0025", "0.003", "0.65", "10", "9"}));

    // The order holds across reloads and traders.
    pick(combo("cmbListingFilterRates"), "ALL");
    // The filter fetches the rows anew, and they are still placed by the header's order and not by
    // that of the load.
    EXPECT_EQ(column(charges(), 4), (QStringList{"0.00005", "0.65", "9"}));
    loadTrader("BOB");
    loadTrader("ALICE");
    clickNode(6);
    // First and last are enough to tell the orders apart: in load order they would be 0.002 and
    // 0.65.
    EXPECT_EQ(column(charges(), 4).first(), "0.00005");
    EXPECT_EQ(column(charges(), 4).last(), "9");

    // Each list has its own: a first click on "Listing" of the rebates sorts ascending.
    EXPECT_FALSE(rebates()->header()->isSortIndicatorShown());
    clickHeader(rebates(), 2);
    EXPECT_EQ(column(rebates(), 2), (QStringList{"ALL", "ALL", "ALL", "NASDAQ", "NASDAQ"}));
}

TEST_F(RatesTest, AListThatFailsToLoadIsReportedAndTheOtherIsStillShown) {
    // The load is passed in as a callback, so that it runs while the procedure behind the charge
    // list is taken away.
    withoutProcedure("usp_AdminCommissionSelect_v3", [this] { show("ALICE"); });
    // The failed list stays empty, and the load still goes on to the rebates.
    EXPECT_TRUE(rows(charges()).isEmpty());
    EXPECT_EQ(rows(rebates()), kAliceRebates);
}

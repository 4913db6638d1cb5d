/*
 * Seeds open positions in the test database and reads the overnight short list back through the
 * window's Copy and Print buttons. The tests pin down that negative quantities are summed per
 * symbol and shown without their sign, that a refresh replaces the earlier rows, and that a failed
 * query leaves the list empty. A refresh works asynchronously, so WaitForOperations has to come
 * between the click and the checks.
 */
#include "ListReportsFixture.h"
#include "qb/WorkstationLocale.h"
#include "qb/frmOvernightShort.h"
#include "qbtest/Operations.h"

using namespace qb;

namespace {
const QString kHeading = "Symbol      Shares      Available     ";
} // namespace

class OvernightShortTest : public ListReportsTest {
protected:
    void position(const QString& trader, const QString& symbol, int quantity) {
        db().exec(
            "insert into tblOpenPositions (openTrader, openSymbol, quantity) values (?, ?, ?)",
            {trader, symbol, quantity});
    }
};

// MSFT adds -20000 and -5000 of two traders to 25,000, while IBM is held long and stays off the
// list. LONGSYMBOLNAME has 14 characters in a 12-character column, so its share count follows
// without a gap; with no availability row it shows 0.
TEST_F(OvernightShortTest, ShortsSummedWithTheAvailableSharesAndRefreshReplacesEveryRow) {
    position("ALICE", "MSFT", -20000);
    position("BOB", "MSFT", -5000);
    position("ALICE", "IBM", 300);
    position("ZED", "LONGSYMBOLNAME", -10);
    db().exec("insert into tblShortAvailability (Symbol, Available) values ('MSFT', 1500)");
    auto window = open<frmOvernightShort>();
    // The columns are 12, 12 and 14 characters wide.
    EXPECT_EQ(kHeading.size(), 38);
    EXPECT_EQ(press(window->cmdCopy), heading(kHeading) +
                                          "LONGSYMBOLNAME10          0             \r\n"
                                          "MSFT        25,000      1,500         \r\n");
    EXPECT_EQ(MousePointer(), vbDefault);

    db().exec("delete from tblOpenPositions where openSymbol = 'LONGSYMBOLNAME'");
    position("ALICE", "GE", -7);
    QTest::mouseClick(window->cmdRefresh, Qt::LeftButton);
    qbtest::WaitForOperations();
    EXPECT_EQ(press(window->cmdCopy), heading(kHeading) +
                                          "GE          7           0             \r\n"
                                          "MSFT        25,000      1,500         \r\n");
}

TEST_F(OvernightShortTest, NoShortsGiveTheSetWidthsAndPrintCarriesTheDayOfThePress) {
    auto window = open<frmOvernightShort>();
    EXPECT_EQ(press(window->cmdCopy), heading(kHeading));

    const QString text = printed(window->cmdPrint);
    EXPECT_TRUE(text.contains("Overnight Shorts as of " + ShortDate(QDate::currentDate())))
        << text.toStdString();
}

TEST_F(OvernightShortTest, AFailedQueryLeavesTheListEmpty) {
    // This short would be listed by the working procedure, so the zero rows at the end come from
    // the failure and not from an empty table.
    position("ALICE", "MSFT", -100);
    auto window = open<frmOvernightShort>();
    db().exec("create or replace function USP_CheckOvernightShort_V2() returns table "
              "(Opensymbol varchar(35), OpenShares bigint, Available integer) language plpgsql "
              "as $$ begin raise exception 'positions are being rebuilt'; end $$");
    dialogs.answer();
    QTest::mouseClick(window->cmdRefresh, Qt::LeftButton);
    qbtest::WaitForOperations();
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_TRUE(dialogs.boxes()[0].text.contains("positions are being rebuilt"));
    EXPECT_EQ(window->lvOvernightShorts->rowCount(), 0);
    EXPECT_EQ(MousePointer(), vbDefault);
}

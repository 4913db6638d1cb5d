// The commission window on a fresh trading database: its texts to the
// character on both ways the Reports window prepares its queries, the totals
// line's cases, failures, its own copy of the queries, the ECN charges list,
// the resize rule and a close while it loads.
#include "CoreDbFixture.h"
#include "WaitWindowTicker.h"
#include "qb/CommissionQueries.h"
#include "qb/ReportList.h"
#include "qb/frmCommission.h"
#include "qb/frmCommissionECNCharges.h"
#include "qbtest/Operations.h"
#include "qbtest/TestSession.h"
#include "qbtest/Windows.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <memory>

using namespace qb;

namespace {

// The dash line is 130 + 1 + 30 = 161 characters long.
const QString kHeading =
    "Trader  Date     Quantity    Rate    ISLD     SOES     SNET      ECN     NYSE Cancels      "
    "PNL        MPNL    Commission     SecTax    Account   FeesAH  SharesAH\r\n" +
    QString(130, '-') + " " + QString(30, '-') + "\r\n";
// Also 161 characters, but with its gap three places further left than in the heading.
const QString kClosing = QString(127, '-') + " " + QString(33, '-') + "\r\n";
const QString kRow1 =
    "ALICE   07/01/24     1200    4.50    3.60     1.20     0.60     3.00     0.96"
    "    0.25 1,234.50       -56.78        21.51      0.50 NYC01-1001       0.00"
    "       \r\n";
// A NULL account shows blank.
const QString kRow2 =
    "ALICE   07/02/24        0    0.00    0.00     0.00     0.00     0.00     0.00"
    "    0.00     0.00         0.00 1,234,567.89      0.00" +
    QString(11, ' ') + "       0.00 12,345\r\n";
// The 17 blanks stand for trader and date, the 8 for the rate and the 11 for the account, none of
// which has a total. The commission is 21.51 + 1,234,567.891, shown as 1,234,589.40. A tax below
// one loses its leading zero here, though the row above shows 0.50.
const QString kTotals = QString(17, ' ') + "    1200" + QString(8, ' ') +
                        "    3.60     1.20     0.60     3.00     0.96    0.25   1,234.50     -56.78"
                        " 1,234,589.40       .50" +
                        QString(11, ' ') + "       0.00 12,345\r\n";

enum class Path { Menu, Button };

// Clears the queries first, so no slot keeps a statement from an earlier call. Both forms ask for
// July 2024 and are expected to give the same texts.
void prepare(Path path, const QString& trader) {
    CommissionQueries(qbtest::TestSession()) = {};
    if (path == Path::Menu)
        FillProcedureForm(CommissionQueries(qbtest::TestSession()), trader, QDate(2024, 7, 1),
                          QDate(2024, 7, 31));
    else
        FillTableForm(CommissionQueries(qbtest::TestSession()), trader, QDate(2024, 7, 1),
                      QDate(2024, 7, 31));
}

} // namespace

class CommissionTest : public CoreDbTest {
protected:
    void SetUp() override {
        QB_REQUIRE_DATABASE();
        CoreDbTest::SetUp();
        // The ECN charges list reads on a connection of its own.
        qbtest::TestSession().sProductionDB = db().connectionString();
        // The rows cover the edge cases: a NULL account with zeros and a very large fee, a second
        // trader, and an August row that the July range must leave out.
        db().exec(R"(
            insert into tblOffices (AccountCode, Name, BrSeq) values ('NYC01', 'New York', '001');
            insert into tblUser (TraderID, AccountCode) values ('ALICE', 'NYC01'), ('BOB', 'NYC01');
            insert into tblCommissionCalc (traderID, commDate, execQuantity, commRate, feeISLD,
                feeSOES, feeSNET, feeECN, feeNYSE, isldCancels, PNL, MPNL, feeOther, SecTax,
                Account, execQuantityAH, feeREDI, feeViolations, rebateMKXT) values
                ('ALICE', '2024-07-01', 1200, 4.5, 3.6, 1.2, 0.6, 3, 0.96, 0.25, 1234.5, -56.78,
                 1.5, 0.5, 'NYC01-1001', 0, 0.24, 5, 0.1),
                ('ALICE', '2024-07-02', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1234567.891, 0, null,
                 12345, 0, 0, 0),
                ('BOB', '2024-07-03', 500, 5, 1.5, 0, 0, 0, 0, 0, 10, 10, 0, 0, 'NYC01-1002', 0,
                 0, 0, 0),
                ('ALICE', '2024-08-01', 999, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 'LATER', 0, 0, 0, 0);
        )");
    }
    void TearDown() override {
        // The windows are destroyed before the session's queries, its connection string and the
        // database go.
        windows.clear();
        qbtest::ReleaseLoadedWindows();
        CommissionQueries(qbtest::TestSession()) = {};
        qbtest::TestSession().sProductionDB.clear();
        CoreDbTest::TearDown();
    }
    // The reference stays valid when more windows are opened, because the vector moves only the
    // pointers. The fixture keeps the windows until TearDown.
    frmCommission& open() {
        windows.push_back(std::make_unique<frmCommission>(qbtest::TestSession()));
        windows.back()->show();
        EXPECT_TRUE(qbtest::WaitForOperations());
        return *windows.back();
    }
    static bool shown(const frmCommission& w) { return !w.box()->isHidden(); }
    // A statement in place of a slot; it takes the three values and ignores them.
    static CommissionQuery select(const QString& columns) {
        // The conditions hold for the three values passed, so the statement gives one row. The
        // casts are needed because PostgreSQL cannot work out the type of a placeholder from "is
        // not null" alone.
        return CommissionQuery::Select("select " + columns +
                                           " where ?::text is not null and ?::date is not null "
                                           "and ?::date is not null",
                                       "ALICE", QDate(2024, 7, 1), QDate(2024, 7, 31));
    }

    std::vector<std::unique_ptr<frmCommission>> windows;
};

TEST_F(CommissionTest, CommissionAndEcnFeeTextsToTheCharacterOnBothPaths) {
    const QString ecn =
        "Trader  Date     ISLD     REDI    INCA     ARCA     MKXT     BTRD     Other    Violations "
        "RebateMKXT\r\n" +
        QString(130, '-') + " " + QString(30, '-') + "\r\n" +
        "ALICE   07/01/24      3.60     0.24     0.00     0.00     0.00     0.00     1.50       "
        "5.00"
        "     0.10\r\n"
        "ALICE   07/02/24      0.00     0.00     0.00     0.00     0.00     0.001234567.89       "
        "0.00     0.00\r\n" +
        kClosing + QString(17, ' ') +
        "     3.60     0.24     0.00     0.00     0.00     0.001234569.39       5.00     0.10\r\n";
    for (Path path : {Path::Menu, Path::Button}) {
        prepare(path, "ALICE");
        frmCommission& w = open();
        EXPECT_EQ(w.windowTitle(), "Commission");
        EXPECT_TRUE(shown(w));
        EXPECT_EQ(w.Text(), kHeading + kRow1 + kRow2 + kClosing + kTotals);
        QTest::mouseClick(w.cmdECNFees, Qt::LeftButton);
        // A click only starts the load, so the text is compared after the wait. Going back to the
        // commissions must give the first text again, with nothing left of the ECN fees.
        EXPECT_TRUE(qbtest::WaitForOperations());
        EXPECT_EQ(w.Text(), ecn);
        QTest::mouseClick(w.cmdCommissions, Qt::LeftButton);
        EXPECT_TRUE(qbtest::WaitForOperations());
        EXPECT_EQ(w.Text(), kHeading + kRow1 + kRow2 + kClosing + kTotals);
    }
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(CommissionTest, TotalsLineCasesAndFailures) {
    // Ends in a comma so that each case can append its own tax column.
    const QString sums = "1200 as quantity, 3.6 as ISLD, 1.2 as SOES, 0.6 as SNET, 3 as ECN, "
                         "0.96 as NYSE, 0.25 as cancels, 1234.5 as sumPNL, -56.78 as sumMPNL, "
                         "1234584.401 as sumCommission, 0 as sumFeeAH, 0 as sumQuantitityAH, ";
    const QString before = QString(17, ' ') + "    1200" + QString(8, ' ') +
                           "    3.60     1.20     0.60     3.00     0.96    0.25   1,234.50     "
                           "-56.78 1,234,584.40";
    const QString after = QString(11, ' ') + "       0.00       \r\n";
    struct Case {
        const char* tax;
        QString line; // empty: no totals line
    };
    // The tax cell is ten characters wide in each case: NULL reads as 0.00, 0.5 loses its leading
    // zero and 12.5 gets two decimals.
    const Case cases[] = {
        {"null::numeric as SumSECTax", before + "      0.00" + after},
        {"0.5 as SumSECTax", before + "       .50" + after},
        {"12.5 as SumSECTax", before + "     12.50" + after},
    };
    prepare(Path::Menu, "ALICE");
    for (const Case& c : cases) {
        CommissionQueries(qbtest::TestSession()).mSQLTotal = select(sums + c.tax);
        EXPECT_EQ(open().Text(), kHeading + kRow1 + kRow2 + kClosing + c.line) << c.tax;
    }
    // The dates passed are not NULL, so this finds no row. The closing dashes remain and only the
    // totals line is missing.
    CommissionQueries(qbtest::TestSession()).mSQLTotal = CommissionQuery::Select(
        "select 1 as quantity from tblUser where TraderID = ? and ?::date is null and ?::date "
        "is null",
        "ALICE", QDate(2024, 7, 1), QDate(2024, 7, 31));
    EXPECT_EQ(open().Text(), kHeading + kRow1 + kRow2 + kClosing);

    // A NULL outside SECTax, SumSECTax and Account ends the run.
    CommissionQueries(qbtest::TestSession()).mSQLTotal =
        select(QString(sums).replace("1234.5 as sumPNL", "null as sumPNL") + "0 as SumSECTax");
    dialogs.expect(errorBoxText(94, "Invalid use of Null"));
    frmCommission& failed = open();
    // A failed run hides the box, while the run without rows below leaves it shown and empty.
    EXPECT_FALSE(shown(failed));
    EXPECT_EQ(dialogs.boxes().size(), 1u);

    // No rows: an empty, visible box.
    prepare(Path::Button, "BOB");
    // BOB's only row is in July, so January finds none. Selecting a single column is enough
    // because no row is ever read.
    CommissionQueries(qbtest::TestSession()).mSQL = CommissionQuery::Select(
        "select traderID from tblCommissionCalc where traderID = ? and commDate between ? and ?",
        "BOB", QDate(2024, 1, 1), QDate(2024, 1, 31));
    frmCommission& none = open();
    EXPECT_TRUE(shown(none));
    EXPECT_EQ(none.Text(), "");
}

TEST_F(CommissionTest, EachWindowRunsItsOwnTradersQueries) {
    prepare(Path::Menu, "ALICE");
    frmCommission& alice = open();
    prepare(Path::Button, "BOB");
    frmCommission& bob = open();
    // The session's queries now belong to a third trader. Both windows must still reload their own
    // rows, which shows that each keeps the queries it was opened with.
    prepare(Path::Menu, "ZED");
    QTest::mouseClick(alice.cmdCommissions, Qt::LeftButton);
    QTest::mouseClick(bob.cmdCommissions, Qt::LeftButton);
    EXPECT_TRUE(qbtest::WaitForOperations());
    EXPECT_TRUE(alice.Text().contains(kRow1));
    EXPECT_TRUE(bob.Text().contains("\r\nBOB     07/03/24      500")) << bob.Text().toStdString();

    // The ECN charges list of either path: one item per row of its owner.
    for (frmCommission* w : {&alice, &bob}) {
        QTest::mouseClick(w->cmdCommissions2, Qt::LeftButton);
        // Asserted rather than expected, since the lines below use the list that this load
        // creates.
        ASSERT_TRUE(qbtest::WaitForOperations());
        QPointer<frmCommissionECNCharges> list = w->charges();
        ASSERT_TRUE(list);
        EXPECT_EQ(list->parentWidget(), w);
        EXPECT_EQ(list->windowTitle(), "Commissions");
        const QString trader = w == &alice ? "ALICE" : "BOB";
        EXPECT_EQ(list->lstCommission->rowCount(), w == &alice ? 2 : 1);
        EXPECT_EQ(list->lstCommission->text(0, 0), trader);
        EXPECT_EQ(list->lstCommission->text(0, 1), "");
        // The box offers a blank entry and the owner's trader. Moving down with the key leaves the
        // number of rows unchanged.
        EXPECT_EQ(list->cmbTrader->count(), 2);
        EXPECT_EQ(list->cmbTrader->itemText(0), "");
        EXPECT_EQ(list->cmbTrader->itemText(1), trader);
        list->cmbTrader->setFocus();
        QTest::keyClick(list->cmbTrader, Qt::Key_Down);
        EXPECT_EQ(list->lstCommission->rowCount(), w == &alice ? 2 : 1);

        QTest::mouseClick(w->cmdCommissions2, Qt::LeftButton);
        EXPECT_EQ(w->charges(), list.data()); // the kept one, brought forward
        QTest::mouseClick(list->cmdClose, Qt::LeftButton);
        // The closed list is deleted later through the event loop. Without this flush the pointer
        // could still be set.
        qbtest::FlushDeletes();
        EXPECT_TRUE(list.isNull());
        QTest::mouseClick(w->cmdCommissions2, Qt::LeftButton);
        EXPECT_NE(w->charges(), nullptr); // a new one
    }
    EXPECT_TRUE(dialogs.boxes().empty());
}

// The box changes by the same number of pixels as the window: 100 more from 560 to 660. Maximising
// leaves it as it was, and after the return to normal size it follows again, 50 more at 610.
TEST_F(CommissionTest, TheBoxFollowsTheWidthUnlessMaximised) {
    prepare(Path::Menu, "ALICE");
    frmCommission& w = open();
    auto resize = [&w](int width) {
        w.resize(width, 400);
        QCoreApplication::processEvents();
        return w.box()->width();
    };
    const int narrow = resize(560);
    EXPECT_EQ(resize(660), narrow + 100);
    resize(560);
    w.showMaximized();
    QCoreApplication::processEvents();
    // Had maximising not widened the window, the next check would pass without proving anything.
    ASSERT_GT(w.width(), 560);
    EXPECT_EQ(w.box()->width(), narrow);
    w.showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(resize(610), narrow + 50);
}

TEST_F(CommissionTest, ClosingDuringALoadCancelsItAndClosesWhenItHasEnded) {
    prepare(Path::Menu, "ALICE");
    // A query that sleeps for a minute keeps the load running long enough for the close to arrive
    // in the middle of it.
    CommissionQueries(qbtest::TestSession()).mSQLECNFees = select("1 as n from pg_sleep(60)");
    // Not kept in the fixture's list, because the window deletes itself on closing and a second
    // owner would delete it again.
    QPointer<frmCommission> w = new frmCommission(qbtest::TestSession());
    w->show();
    EXPECT_TRUE(qbtest::WaitForOperations());
    ASSERT_TRUE(shown(*w));
    // Started before the click, the ticker acts once the wait window has been seen on 20 ticks of
    // 5 ms, so about 100 ms at the earliest.
    WaitWindowTicker ticker([&w](frmPleaseWait&) { w->close(); });
    QTest::mouseClick(w->cmdECNFees, Qt::LeftButton);
    ASSERT_TRUE(qbtest::WaitForOperations());
    EXPECT_TRUE(ticker.acted);
    // The window goes only after the cancelled load has ended and its deferred delete has run. The
    // cancel itself must not raise an error box.
    qbtest::FlushDeletes();
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(dialogs.boxes().empty());
}

/*
 * Checks the lines frmLiquidity builds from executions in the historic and the recent database,
 * and how its window prints and closes. A range that begins far enough back is split at today,
 * with the historic lines first. The rows and criteria must be there before the window is
 * constructed. An empty result still shows the box, but a database error leaves it hidden.
 */
#include "TextReportFixture.h"
#include "qb/ReportPrinting.h"
#include "qb/frmLiquidity.h"
#include "qbtest/TestSession.h"
#include "qbtest/Windows.h"

#include <QFileInfo>
#include <QGuiApplication>

using namespace qb;

namespace {

// Ends after "values", so one or more execution() tuples joined by commas complete the statement.
const QString kInsert = "insert into tblExecutions (Executor, Shares, Price, TraderID, Symbol, "
                        "Action, Market, Liquidity, ExecTime) values ";

// The texts go between quotes as they are, so they must not contain a quote themselves.
QString execution(const QString& trader, int shares, const QString& market, const QString& liq,
                  QDate day) {
    return QString("(1, %1, 10, '%2', 'XYZ', 'B', '%3', '%4', '%5 10:00')")
        .arg(shares)
        .arg(trader, market, liq, day.toString(Qt::ISODate));
}

} // namespace

class LiquidityTest : public TextReportTest {};

TEST_F(LiquidityTest, LinesOfTheSplitRangeHistoricFirst) {
    // The two ARCA executions share day, market and liquidity, so they come out as one line of 300
    // + 200 = 500.
    historic(kInsert + execution("BOB", 300, "ARCA", "A", daysBack(10)) + ", " +
             execution("BOB", 200, "ARCA", "A", daysBack(10)) + ", " +
             execution("BOB", 1234567, "ISLD", "R", daysBack(1)));
    db().exec(kInsert + execution("BOB", 700, "NYSE", "R", today()) + ", " +
              execution("BOB", 50, "NYSE", "", today().addDays(1)) + ", " +
              execution("BOB", 999, "NYSE", "R", daysBack(1))); // outside the recent part
    // The blanks around BOB must not affect the match.
    criteria(" BOB ", daysBack(10), today().addDays(1));
    frmLiquidity window(qbtest::TestSession());
    EXPECT_TRUE(boxShown(window));
    EXPECT_EQ(text(window), "6/30/2024   BOB     ARCA    A  500            \r\n"
                            "7/9/2024    BOB     ISLD    R  1234567        \r\n"
                            "7/10/2024   BOB     NYSE    R  700            \r\n"
                            "7/11/2024   BOB     NYSE       50             \r\n");
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(LiquidityTest, NoRowsGiveAnEmptyShownBox) {
    criteria("ALICE", today(), today().addDays(1));
    frmLiquidity window(qbtest::TestSession());
    EXPECT_TRUE(boxShown(window));
    EXPECT_EQ(text(window), "");
    EXPECT_EQ(window.windowTitle(), "Liquidity");
    EXPECT_EQ(window.box()->objectName(), "rtfLiquidity");
}

TEST_F(LiquidityTest, DatabaseErrorLeavesTheBoxHidden) {
    historic("drop function UAD_ECN_Volume_Historical");
    // This row alone would give a line, yet the failure of the historic part must keep the whole
    // box hidden.
    db().exec(kInsert + execution("BOB", 700, "NYSE", "R", today()));
    criteria("BOB", daysBack(10), today());
    dialogs.answer();
    frmLiquidity window(qbtest::TestSession());
    EXPECT_TRUE(qbtest::WaitForOperations());
    // Fatal, because the next line reads the first box.
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_TRUE(dialogs.boxes()[0].text.startsWith("The following Error occurred:"));
    EXPECT_FALSE(boxShown(window));
    // No override cursor may be left behind after the error.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(LiquidityTest, PrintsTheBoxAndCloses) {
    db().exec(kInsert + execution("BOB", 700, "NYSE", "R", today()));
    criteria("BOB", today(), today());
    QTemporaryDir folder;
    const QString pdf = folder.filePath("liquidity.pdf");
    SetPrintToFile(qbtest::TestSession(), pdf);
    // On the heap because closing is expected to delete the window.
    auto* window = new frmLiquidity(qbtest::TestSession());
    window->show();
    EXPECT_TRUE(qbtest::WaitForOperations());
    window->cmdPrint->click();
    // The setting belongs to the shared session and names a file in a folder that goes away with
    // this test.
    SetPrintToFile(qbtest::TestSession(), {});
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    // Turns null when the window is deleted, which happens once the pending deletes are flushed.
    QPointer<frmLiquidity> guard(window);
    window->cmdClose->click();
    qbtest::FlushDeletes();
    EXPECT_TRUE(guard.isNull());
}

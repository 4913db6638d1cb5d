// The text reports' queries run off the GUI thread behind the wait window:
// the events keep running, Cancel stops the query on the server and the
// window shows no report, not even a part of one.
#include "TextReportFixture.h"
#include "WaitWindowTicker.h"
#include "qb/frmLiquidity.h"
#include "qb/frmPNL.h"
#include "qbtest/TestSession.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>

using namespace qb;

namespace {

// The P&L procedure, answering one row after `seconds`.
QString SleepingPnl(const char* seconds) {
    return QString("create or replace function UAD_GetSymbolPNL_V2(p_symbol varchar(35), "
                   "p_trader varchar(8), p_start timestamp, p_end timestamp, p_shares integer) "
                   "returns table (posSymbol varchar(35), PNL numeric) language sql as "
                   "$$ select 'ABC'::varchar, 12.5 from pg_sleep(%1) $$")
        .arg(seconds);
}

void ClickCancel(frmPleaseWait& wait) {
    QTest::mouseClick(wait.btnCancel, Qt::LeftButton);
}

} // namespace

class TextReportWaitTest : public TextReportTest {
protected:
    // Statements of this test's database still running pg_sleep.
    int sleepingStatements() {
        return db()
            .ownerColumn("select count(*) from pg_stat_activity where datname = "
                         "current_database() and pid <> pg_backend_pid() and state = 'active' "
                         "and query ilike '%pg_sleep%'")
            .value(0)
            .toInt();
    }
};

TEST_F(TextReportWaitTest, EventsKeepRunningWhileTheQueryRunsAndItsRowsAreShown) {
    db().exec(SleepingPnl("0.5"));
    criteria("ALICE", today(), today());
    WaitWindowTicker ticker;
    frmPNL window(qbtest::TestSession());
    EXPECT_TRUE(qbtest::WaitForOperations());
    EXPECT_GT(ticker.shownTicks, 0);
    EXPECT_EQ(ticker.label, "Running query...");
    EXPECT_TRUE(boxShown(window));
    EXPECT_EQ(text(window), "ALICE   ABC          12.50\r\n" + QString(26, '-') + "\r\n" +
                                QString(16, ' ') + "     12.50");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(TextReportWaitTest, CancelStopsTheQueryOnTheServerAndShowsNoReport) {
    db().exec(SleepingPnl("60"));
    criteria("ALICE", today(), today());
    WaitWindowTicker ticker(ClickCancel);
    QElapsedTimer clock;
    clock.start();
    frmPNL window(qbtest::TestSession());
    EXPECT_TRUE(qbtest::WaitForOperations());
    EXPECT_LT(clock.elapsed(), 25000); // ended by Cancel, not by the statement timeout
    EXPECT_TRUE(ticker.acted);
    EXPECT_FALSE(boxShown(window));
    EXPECT_EQ(text(window), "");
    EXPECT_EQ(sleepingStatements(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The window's connection serves the next statement.
    EXPECT_EQ(qbtest::TestSession().cnBackup.execute("select 7 as n").field("n").toInt(), 7);
}

TEST_F(TextReportWaitTest, CancelOfTheHistoricPartRunsNoBackupPart) {
    historic("create or replace function UAD_ECN_Volume_Historical(p_trader varchar(8), "
             "p_admin varchar(20), p_first varchar(10), p_last varchar(10)) returns table (date "
             "date, market varchar(6), liq varchar(1), shares bigint) language sql as $$ select "
             "current_date, 'ARCA'::varchar, 'A'::varchar, 1::bigint from pg_sleep(60) $$");
    // Were the backup part run after all, its failure would show a box.
    db().exec("create or replace function UAD_ECN_Volume_Intraday(p_trader varchar(8), p_admin "
              "varchar(20), p_first varchar(10), p_last varchar(10)) returns table (date date, "
              "market varchar(6), liq varchar(1), shares bigint) language plpgsql as $$ begin "
              "raise exception 'the backup part ran'; end $$");
    criteria("BOB", daysBack(10), today());
    WaitWindowTicker ticker(ClickCancel);
    frmLiquidity window(qbtest::TestSession());
    EXPECT_TRUE(qbtest::WaitForOperations());
    EXPECT_TRUE(ticker.acted);
    EXPECT_FALSE(boxShown(window));
    EXPECT_EQ(text(window), "");
}

/*
 * Runs statements through the wait window on a live connection and checks three endings:
 * cancelled, finished and failed. A test gives SQLCommand its connection and text, then calls
 * ExecuteCommand, which returns once the statement has ended and lets events run meanwhile. The
 * outcome is then read from CommandCanceled, Result and the recorded boxes.
 */
#include "CoreDbFixture.h"
#include "qb/frmPleaseWait.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qb;

namespace {

class PleaseWaitTest : public CoreDbTest {};

} // namespace

TEST_F(PleaseWaitTest, CancelStopsALongStatementWhileTheInterfaceKeepsRunning) {
    frmPleaseWait wait;
    wait.SQLCommand.setActiveConnection(cn());
    wait.SQLCommand.setCommandText("select pg_sleep(60) as slept");
    wait.SQLCommand.setCommandType(ado::adCmdText);

    int ticks = 0;
    QTimer timer;
    timer.setInterval(5);
    // These ticks arrive only if events are handled inside ExecuteCommand. Escape comes at tick
    // 10, about 50 ms in, and Cancel at tick 20; had Escape ended the query, the count would stop
    // short of the 20 expected below.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        // Escape neither hides the window nor stops the query.
        if (ticks == 10)
            QTest::keyClick(&wait, Qt::Key_Escape);
        if (ticks == 20)
            QTest::mouseClick(wait.btnCancel, Qt::LeftButton);
    });
    timer.start();
    wait.ExecuteCommand();
    timer.stop();

    EXPECT_GE(ticks, 20);
    EXPECT_TRUE(wait.CommandCanceled);
    EXPECT_TRUE(wait.SQLCommand.wasCanceled());
    EXPECT_FALSE(wait.SQLCommand.state() & ado::adStateExecuting);
    EXPECT_TRUE(wait.isVisible());
    // The connection serves the next statement.
    EXPECT_EQ(cn().execute("select 7 as n").field("n").toInt(), 7);
}

TEST_F(PleaseWaitTest, QueryThatEndsGivesItsRowsAndALaterCancelOnlySetsTheFlag) {
    frmPleaseWait wait;
    wait.SQLCommand.setActiveConnection(cn());
    wait.SQLCommand.setCommandText("select g as n from generate_series(1, 3) g");
    wait.ExecuteCommand();
    EXPECT_FALSE(wait.CommandCanceled);
    ASSERT_TRUE(wait.Result.isOpen());
    EXPECT_EQ(wait.Result.recordCount(), 3);
    wait.btnCancel->click();
    EXPECT_TRUE(wait.CommandCanceled);
}

TEST_F(PleaseWaitTest, FailingCommandShowsTheQueryClassBox) {
    frmPleaseWait wait;
    wait.SQLCommand.setActiveConnection(cn());
    wait.SQLCommand.setCommandText("select * from NoSuchTable");
    QList<ado::Error> errors;
    // The errors are copied while the box is up, so the comparison does not depend on what the
    // connection still holds after ExecuteCommand.
    dialogs.onBox = [&](const test::RecordedBox&) { errors = cn().errors(); };
    // The box is answered whatever its text, since the error number to compare with is known only
    // after the failure.
    dialogs.answer();
    wait.ExecuteCommand();
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_EQ(dialogs.boxes()[0].text,
              "GetTickets class\r\nError : " + QString::number(errors[0].number) +
                  "\r\nDescr : " + errors[0].description);
    EXPECT_FALSE(wait.Result.isOpen());
}

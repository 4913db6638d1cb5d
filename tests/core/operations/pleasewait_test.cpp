/*
 * Drives the wait window over a real background query and checks how a cancel, a normal end, a
 * failure and the loss of the window are told. The helper run() starts the query through
 * ExecuteQuery and keeps the event loop going until the outcome arrives. The query belongs to the
 * fixture and so outlives the windows, which are local to each test.
 */
#include "CoreDbFixture.h"
#include "qb/frmPleaseWait.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

using namespace qb;

namespace {

class PleaseWaitTest : public CoreDbTest {
protected:
    // Runs the text behind the wait window on the test's own connection,
    // counting the rows that arrive.
    // Returns once the window has told the end.
    async::Ended run(frmPleaseWait& wait, const QString& text) {
        wait.Query = &query;
        std::optional<async::Ended> ended;
        wait.ExecuteQuery(
            [&] {
                // Started inside the callback, so it is ExecuteQuery that decides when the query
                // begins.
                query.startOn(
                    cn(),
                    [text](ado::Connection& own,
                           const std::function<bool(const ado::Rows&)>& onBatch) {
                        return own.stream(text, {}, onBatch);
                    },
                    [this](const ado::Rows& batch) { rows += batch.rowCount(); });
            },
            [&ended](async::Ended outcome) { ended = outcome; });
        EXPECT_FALSE(ended) << "told before the events ran";
        // The limit of 40 seconds is shorter than the 60-second sleep used by the cancel tests, so
        // a cancel without effect cannot pass as a normal end.
        EXPECT_TRUE(QTest::qWaitFor([&] { return ended.has_value(); }, 40000));
        // NotYet stands for a wait that ran out with nothing told.
        return ended.value_or(async::Ended::NotYet);
    }

    // The query stopped at the press, the window still shown, the connection usable.
    void expectCanceled(const frmPleaseWait& wait, async::Ended outcome, int ticks) {
        // The press comes at the tenth tick, so reaching it shows that timer events ran while the
        // statement was still sleeping.
        EXPECT_GE(ticks, 10);
        EXPECT_TRUE(wait.CommandCanceled);
        EXPECT_EQ(outcome, async::Ended::Cancelled);
        EXPECT_FALSE(query.isRunning());
        EXPECT_TRUE(wait.isVisible());
        // The query ran on this same connection, so a fresh statement shows that the cancel left
        // it in working order.
        EXPECT_EQ(cn().execute("select 7 as n").field("n").toInt(), 7);
    }

    BackgroundQuery query;
    long rows = 0;
};

} // namespace

TEST_F(PleaseWaitTest, CancelStopsALongStatementWhileTheInterfaceKeepsRunning) {
    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape ? "Escape" : "Cancel");
        frmPleaseWait wait;
        int ticks = 0;
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            // Escape presses Cancel: it stops the query and leaves the window to its caller.
            if (++ticks == 10) {
                if (byEscape)
                    QTest::keyClick(&wait, Qt::Key_Escape);
                else
                    QTest::mouseClick(wait.btnCancel, Qt::LeftButton);
            }
        });
        timer.start();
        const async::Ended outcome = run(wait, "select pg_sleep(60) as slept");
        timer.stop();
        expectCanceled(wait, outcome, ticks);
    }
}

TEST_F(PleaseWaitTest, QueryThatEndsGivesItsRowsAndALaterCancelOnlySetsTheFlag) {
    frmPleaseWait wait;
    EXPECT_EQ(run(wait, "select g as n from generate_series(1, 3) g"), async::Ended::Done);
    EXPECT_FALSE(wait.CommandCanceled);
    EXPECT_EQ(rows, 3);
    // The query is over, so this press has nothing to stop: the flag changes but the outcome stays
    // Done.
    wait.btnCancel->click();
    EXPECT_TRUE(wait.CommandCanceled);
    EXPECT_EQ(query.ended(), async::Ended::Done);
}

TEST_F(PleaseWaitTest, FailingQueryShowsTheQueryClassBox) {
    frmPleaseWait wait;
    QList<ado::Error> errors;
    // Copies the provider errors while the box is up, to compare with its text afterwards.
    dialogs.onBox = [&](const test::RecordedBox&) { errors = cn().errors(); };
    dialogs.answer();
    EXPECT_EQ(run(wait, "select * from NoSuchTable"), async::Ended::Failed);
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_EQ(dialogs.boxes()[0].text,
              "GetTickets class\r\nError : " + QString::number(errors[0].number) +
                  "\r\nDescr : " + errors[0].description);
    EXPECT_EQ(rows, 0);
}

TEST_F(PleaseWaitTest, AWindowGoneBeforeTheEndIsNotTold) {
    // On the heap, so that it can be deleted while its query still runs.
    auto* wait = new frmPleaseWait;
    wait->Query = &query;
    bool told = false;
    wait->ExecuteQuery(
        [&] {
            query.startOn(
                cn(),
                [](ado::Connection& own, const std::function<bool(const ado::Rows&)>& onBatch) {
                    return own.stream("select pg_sleep(60) as slept", {}, onBatch);
                },
                [](const ado::Rows&) {});
        },
        [&told](async::Ended) { told = true; });
    delete wait;
    // Ends the 60-second sleep early. The window is already gone, so the outcome of this cancel
    // must reach neither the callback nor a box.
    query.cancel();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !query.isRunning(); }, 40000));
    EXPECT_FALSE(told);
    EXPECT_TRUE(dialogs.boxes().empty());
}

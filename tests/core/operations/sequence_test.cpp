// A user action in steps: operations on workers and deliveries on the GUI
// thread in order, the first step not done ending it, and a cancel (Exit's
// Stop) that stops the step under way and skips the rest, while a write
// already under way or sent finishes and its record still runs.
#include "qb/Async.h"
#include "qb/Sequence.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>

using namespace qb;

namespace {

bool WaitIdle() {
    return QTest::qWaitFor([] { return async::Idle(); }, 10000);
}

// Runs until its operation is asked to stop, as a command the server cancels.
Outcome<int> UntilCancelled(QSemaphore* started) {
    started->release();
    while (!async::detail::CancelRequested())
        QThread::msleep(2);
    return Outcome<int>::Failed(DbFailure{-2147217871, QStringLiteral("cancelled"), {}, {}});
}

class SequenceTest : public ::testing::Test {
protected:
    // Adds a step that notes `name` on the worker and again in its `then`.
    void noteStep(Sequence& steps, const QString& name,
                  Sequence::Kind kind = Sequence::Kind::Read) {
        steps.run(
            [this, name] {
                worker = QThread::currentThread() != qApp->thread();
                return Outcome<QString>::Done(name);
            },
            [this](const Outcome<QString>& done) { seen << done.value(); }, kind);
    }
    // Ends the sequence and gives back how it ended.
    std::optional<Outcome<>> ending(Sequence& steps) {
        std::optional<Outcome<>> ended;
        handle = steps.start([&](const Outcome<>& outcome) { ended = outcome; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return ended.has_value(); }, 10000));
        EXPECT_TRUE(WaitIdle());
        return ended;
    }

    QObject guard;
    QStringList seen;
    bool worker = false;
    async::Handle handle;
};

TEST_F(SequenceTest, StepsRunInOrderAndAddedStepsFollow) {
    Sequence steps(&guard, QStringLiteral("A kill switch of firm QBTR"));
    noteStep(steps, "kill");
    steps.deliver([this](Sequence::Next next) {
        EXPECT_EQ(QThread::currentThread(), guard.thread());
        seen << "told at once";
        next();
    });
    steps.deliver([this, steps](Sequence::Next next) mutable {
        EXPECT_EQ(async::Unfinished(), QStringList{"A kill switch of firm QBTR"});
        seen << "told later";
        noteStep(steps, "added");
        QTimer::singleShot(10, &guard, [next] { next(); });
    });
    noteStep(steps, "record", Sequence::Kind::Record);
    const std::optional<Outcome<>> ended = ending(steps);
    ASSERT_TRUE(ended && ended->isDone());
    EXPECT_TRUE(worker);
    EXPECT_EQ(seen, (QStringList{"kill", "told at once", "told later", "record", "added"}));
    EXPECT_EQ(handle.ended(), async::Ended::Done);
    EXPECT_EQ(handle.description(), "A kill switch of firm QBTR");
    EXPECT_TRUE(async::Unfinished().isEmpty());
}

// A refused or failed step ends the action with its outcome: its `then` and
// the steps after it do not run.
TEST_F(SequenceTest, AStepNotDoneEndsTheSequenceWithItsOutcome) {
    struct Case {
        const char* name;
        Outcome<int> outcome;
        async::Ended ended;
    };
    const Case cases[] = {
        {"refused", Outcome<int>::Refused(QStringLiteral("Not this firm.")), async::Ended::Refused},
        {"failed", Outcome<int>::Failed(DbFailure{5, QStringLiteral("gone"), {}, {}}),
         async::Ended::Failed},
    };
    for (const Case& c : cases) {
        seen.clear();
        Sequence steps(&guard, QStringLiteral("An action"));
        noteStep(steps, "first");
        steps.run([outcome = c.outcome] { return outcome; },
                  [this](const Outcome<int>&) { seen << "then"; });
        noteStep(steps, "after");
        const std::optional<Outcome<>> ended = ending(steps);
        ASSERT_TRUE(ended) << c.name;
        EXPECT_EQ(async::detail::EndOf(*ended), c.ended) << c.name;
        if (ended->isRefused()) {
            EXPECT_EQ(ended->reason(), "Not this firm.");
        } else {
            EXPECT_EQ(ended->failure().number, 5);
        }
        EXPECT_EQ(seen, QStringList{"first"}) << c.name;
        EXPECT_EQ(handle.ended(), c.ended) << c.name;
    }
}

// Exit's Stop during a read: the read is cancelled, its `then` and the
// rest skipped, also a record (it had nothing to record).
TEST_F(SequenceTest, CancelStopsTheReadUnderWayAndSkipsTheRest) {
    QSemaphore started;
    Sequence steps(&guard, QStringLiteral("A load of firm QBTR"));
    noteStep(steps, "first");
    steps.run([&started] { return UntilCancelled(&started); },
              [this](const Outcome<int>&) { seen << "then"; });
    noteStep(steps, "record", Sequence::Kind::Record);
    std::optional<Outcome<>> ended;
    handle = steps.start([&](const Outcome<>& outcome) { ended = outcome; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.tryAcquire(); }, 10000));
    EXPECT_EQ(async::Unfinished(), QStringList{"A load of firm QBTR"});
    async::CancelUnfinished();
    EXPECT_TRUE(async::Unfinished().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.has_value(); }, 10000));
    EXPECT_TRUE(ended->isCancelled());
    EXPECT_EQ(seen, QStringList{"first"});
    EXPECT_EQ(handle.ended(), async::Ended::Cancelled);
    EXPECT_TRUE(WaitIdle());
}

// A cancel while a write runs, or while a delivery waits for what it sent
// (asked to stop what it started): that step finishes and is recorded, by
// the record after it or by one further on; the steps between, and a record
// with nothing to record, are skipped.
TEST_F(SequenceTest, AWriteUnderWayOrSentFinishesAndIsRecordedWhenCancelled) {
    for (const bool delivery : {false, true})
        for (const bool recordEach : {true, false}) {
            SCOPED_TRACE(std::string(delivery ? "a delivery waits" : "a write runs") +
                         (recordEach ? ", each recorded" : ", all recorded at the end"));
            seen.clear();
            QSemaphore started, go;
            std::optional<Sequence::Next> waiting;
            Sequence steps(&guard, QStringLiteral("A kill switch of firm QBTR"));
            if (delivery)
                steps.deliver(
                    [&](Sequence::Next next) {
                        seen << "sent";
                        waiting = next;
                    },
                    [&] { seen << "asked to stop"; });
            else
                steps.write(
                    [&] {
                        started.release();
                        go.acquire();
                        return Outcome<>::Done();
                    },
                    [this](const Outcome<>&) { seen << "written"; });
            if (recordEach)
                noteStep(steps, "record", Sequence::Kind::Record);
            noteStep(steps, "next trader");
            noteStep(steps, recordEach ? "his record" : "record", Sequence::Kind::Record);
            std::optional<Outcome<>> ended;
            handle = steps.start([&](const Outcome<>& outcome) { ended = outcome; });
            if (!delivery) {
                ASSERT_TRUE(started.tryAcquire(1, 10000));
            }
            handle.cancel();
            EXPECT_TRUE(handle.cancelRequested());
            QCoreApplication::processEvents();
            EXPECT_FALSE(ended);
            if (delivery)
                (*waiting)();
            else
                go.release();
            ASSERT_TRUE(QTest::qWaitFor([&] { return ended.has_value(); }, 10000));
            EXPECT_TRUE(ended->isCancelled());
            EXPECT_EQ(seen, (delivery ? QStringList{"sent", "asked to stop", "record"}
                                      : QStringList{"written", "record"}));
            EXPECT_TRUE(WaitIdle());
        }
}

// A stoppable record (the writes ending a log-off) still runs after a
// cancel given while a delivery waits, as a record does; a cancel given while
// it runs stops it, as a save's Stop does, and its `then` does not run.
TEST_F(SequenceTest, AStoppableRecordRunsAfterACancelButStopsUnderOne) {
    for (const bool whileRecording : {false, true}) {
        SCOPED_TRACE(whileRecording ? "cancelled while it runs" : "cancelled before it");
        seen.clear();
        QSemaphore started;
        std::optional<Sequence::Next> waiting;
        Sequence steps(&guard, QStringLiteral("A log-off of T1"));
        steps.deliver([&](Sequence::Next next) {
            seen << "sent";
            waiting = next;
        });
        steps.stoppableRecord(
            [&] {
                if (whileRecording)
                    return UntilCancelled(&started);
                return Outcome<int>::Done(1);
            },
            [this](const Outcome<int>&) { seen << "written"; });
        std::optional<Outcome<>> ended;
        handle = steps.start([&](const Outcome<>& outcome) { ended = outcome; });
        if (!whileRecording)
            handle.cancel();
        QCoreApplication::processEvents();
        (*waiting)();
        if (whileRecording) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return started.tryAcquire(); }, 10000));
            handle.cancel();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended.has_value(); }, 10000));
        EXPECT_TRUE(ended->isCancelled());
        EXPECT_EQ(seen, whileRecording ? QStringList{"sent"} : (QStringList{"sent", "written"}));
        EXPECT_TRUE(WaitIdle());
    }
}

// The guard gone with a step under way: nothing more runs or is delivered,
// and the action no longer counts as running.
TEST_F(SequenceTest, AGoneGuardEndsTheAction) {
    auto gone = std::make_unique<QObject>();
    QSemaphore started, go;
    bool ended = false;
    Sequence steps(gone.get(), QStringLiteral("An action"));
    steps.run(
        [&] {
            started.release();
            go.acquire();
            return Outcome<>::Done();
        },
        [this](const Outcome<>&) { seen << "then"; });
    noteStep(steps, "after");
    handle = steps.start([&](const Outcome<>&) { ended = true; });
    ASSERT_TRUE(started.tryAcquire(1, 10000));
    gone.reset();
    go.release();
    EXPECT_TRUE(WaitIdle());
    EXPECT_FALSE(ended);
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_TRUE(async::Unfinished().isEmpty());
}

} // namespace

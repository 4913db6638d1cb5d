// Operations off the GUI thread: outcomes come back to the window that
// started them, and only while it exists; the window's controls wait.
#include "qb/Async.h"
#include "qb/WindowWork.h"
#include "qbtest/Operations.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

using namespace qb;

namespace {

// Released by the test when the operation may end.
struct Gate {
    QSemaphore open;
    void release() { open.release(1000); }
    void pass() { open.acquire(); }
};

TEST(OperationsTest, OutcomeReachesTheGuardsThreadAndAFailureCarriesItsError) {
    QObject guard;
    QThread* ranOn = nullptr;
    std::optional<Outcome<int>> got;
    async::Run(
        &guard,
        [&] {
            ranOn = QThread::currentThread();
            return Outcome<int>::Done(42);
        },
        [&](Outcome<int> outcome) {
            EXPECT_EQ(QThread::currentThread(), guard.thread());
            got = std::move(outcome);
        });
    ASSERT_TRUE(qbtest::WaitForOperations());
    ASSERT_TRUE(got && got->isDone());
    EXPECT_EQ(got->value(), 42);
    EXPECT_NE(ranOn, guard.thread());

    std::optional<Outcome<int>> failed;
    async::Run(
        &guard, []() -> Outcome<int> { throw RuntimeError(-7, QStringLiteral("no table")); },
        [&](Outcome<int> outcome) { failed = std::move(outcome); });
    ASSERT_TRUE(qbtest::WaitForOperations());
    ASSERT_TRUE(failed && failed->isFailed());
    EXPECT_EQ(failed->failure().number, -7);
    EXPECT_EQ(failed->failure().description, "no table");
}

TEST(OperationsTest, ReportsComeInOrderBeforeTheOutcomeAndOnlyWhileTheGuardExists) {
    QObject guard;
    QStringList seen;
    const auto report = async::Reporter<QString>(&guard, [&](const QString& step) {
        EXPECT_EQ(QThread::currentThread(), guard.thread());
        seen << step;
    });
    async::Run(
        &guard,
        [report] {
            for (const char* step : {"one", "two", "three"})
                report(QString::fromLatin1(step));
            return Outcome<>::Done();
        },
        [&](Outcome<>) { seen << "end"; });
    ASSERT_TRUE(qbtest::WaitForOperations());
    EXPECT_EQ(seen, (QStringList{"one", "two", "three", "end"}));

    auto gone = std::make_unique<QObject>();
    bool shown = false;
    const auto late = async::Reporter<int>(gone.get(), [&](int) { shown = true; });
    gone.reset();
    late(1);
    ASSERT_TRUE(qbtest::WaitForOperations());
    EXPECT_FALSE(shown);
}

TEST(OperationsTest, OutcomeOfAGoneGuardIsDropped) {
    auto guard = std::make_unique<QObject>();
    Gate gate;
    bool delivered = false;
    async::Run(
        guard.get(),
        [&] {
            gate.pass();
            return Outcome<>::Done();
        },
        [&](Outcome<>) { delivered = true; });
    guard.reset();
    gate.release();
    ASSERT_TRUE(qbtest::WaitForOperations());
    EXPECT_FALSE(delivered);
}

TEST(OperationsTest, HeldControlsWaitAndTheWindowShowsItIsBusy) {
    QWidget window;
    auto* ok = new QPushButton(&window);
    auto* box = new QLineEdit(&window);
    auto* alreadyOff = new QPushButton(&window);
    alreadyOff->setEnabled(false);
    window.show();
    WindowWork work(&window);
    Gate gate;
    bool delivered = false;
    work.start(
        {ok, box, alreadyOff},
        [&] {
            gate.pass();
            return Outcome<>::Done();
        },
        [&](Outcome<>) {
            EXPECT_TRUE(ok->isEnabled()) << "given back before the outcome is shown";
            delivered = true;
        });
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_FALSE(box->isEnabled());
    EXPECT_TRUE(work.busy());
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.cursor().shape() == Qt::BusyCursor; }));
    gate.release();
    ASSERT_TRUE(qbtest::WaitForOperations());
    EXPECT_TRUE(delivered);
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_TRUE(box->isEnabled());
    EXPECT_FALSE(alreadyOff->isEnabled()) << "a control off before stays off";
    EXPECT_NE(window.cursor().shape(), Qt::BusyCursor);
    EXPECT_FALSE(work.busy());
}

// The held button pressed by the keyboard keeps its place in the tab order:
// it takes the focus back, unless the administrator moved it meanwhile.
TEST(OperationsTest, AHeldControlTakesTheFocusBackUnlessItWasMovedMeanwhile) {
    QWidget window;
    auto* save = new QPushButton(&window);
    new QLineEdit(&window); // where the focus goes while the button is off
    auto* other = new QLineEdit(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    WindowWork work(&window);
    for (bool moved : {false, true}) {
        save->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), save);
        Gate gate;
        work.start(
            {save},
            [&] {
                gate.pass();
                return Outcome<>::Done();
            },
            [](Outcome<>) {});
        EXPECT_NE(QApplication::focusWidget(), save);
        if (moved)
            other->setFocus();
        gate.release();
        ASSERT_TRUE(qbtest::WaitForOperations());
        EXPECT_EQ(QApplication::focusWidget(), moved ? static_cast<QWidget*>(other) : save)
            << moved;
    }
}

TEST(OperationsTest, ANamedOperationReplacesTheOneStillRunning) {
    QWidget window;
    WindowWork work(&window);
    Gate first;
    QStringList shown;
    work.startNamed(
        QStringLiteral("lookup"), {},
        [&] {
            first.pass();
            return Outcome<QString>::Done(QStringLiteral("ALICE"));
        },
        [&](Outcome<QString> o) { shown << o.value(); });
    work.startNamed(
        QStringLiteral("lookup"), {}, [] { return Outcome<QString>::Done(QStringLiteral("BOB")); },
        [&](Outcome<QString> o) { shown << o.value(); });
    first.release();
    ASSERT_TRUE(qbtest::WaitForOperations());
    EXPECT_EQ(shown, QStringList{"BOB"});
}

// A wait of the window's own holds its controls while its ticket is kept; a
// holder tells a kept ticket from a dropped one by testing it.
TEST(OperationsTest, AKeptWaitTicketHoldsUntilItIsDropped) {
    QWidget window;
    auto* box = new QLineEdit(&window);
    WindowWork work(&window);
    std::shared_ptr<void> ticket = work.wait({box});
    EXPECT_TRUE(ticket);
    EXPECT_FALSE(box->isEnabled());
    EXPECT_TRUE(work.busy());
    EXPECT_FALSE(async::Idle());
    ticket.reset();
    EXPECT_TRUE(box->isEnabled());
    EXPECT_FALSE(work.busy());
    EXPECT_TRUE(qbtest::WaitForOperations());
}

// Run inline, as the console ran before its operations: the work is done on
// the starting thread before Run returns, and its outcome, a report and a
// failure still come afterwards through the event loop, to a guard that exists.
TEST(OperationsTest, InlineRunDoesTheWorkAtOnceAndDeliversAsAWorkerWould) {
    async::SetRunInline(true);
    auto guard = std::make_unique<QObject>();
    QStringList events;
    auto report = async::Reporter<QString>(guard.get(), [&](const QString& r) { events << r; });
    async::Run(
        guard.get(),
        [&] {
            EXPECT_EQ(QThread::currentThread(), guard->thread());
            events << QStringLiteral("work");
            report(QStringLiteral("step"));
            return Outcome<int>::Done(42);
        },
        [&](Outcome<int> outcome) { events << QString::number(outcome.value()); });
    events << QStringLiteral("returned");
    std::optional<Outcome<int>> failed;
    async::Run(
        guard.get(), []() -> Outcome<int> { throw RuntimeError(-7, QStringLiteral("no table")); },
        [&](Outcome<int> outcome) { failed = std::move(outcome); });
    bool dropped = true;
    auto gone = std::make_unique<QObject>();
    async::Run(
        gone.get(), [] { return Outcome<>::Done(); }, [&](Outcome<>) { dropped = false; });
    gone.reset();
    const bool idle = qbtest::WaitForOperations();
    async::SetRunInline(false);
    ASSERT_TRUE(idle);
    EXPECT_EQ(events, (QStringList{"work", "returned", "step", "42"}));
    ASSERT_TRUE(failed && failed->isFailed());
    EXPECT_EQ(failed->failure().number, -7);
    EXPECT_TRUE(dropped);
}

} // namespace

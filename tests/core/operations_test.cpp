// Operations off the GUI thread: outcomes come back to the window that
// started them, and only while it exists; the window's controls wait.
#include "qb/Async.h"
#include "qb/ScriptedDialogs.h"
#include "qb/Sequence.h"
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

#include <functional>
#include <memory>
#include <optional>
#include <vector>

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

// Escape in a window stops the waits that can be cancelled, also where the
// window placed no busy bar; an operation running beside them is not
// cancelled and its outcome is shown. The bar shows once the window is busy.
TEST(OperationsTest, EscapeCancelsTheCancellableWaitsAndLeavesTheOperations) {
    for (const bool withBar : {false, true}) {
        SCOPED_TRACE(withBar ? "with a bar" : "without a bar");
        QWidget window;
        window.setObjectName(QStringLiteral("frmWaiting"));
        auto* box = new QLineEdit(&window);
        WindowWork work(&window);
        QWidget* bar = withBar ? work.busyBar() : nullptr;
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        std::shared_ptr<void> ticket;
        int cancels = 0;
        ticket = work.wait({box}, {}, [&] {
            ++cancels;
            ticket.reset(); // this work ends as soon as it is asked
        });
        Gate gate;
        std::optional<Outcome<int>> shown;
        work.start(
            {},
            [&] {
                gate.pass();
                return Outcome<int>::Done(7);
            },
            [&](Outcome<int> o) { shown = std::move(o); });
        EXPECT_TRUE(work.cancellable());
        if (bar) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return bar->isVisible(); }));
            EXPECT_TRUE(work.cancelButton()->isEnabled());
        }
        QTest::keyClick(&window, Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !ticket; }));
        EXPECT_EQ(cancels, 1);
        EXPECT_TRUE(box->isEnabled());
        EXPECT_FALSE(work.cancellable());
        EXPECT_TRUE(window.isVisible()) << "Escape stopped the wait, it did not close the window";
        if (bar) {
            EXPECT_FALSE(bar->isVisible());
        }
        gate.release();
        ASSERT_TRUE(qbtest::WaitForOperations());
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->value(), 7);
    }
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

// Something thrown that is no exception of the library still ends the
// operation: a failure is delivered and the window's controls come back.
TEST(OperationsTest, AnOperationThrowingANonExceptionDeliversAFailure) {
    QWidget window;
    auto* ok = new QPushButton(&window);
    WindowWork work(&window);
    std::optional<Outcome<int>> got;
    const async::Handle handle = work.start(
        {ok}, []() -> Outcome<int> { throw 42; }, [&](Outcome<int> o) { got = std::move(o); });
    ASSERT_TRUE(qbtest::WaitForOperations());
    ASSERT_TRUE(got && got->isFailed());
    EXPECT_EQ(got->failure().number, 51);
    EXPECT_EQ(got->failure().description, "Internal error");
    EXPECT_EQ(handle.ended(), async::Ended::Failed);
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_FALSE(work.busy());
}

// The handle tells how each operation ended; one cancelled before it ends
// delivers a cancelled outcome, whether its work failed on the cancel or
// stopped itself when its reporter said so; one that ended anyway keeps its
// outcome.
TEST(OperationsTest, TheHandleTellsHowItEndedAndACancelDeliversCancelled) {
    QObject guard;
    struct Case {
        const char* name;
        std::function<Outcome<int>(const std::function<bool(const int&)>& report)> work;
        bool cancel;
        async::Ended expected;
    };
    const std::vector<Case> cases{
        {"done", [](auto&) { return Outcome<int>::Done(1); }, false, async::Ended::Done},
        {"refused", [](auto&) { return Outcome<int>::Refused(QStringLiteral("no")); }, false,
         async::Ended::Refused},
        {"failed", [](auto&) -> Outcome<int> { throw RuntimeError(-7, QStringLiteral("x")); },
         false, async::Ended::Failed},
        {"failed on the cancel",
         [](auto&) -> Outcome<int> { throw RuntimeError(-7, QStringLiteral("cancelled")); }, true,
         async::Ended::Cancelled},
        {"stopped by its reporter",
         [](auto& report) {
             int sent = 0;
             while (report(sent))
                 ++sent;
             return Outcome<int>::Cancelled();
         },
         true, async::Ended::Cancelled},
        {"done anyway", [](auto&) { return Outcome<int>::Done(1); }, true, async::Ended::Done},
    };
    for (const Case& c : cases) {
        Gate gate;
        int reports = 0;
        const auto report = async::Reporter<int>(&guard, [&](const int&) { ++reports; });
        std::optional<Outcome<int>> got;
        const async::Handle handle = async::Run(
            &guard,
            [&gate, &c, report] {
                gate.pass();
                return c.work(report);
            },
            [&](Outcome<int> o) { got = std::move(o); });
        EXPECT_TRUE(handle.running()) << c.name;
        if (c.cancel)
            handle.cancel();
        gate.release();
        ASSERT_TRUE(qbtest::WaitForOperations()) << c.name;
        EXPECT_EQ(handle.ended(), c.expected) << c.name;
        ASSERT_TRUE(got) << c.name;
        EXPECT_EQ(async::detail::EndOf(*got), c.expected) << c.name;
        EXPECT_EQ(reports, 0) << c.name << ": a cancelled operation reports nothing more";
    }
}

// The older of two named reads is cancelled, not left to run to its end;
// closing the window cancels its reads but never a save it started.
TEST(OperationsTest, AReplacedNamedReadAndTheReadsOfAGoneWindowAreCancelled) {
    auto window = std::make_unique<QWidget>();
    auto* work = new WindowWork(window.get());
    Gate gate;
    const auto gated = [&gate] {
        gate.pass();
        return Outcome<>::Done();
    };
    const async::Handle older = work->startNamed(QStringLiteral("lookup"), {}, gated, [](auto) {});
    const async::Handle newer = work->startNamed(QStringLiteral("lookup"), {}, gated, [](auto) {});
    EXPECT_TRUE(older.cancelRequested());
    EXPECT_FALSE(newer.cancelRequested());
    const async::Handle read = work->startRead({}, gated, [](auto) {});
    const async::Handle save = work->start(
        {}, gated, [](auto) {}, QStringLiteral("A save for ALICE"));
    auto steps = work->wait({}, QStringLiteral("A save for BOB"));
    EXPECT_EQ(async::Unfinished(), (QStringList{"A save for ALICE", "A save for BOB"}));
    steps.reset();
    EXPECT_EQ(async::Unfinished(), QStringList{"A save for ALICE"});
    window.reset();
    EXPECT_TRUE(newer.cancelRequested());
    EXPECT_TRUE(read.cancelRequested());
    EXPECT_FALSE(save.cancelRequested());
    gate.release();
    ASSERT_TRUE(qbtest::WaitForOperations());
    EXPECT_EQ(save.ended(), async::Ended::Done);
    EXPECT_TRUE(async::Unfinished().isEmpty());
}

} // namespace

TEST(OperationsTest, ShowIfNotDoneShowsAFailureOrARefusalAndStopsTheCaller) {
    enum Part { Info = 1, Platforms = 2 };
    test::ScriptedDialogs script;
    DbFailure failure{-7, QStringLiteral("no table"), QString(), {}};
    const QString errorBox =
        QStringLiteral("The following Error occurred:\r\n\r\nno table\r\nNumber: -7");

    script.expect(errorBox);
    EXPECT_TRUE(ShowIfNotDone(Outcome<int>::Failed(failure)));
    script.expect(QStringLiteral("Pick a firm."));
    EXPECT_TRUE(ShowIfNotDone(Outcome<int>::Refused(
        {QStringLiteral("Pick a firm."), vbCritical, QStringLiteral("Firm")})));
    ASSERT_EQ(script.boxes().size(), 2u);
    EXPECT_EQ(script.boxes()[1].style, vbCritical);
    EXPECT_EQ(script.boxes()[1].title, "Firm");
    EXPECT_TRUE(ShowIfNotDone(Outcome<int>::Cancelled()));

    QString shownBy;
    EXPECT_TRUE(ShowIfNotDone(Outcome<int>::Failed(failure),
                              [&](const DbFailure& f) { shownBy = f.description; }));
    EXPECT_EQ(shownBy, "no table");

    // A done outcome whose parts failed is used; its failed parts are shown where the caller says.
    using Partly = Outcome<WithParts<int, Part>>;
    Partly::Failures failed;
    failed.add(failure, Platforms);
    const Partly partly = Partly::Done(1, failed);
    EXPECT_FALSE(ShowIfNotDone(partly));
    EXPECT_TRUE(partly.failedParts().has(Platforms));
    EXPECT_FALSE(partly.failedParts().has(Info));
    script.expect(errorBox);
    ShowFailures(partly.failedParts());
    EXPECT_EQ(script.boxes().size(), 3u);
}

namespace {
enum class LoadPart { None, Rights, Names, Limits };
enum class OtherPart { None, Rights };
enum class LoadField { None, Name };
struct Load {
    using Part = LoadPart;
    using Field = LoadField;
    int rows = 0;
};
using LoadFailures = Outcome<Load>::Failures;
template <class F, class P>
concept CanAsk = requires(const F& f, P p) {
    f.of(p);
};
template <class F, class P>
concept CanAdd = requires(F& f, DbFailure d, P p) {
    f.add(d, p);
};
// An operation's parts and fields are asked about with its own enums only.
static_assert(CanAsk<LoadFailures, LoadPart> && CanAdd<LoadFailures, LoadPart>);
static_assert(!CanAsk<LoadFailures, OtherPart> && !CanAsk<LoadFailures, int>);
static_assert(!CanAdd<LoadFailures, OtherPart>);
// An outcome whose value names no parts or fields takes none.
static_assert(!CanAsk<Outcome<int>::Failures, LoadPart> &&
              !CanAdd<Outcome<int>::Failures, LoadPart>);
static_assert(!std::is_constructible_v<Outcome<int>::Refusal, QString, int, QString, LoadField>);
// A value that cannot name its parts is given them.
static_assert(CanAsk<Outcome<WithParts<int, LoadPart>>::Failures, LoadPart> &&
              !CanAsk<Outcome<WithParts<int, LoadPart>>::Failures, OtherPart>);
// A refusal naming no field is any operation's; one naming another's is not.
static_assert(std::is_constructible_v<Outcome<Load>::Refusal, FieldRefusal<NoField>>);
static_assert(!std::is_constructible_v<Outcome<Load>::Refusal, FieldRefusal<LoadPart>>);
static_assert(std::is_constructible_v<Outcome<Load>::Refusal, QString, int, QString, LoadField>);
static_assert(!std::is_constructible_v<Outcome<Load>::Refusal, QString, int, QString, LoadPart>);
static_assert(!std::is_constructible_v<ShowOrder<Load>, OtherPart>);
static_assert(std::is_same_v<decltype(Outcome<Load>::Refusal().field), LoadField>);
} // namespace

TEST(OperationsTest, ShowShowsAWholeOutcomeWithItsFailedPartsInTheWindowsOrder) {
    test::ScriptedDialogs script;
    const auto failure = [](const char* text) { return DbFailure{-7, text, QString(), {}}; };
    const auto box = [](const char* text) {
        return QStringLiteral("The following Error occurred:\r\n\r\n") + text +
               QStringLiteral("\r\nNumber: -7");
    };
    LoadFailures failed;
    failed.add(failure("no limits"), LoadPart::Limits);
    failed.add(failure("no rights"), LoadPart::Rights);
    const Outcome<Load> load = Outcome<Load>::Done({3}, failed);

    // The window's order, not the order they failed in; its own steps between.
    QStringList steps;
    script.expect(box("no rights"));
    script.expect(QStringLiteral("between"));
    script.expect(box("no limits"));
    EXPECT_FALSE(Show(load, {FailedOr(LoadPart::Rights, [&] { steps << "rights"; }),
                             [&](const Load& value) {
                                 steps << QString::number(value.rows);
                                 MsgBox(QStringLiteral("between"));
                             },
                             FailedOr(LoadPart::Names, [&] { steps << "names"; }), LoadPart::Limits,
                             [&] { steps << "last"; }}));
    EXPECT_EQ(steps, QStringList({"3", "names", "last"}));
    EXPECT_EQ(script.boxes().size(), 3u);

    // A failed part that ends the window's steps.
    steps.clear();
    script.expect(box("no rights"));
    EXPECT_TRUE(Show(load, {LoadPart::Names, StopAt(LoadPart::Rights), [&] { steps << "after"; }}));
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_EQ(script.boxes().size(), 4u);

    // Without an order, every failed part as they happened (or where the
    // window puts them all); a refusal in its box.
    script.expect(box("no limits"));
    script.expect(box("no rights"));
    EXPECT_FALSE(Show(load));
    script.expect(QStringLiteral("first"));
    script.expect(box("no limits"));
    script.expect(box("no rights"));
    EXPECT_FALSE(Show(load, {[] { MsgBox(QStringLiteral("first")); }, EveryFailedPart()}));
    script.expect(QStringLiteral("Name it."));
    EXPECT_TRUE(Show(Outcome<Load>::Refused(
        {QStringLiteral("Name it."), vbExclamation, QString(), LoadField::Name})));
    EXPECT_TRUE(Show(Outcome<Load>::Cancelled(), {[&] { steps << "never"; }}));
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_EQ(script.boxes().size(), 10u);

    // A step of the window's own that ends its steps; one named with a part too.
    EXPECT_TRUE(
        Show(load, {[&] { steps << "first"; }, [&](const Load& value) { return value.rows == 0; },
                    [&] { steps << "never"; }}));
    EXPECT_TRUE(Show(load, {FailedOr(LoadPart::Names, [] { return false; }), LoadPart::Rights}));
    EXPECT_EQ(steps, QStringList({"first"}));
    EXPECT_EQ(script.boxes().size(), 10u);

    // A window whose error box differs.
    QString shownBy;
    EXPECT_TRUE(Show(Outcome<Load>::Failed(failure("gone")),
                     [&](const DbFailure& f) { shownBy = f.description; }));
    EXPECT_EQ(shownBy, "gone");

    // A part the window shows in a box of its own; a part read well shows none.
    QStringList ownBox;
    const auto own = [&](const DbFailure& f) { ownBox << f.description; };
    EXPECT_FALSE(Show(load, {ShownIn(LoadPart::Names, own), ShownIn(LoadPart::Rights, own)}));
    EXPECT_EQ(ownBox, QStringList{"no rights"});
    EXPECT_EQ(script.boxes().size(), 10u);
}

TEST(OperationsTest, AStepThatGoesOnNamesItsFailureByThePartOfItsAction) {
    const DbFailure failure{-7, QStringLiteral("the audit log is full"), QString(), {}};

    const Outcome<WithParts<QString, LoadPart>> failed =
        GoingOn(Outcome<QString>::Failed(failure), LoadPart::Names);
    ASSERT_TRUE(failed.isDone());
    ASSERT_EQ(failed.failedParts().size(), 1);
    EXPECT_EQ(failed.failedParts().of(LoadPart::Names)->description, "the audit log is full");
    EXPECT_TRUE(failed.value().value.isEmpty());

    // Done: its value stays, and a failure of its own names no part of the action.
    Outcome<QString>::Failures own;
    own.add(failure);
    const auto done =
        GoingOn(Outcome<QString>::Done(QStringLiteral("EXEC1"), own), LoadPart::Names);
    ASSERT_TRUE(done.isDone());
    EXPECT_EQ(done.value().value, "EXEC1");
    EXPECT_EQ(done.failedParts().size(), 1);
    EXPECT_FALSE(done.failedParts().has(LoadPart::Names));

    // A step that names the action's parts keeps them.
    using Named = Outcome<WithParts<Nothing, LoadPart>>;
    Named::Failures limits;
    limits.add(failure, LoadPart::Limits);
    const Named kept = GoingOn(Named::Done({}, limits), LoadPart::Names);
    EXPECT_EQ(kept.failedParts().size(), 1);
    EXPECT_TRUE(kept.failedParts().has(LoadPart::Limits));

    // A refusal or a cancel still ends the action.
    const auto refused = GoingOn(Outcome<QString>::Refused({QStringLiteral("No executor"),
                                                            vbCritical, QStringLiteral("Kill")}),
                                 LoadPart::Names);
    ASSERT_TRUE(refused.isRefused());
    EXPECT_EQ(refused.refusal().text, "No executor");
    EXPECT_EQ(refused.refusal().style, vbCritical);
    EXPECT_EQ(refused.refusal().title, "Kill");
    EXPECT_TRUE(GoingOn(Outcome<QString>::Cancelled(), LoadPart::Names).isCancelled());
}

TEST(OperationsTest, ARefusalCrossesToAnotherOperationWithItsFieldOnlyWhereTheFieldsAgree) {
    const Outcome<Load> step = Outcome<Load>::Refused(
        {QStringLiteral("Name it."), vbCritical, QStringLiteral("Load"), LoadField::Name});
    EXPECT_EQ(ActionOutcome(step, Load{}).refusal().field, LoadField::Name);

    const Outcome<> action = ActionOutcome(step, Nothing());
    ASSERT_TRUE(action.isRefused());
    EXPECT_EQ(action.refusal().text, "Name it.");
    EXPECT_EQ(action.refusal().style, vbCritical);
    EXPECT_EQ(action.refusal().title, "Load");

    // A refusal naming no field (a message check's) is any operation's.
    const Outcome<Load> checked =
        Outcome<Load>::Refused(FieldRefusal<NoField>(QStringLiteral("Too long."), vbOKOnly));
    EXPECT_EQ(checked.refusal().text, "Too long.");
    EXPECT_EQ(checked.refusal().style, vbOKOnly);
    EXPECT_EQ(checked.refusal().field, LoadField::None);

    // Failures naming no part join a typed list as such.
    LoadFailures failed;
    PartFailures<NoPart> unnamed;
    unnamed.add(DbFailure{-7, QStringLiteral("gone"), QString(), {}});
    failed.append(unnamed);
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.first().description, "gone");
    EXPECT_TRUE(failed.has(LoadPart::None));
}

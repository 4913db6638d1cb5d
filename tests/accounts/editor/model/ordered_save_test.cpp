// An Update's save as one action, without windows: the marked sections in
// the save order, each section's steps before the next section's, and a
// cancel (Exit's Stop) that asks the step under way to stop and skips the
// rest once that step has ended.
#include "qb/OrderedSave.h"

#include <QObject>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

using namespace qb;
using account::SectionStep;

namespace {

// Records what one save does. The callbacks it hands out hold its address, so it must stay in
// place until the save has ended.
struct SaveRun {
    QObject guard;
    QStringList seen;
    QStringList marked;
    std::optional<Sequence::Next> held; // the step that waits, if any
    // Stays empty until the save reports its outcome, which lets a test tell a running save from
    // an ended one.
    std::optional<Outcome<>> ended;

    // A section whose steps note "<holder> <n>"; one named `wait` waits.
    account::SectionSave section(const QString& holder, int steps, const QString& wait = {}) {
        // The steps are built only when the save calls this function. The holder, count and
        // waiting name are captured by value because the arguments are gone by then.
        return [this, holder, steps, wait] {
            QList<SectionStep> list;
            for (int n = 1; n <= steps; ++n) {
                const QString name = holder + QLatin1Char(' ') + QString::number(n);
                list << [this, name, wait](const Sequence::Next& next) {
                    seen << name;
                    // The waiting step keeps a copy of its continuation and returns without
                    // calling it, so the save stands still until the test calls the copy.
                    if (name == wait)
                        held = next;
                    else
                        next();
                };
            }
            return list;
        };
    }
    async::Handle start(QList<QPair<QString, account::SectionSave>> savers) {
        account::OrderedSaveParts parts;
        parts.savers = std::move(savers);
        parts.marked = [this](const QString& holder) { return marked.contains(holder); };
        // Only notes the request. The step under way ends when its continuation is called, not
        // here.
        parts.stopRunning = [this] { seen << "asked to stop"; };
        return account::StartOrderedSave(&guard, "BOB", std::move(parts),
                                         [this](const Outcome<>& outcome) { ended = outcome; });
    }
};

} // namespace

TEST(OrderedSave, MarkedSectionsTakeTheirTurnsInTheSaveOrder) {
    SaveRun run;
    run.marked = {"fraRUXA", "fraFutures", "fraAccount", "lvMarkets"};
    // Registered in another order; lvMarkets has no steps, lvClass is not marked.
    const async::Handle save = run.start({{"fraRUXA", run.section("fraRUXA", 1)},
                                          {"fraFutures", run.section("fraFutures", 3)},
                                          {"lvClass", run.section("lvClass", 1)},
                                          {"lvMarkets", run.section("lvMarkets", 0)},
                                          {"fraAccount", run.section("fraAccount", 1)}});
    // Every step here continues at once, so the save has already ended when start returns and no
    // waiting is needed.
    ASSERT_TRUE(run.ended && run.ended->isDone());
    // fraRUXA was registered first but runs last. lvMarkets is marked yet adds nothing, and its
    // empty list does not hold up the sections after it.
    EXPECT_EQ(run.seen, (QStringList{"fraAccount 1", "fraFutures 1", "fraFutures 2", "fraFutures 3",
                                     "fraRUXA 1"}));
    EXPECT_EQ(save.description(), "A save for BOB");
}

TEST(OrderedSave, AStopOrAThrowEndsTheSaveThere) {
    struct Case {
        const char* name;
        SectionStep step;
        bool failed;
    };
    // The two endings differ in the outcome: a stop is neither done nor failed, while an exception
    // becomes a failure whose description is the exception's text.
    const Case cases[] = {
        {"a step stops it", [](const Sequence::Next& next) { next(account::SaveStopped()); },
         false},
        {"a step throws", [](const Sequence::Next&) { throw std::runtime_error("no column"); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveRun run;
        run.marked = {"fraAccount", "fraCommission", "lvMarkets"};
        run.start({{"fraAccount", run.section("fraAccount", 1)},
                   {"fraCommission",
                    [&c]() -> QList<SectionStep> {
                        // The step is listed twice so that one still follows it in the same
                        // section, with lvMarkets as a further section behind.
                        return {c.step, c.step};
                    }},
                   {"lvMarkets", run.section("lvMarkets", 1)}});
        ASSERT_TRUE(run.ended);
        EXPECT_FALSE(run.ended->isDone());
        EXPECT_EQ(run.ended->isFailed(), c.failed);
        if (c.failed) {
            EXPECT_EQ(run.ended->failure().description, "no column");
        }
        // The steps under test note nothing themselves. What this shows is that the section before
        // them ran and lvMarkets after them did not.
        EXPECT_EQ(run.seen, QStringList{"fraAccount 1"});
    }
}

TEST(OrderedSave, ExitsStopAsksTheRunningStepToStopAndSkipsTheRest) {
    SaveRun run;
    run.marked = {"fraFutures", "fraRUXA"};
    run.start({{"fraFutures", run.section("fraFutures", 2, "fraFutures 1")},
               {"fraRUXA", run.section("fraRUXA", 1)}});
    // The first step is now waiting, so one step of this section and the whole of fraRUXA are
    // still to come.
    ASSERT_TRUE(run.held);
    EXPECT_EQ(async::Unfinished(), QStringList{"A save for BOB"});
    async::CancelUnfinished();
    // The cancel reaches the running step through stopRunning and starts nothing new.
    EXPECT_EQ(run.seen, (QStringList{"fraFutures 1", "asked to stop"}));
    EXPECT_FALSE(run.ended); // what the step sent still comes back
    (*run.held)();
    // Calling the held continuation ends the step, and only then does the save report itself
    // cancelled. The unchanged list shows that "fraFutures 2" and "fraRUXA 1" were skipped.
    ASSERT_TRUE(run.ended);
    EXPECT_TRUE(run.ended->isCancelled());
    EXPECT_EQ(run.seen, (QStringList{"fraFutures 1", "asked to stop"}));
    // The save may leave the unfinished list a little after its outcome arrives, so this runs the
    // event loop for up to 5 seconds.
    EXPECT_TRUE(QTest::qWaitFor([] { return async::Unfinished().isEmpty(); }, 5000));
}

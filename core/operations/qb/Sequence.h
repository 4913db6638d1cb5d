#pragma once
// One user action made of steps (kill a firm, then tell and record each of
// its traders): each step an operation run by the runner, or a delivery on
// the GUI thread that starts what it does and says when it has ended, never
// waiting. The action has one handle and one description: Exit names it
// while it runs, and its cancel (Exit's Stop, the window's) cancels the step
// under way and skips the rest, while a write already sent finishes and the
// record of it still runs. A step whose outcome is not done ends the action
// with that outcome; the steps' results are the builder's to gather.
//
//     Sequence kill(window, "A kill switch of firm QBTR");
//     kill.write([=] { return KillFirm(access, mpid); },
//                [=](const Outcome<KillSwitchResult>& killed) mutable { ...kill.deliver(...) });
//     kill.start([](const Outcome<>& ended) { ... });
#include "qb/Async.h"
#include "qb/Outcome.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <type_traits>

namespace qb {

// How an action in steps (or one of its steps) ended, as an outcome with
// `value` when it is done. A step's refusal keeps its field only where the
// action names the same fields.
template <class T, class S> Outcome<T> ActionOutcome(const Outcome<S>& ended, T value) {
    if (ended.isDone())
        return Outcome<T>::Done(std::move(value));
    if (ended.isRefused()) {
        const typename Outcome<S>::Refusal& refusal = ended.refusal();
        if constexpr (std::is_same_v<typename Outcome<T>::Field, typename Outcome<S>::Field>)
            return Outcome<T>::Refused(refusal);
        else
            return Outcome<T>::Refused(
                typename Outcome<T>::Refusal(refusal.text, refusal.style, refusal.title));
    }
    if (ended.isFailed())
        return Outcome<T>::Failed(ended.failure());
    return Outcome<T>::Cancelled();
}

class Sequence {
    struct State;

public:
    // How a step's work may be stopped by a cancel.
    enum class Kind {
        Read,            // cancelled under way
        Write,           // finishes once begun, its outcome still reaching its `then`
        Record,          // a write that records the steps since the last record: after
                         // a cancel it still runs when one of them was begun
        StoppableRecord, // as Record, but a cancel while it runs stops it (its
                         // transaction rolls back), as a save's Stop does
    };

    // What a delivery step calls once, when what it started has ended: the
    // sequence goes on, or ends with an outcome that is not done.
    class Next {
    public:
        void operator()(const Outcome<>& outcome = Outcome<>::Done()) const;

    private:
        friend class Sequence;
        Next(std::shared_ptr<State> state, int step) : state_(std::move(state)), step_(step) {}
        std::shared_ptr<State> state_;
        int step_ = 0;
    };

    // The steps' callbacks run on `guard`'s thread, and only while it exists.
    Sequence(QObject* guard, QString description);

    // `work` (returning an Outcome) runs on a worker; a done outcome reaches
    // `then` on the guard's thread and the sequence goes on after it; any
    // other ends the sequence with it. Steps may be added until it has ended,
    // also from a step's `then`.
    template <class Work, class Then> Sequence& run(Work work, Then then, Kind kind = Kind::Read) {
        add(kind, [work = std::move(work), then = std::move(then)](
                      QObject* guard, const std::function<void(const Outcome<>&)>& ended) mutable {
            return async::Run(guard, std::move(work),
                              [then = std::move(then), ended](auto outcome) mutable {
                                  if (outcome.isDone())
                                      then(outcome);
                                  ended(Ending(outcome));
                              });
        });
        return *this;
    }
    template <class Work, class Then> Sequence& write(Work work, Then then) {
        return run(std::move(work), std::move(then), Kind::Write);
    }
    template <class Work, class Then> Sequence& record(Work work, Then then) {
        return run(std::move(work), std::move(then), Kind::Record);
    }
    template <class Work, class Then> Sequence& stoppableRecord(Work work, Then then) {
        return run(std::move(work), std::move(then), Kind::StoppableRecord);
    }
    // A step on the guard's thread: it starts what it does (a send) and
    // calls its Next once that has ended. Nothing interrupts it: what it
    // sent is sent. With `stop`, a cancel while the step runs asks it to stop
    // what it started (its Next still comes).
    Sequence& deliver(std::function<void(Next)> step, std::function<void()> stop = {});

    // Runs the steps in order; `ended` gets how the action ended on the
    // guard's thread: done, the first outcome that was not done, or cancelled.
    async::Handle start(std::function<void(const Outcome<>&)> ended);

private:
    using Starter =
        std::function<async::Handle(QObject*, const std::function<void(const Outcome<>&)>&)>;
    void add(Kind kind, Starter starter);

    template <class T> static Outcome<> Ending(const Outcome<T>& outcome) {
        return ActionOutcome(outcome, Nothing());
    }

    std::shared_ptr<State> state_;
};

namespace sequence_detail {
// A step's value with the action's parts: its own when it names them.
template <class T, class Part>
using Going =
    std::conditional_t<std::is_same_v<typename Outcome<T>::Part, Part>, T, WithParts<T, Part>>;
} // namespace sequence_detail

// A step whose failure does not end the action: a failure becomes the only
// failed part of a done outcome, named by the action's `part`; a done one
// keeps its failed parts (of the action's parts, or naming none).
template <class T, class Part>
Outcome<sequence_detail::Going<T, Part>> GoingOn(const Outcome<T>& outcome, Part part) {
    using Going = Outcome<sequence_detail::Going<T, Part>>;
    typename Going::Failures failed;
    if (outcome.isFailed()) {
        failed.add(outcome.failure(), part);
        return Going::Done({}, std::move(failed));
    }
    if (!outcome.isDone())
        return ActionOutcome(outcome, typename Going::Value());
    failed.append(outcome.failedParts());
    return Going::Done(outcome.value(), std::move(failed));
}

} // namespace qb

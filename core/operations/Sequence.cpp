#include "qb/Sequence.h"

#include "AsyncSteps.h"

#include <QPointer>
#include <QThread>
#include <deque>

namespace qb {

namespace {
bool IsRecordKind(Sequence::Kind kind) {
    return kind == Sequence::Kind::Record || kind == Sequence::Kind::StoppableRecord;
}
} // namespace

struct Sequence::State : std::enable_shared_from_this<State> {
    struct Step {
        Kind kind = Kind::Read;
        Starter operation;              // an operation step
        std::function<void(Next)> send; // else a delivery step
        std::function<void()> stop;     // asks the delivery to stop
    };

    QPointer<QObject> guard;
    QString description;
    std::deque<Step> steps;
    std::function<void(const Outcome<>&)> ended;
    async::Handle handle;
    std::function<void(async::Ended)> endJob;
    async::Handle current;             // the operation under way
    std::function<void()> stopCurrent; // the delivery under way's stop
    Kind currentKind = Kind::Read;
    int step = 0; // the steps begun so far
    bool underWay = false;
    bool toRecord = false; // a step has begun since the last record step
    bool cancelled = false;
    bool finished = false;
    bool looping = false;
    bool again = false;

    ~State() {
        // The guard went with a step under way: its outcome reaches no one.
        if (endJob)
            endJob(async::Ended::Cancelled);
    }

    void advance() {
        // A delivery may call its Next before it returns: the loop goes on
        // here rather than deeper in the stack.
        if (looping) {
            again = true;
            return;
        }
        looping = true;
        do {
            again = false;
            beginNext();
        } while (again);
        looping = false;
    }

    void beginNext() {
        if (finished || underWay)
            return;
        if (!guard)
            return finish(Outcome<>::Cancelled());
        // Cancelled: what ran since the last record is still recorded, the rest skipped.
        while (cancelled && !steps.empty() && !(IsRecordKind(steps.front().kind) && toRecord))
            steps.pop_front();
        if (cancelled && steps.empty())
            return finish(Outcome<>::Cancelled());
        if (steps.empty())
            return finish(Outcome<>::Done());
        Step next = std::move(steps.front());
        steps.pop_front();
        underWay = true;
        toRecord = !IsRecordKind(next.kind);
        currentKind = next.kind;
        const int at = ++step;
        if (next.send) {
            stopCurrent = std::move(next.stop);
            next.send(Next(shared_from_this(), at));
            return;
        }
        auto self = shared_from_this();
        current = next.operation(
            guard, [self, at](const Outcome<>& outcome) { self->stepEnded(at, outcome); });
        // Refused to start, as the program ends: no outcome will come.
        if (current.ended() == async::Ended::Cancelled && !current.cancelRequested())
            stepEnded(at, Outcome<>::Cancelled());
    }

    void stepEnded(int at, const Outcome<>& outcome) {
        if (at != step || !underWay || finished)
            return; // a Next called twice
        underWay = false;
        current = {};
        stopCurrent = nullptr;
        if (outcome.isCancelled() || (cancelled && outcome.isFailed()))
            return finish(Outcome<>::Cancelled());
        if (!outcome.isDone())
            return finish(outcome);
        advance();
    }

    void cancel() {
        if (finished || cancelled)
            return;
        cancelled = true;
        if (underWay && !current.valid()) {
            // A delivery: what it sent is sent.
            if (const std::function<void()> stop = stopCurrent)
                stop();
            return;
        }
        if (underWay && (currentKind == Kind::Read || currentKind == Kind::StoppableRecord))
            current.cancel();
    }

    void finish(const Outcome<>& outcome) {
        if (finished)
            return;
        finished = true;
        steps.clear();
        if (endJob)
            std::exchange(endJob, nullptr)(async::detail::EndOf(outcome));
        if (auto done = std::exchange(ended, nullptr); done && guard)
            done(outcome);
    }
};

void Sequence::Next::operator()(const Outcome<>& outcome) const {
    if (state_)
        state_->stepEnded(step_, outcome);
}

Sequence::Sequence(QObject* guard, QString description) : state_(std::make_shared<State>()) {
    state_->guard = guard;
    state_->description = std::move(description);
}

void Sequence::add(Kind kind, Starter starter) {
    state_->steps.push_back({kind, std::move(starter), {}, {}});
}

Sequence& Sequence::deliver(std::function<void(Next)> step, std::function<void()> stop) {
    state_->steps.push_back({Kind::Write, {}, std::move(step), std::move(stop)});
    return *this;
}

async::Handle Sequence::start(std::function<void(const Outcome<>&)> ended) {
    State& state = *state_;
    state.ended = std::move(ended);
    // Asked from any thread (CancelUnfinished, a handle): done on the guard's.
    const std::weak_ptr<State> weak = state_;
    auto started = async::detail::StartSteps(state.description, [weak, guard = state.guard] {
        if (!guard)
            return;
        QMetaObject::invokeMethod(
            guard.data(),
            [weak] {
                if (auto state = weak.lock())
                    state->cancel();
            },
            QThread::currentThread() == guard->thread() ? Qt::DirectConnection
                                                        : Qt::QueuedConnection);
    });
    state.handle = started.handle;
    state.endJob = std::move(started.end);
    // Gone with a step under way: that step's outcome reaches no one, and
    // nothing after it runs.
    if (state.guard)
        QObject::connect(state.guard, &QObject::destroyed, [weak] {
            if (auto state = weak.lock()) {
                state->ended = nullptr;
                state->finish(Outcome<>::Cancelled());
            }
        });
    if (!state.handle.running()) // the program is ending
        state.cancelled = true;
    state_->advance();
    return state.handle;
}

} // namespace qb

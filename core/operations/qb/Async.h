#pragma once
// Runs operations off the GUI thread. A window starts one with Run and gets
// its outcome in a callback on its own thread; when the guard object is gone
// by then, the outcome is dropped. Run gives back a handle that cancels the
// operation and tells how it ended. Before the program's shared objects go,
// StopAll cancels what the running operations wait for and waits for them,
// for a limited time.
#include "ado/Ado.h"
#include "qb/Outcome.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace qb::async {

// How a started operation has ended so far.
enum class Ended { NotYet, Done, Refused, Failed, Cancelled };

namespace detail {
struct Job;
// What a worker hands back: how the operation ended and its delivery.
struct Finished {
    Ended end = Ended::NotYet;
    std::function<void()> deliver;
};
} // namespace detail

// A started operation as its starter keeps it: a small value, copied freely.
class Handle {
public:
    Handle() = default;
    // Asks the operation to stop and returns at once. The commands it waits
    // on are cancelled on the server from a helper thread, again until it has
    // ended; when it has not ended within a limit its connections are given
    // up. It then delivers a cancelled outcome, unless it had ended anyway.
    void cancel() const;
    bool running() const { return ended() == Ended::NotYet && job_; }
    Ended ended() const;
    bool cancelRequested() const;
    // What it does, in words for the administrator ("A save for ALICE").
    QString description() const;
    bool valid() const { return bool(job_); }

private:
    friend struct HandleAccess;
    explicit Handle(std::shared_ptr<detail::Job> job) : job_(std::move(job)) {}
    std::shared_ptr<detail::Job> job_;
};

namespace detail {
// The job runs on a worker; what it returns is delivered on `guard`'s thread.
// An uncounted job leaves Idle alone.
Handle Start(QObject* guard, std::function<Finished()> job, QString description,
             bool counted = true);
// Where a worker posts what it hands to `guard`: the application object,
// on guard's thread. Asked on guard's thread.
QObject* ReceiverFor(QObject* guard);
// Posts `deliver` to `receiver`, behind what was posted there before it (an
// operation's outcome comes after its reports). False once the program stops.
bool Post(QObject* receiver, std::function<void()> deliver);
// True on a worker whose operation was asked to stop.
bool CancelRequested();

template <class T> Ended EndOf(const Outcome<T>& outcome) {
    if (outcome.isDone())
        return Ended::Done;
    if (outcome.isRefused())
        return Ended::Refused;
    if (outcome.isCancelled())
        return Ended::Cancelled;
    return Ended::Failed;
}

template <class Work, class Ready>
Handle Launch(QObject* guard, Work work, Ready ready, QString description, bool counted) {
    using Result = std::invoke_result_t<Work&>;
    static_assert(IsOutcome<Result>::value, "an operation returns an Outcome");
    return Start(
        guard,
        [work = std::move(work), ready = std::move(ready)]() mutable {
            Result result = Attempt(work);
            if (result.isFailed() && CancelRequested())
                result = Result::Cancelled();
            const Ended end = EndOf(result);
            auto outcome = std::make_shared<Result>(std::move(result));
            return Finished{end, [ready, outcome]() mutable { ready(std::move(*outcome)); }};
        },
        std::move(description), counted);
}
} // namespace detail

// `work` (returning an Outcome) runs on a worker thread; `ready` gets its
// outcome on the thread of `guard` unless guard has been destroyed. A failure
// after the operation was asked to stop is delivered as cancelled.
template <class Work, class Ready>
Handle Run(QObject* guard, Work work, Ready ready, QString description = {}) {
    return detail::Launch(guard, std::move(work), std::move(ready), std::move(description), true);
}

// As Run, for a load the window shows as it arrives and waits for in its own
// way (a background query): it does not count as running for Idle.
template <class Work, class Ready> Handle RunBeside(QObject* guard, Work work, Ready ready) {
    return detail::Launch(guard, std::move(work), std::move(ready), QString(), false);
}

// What a running operation tells while it runs (a step that ended, a batch of
// rows): `show` gets each report on the thread of `guard`, in the order made
// and before the operation's outcome, while guard exists. The reporter may be
// called on any thread; the operation shows nothing itself. It returns false
// once the operation calling it was asked to stop (a stream stops there) and
// then passes nothing on.
template <class Report>
std::function<bool(const Report&)> Reporter(QObject* guard,
                                            std::function<void(const Report&)> show) {
    const QPointer<QObject> watched(guard);
    QObject* receiver = detail::ReceiverFor(guard);
    return [watched, receiver, show = std::move(show)](const Report& report) {
        if (detail::CancelRequested())
            return false;
        return detail::Post(receiver, [watched, show, report] {
            if (watched)
                show(report);
        });
    };
}

// A connection the running operation waits on: a cancel (its handle's, or
// StopAll's) cancels its command. Tracked before it is opened, the cancel
// stops its opening as well.
void Track(const ado::Connection& connection);
// Counts as running (Idle is false) while the returned ticket is kept: for
// work a window waits on that is no operation of its own.
std::shared_ptr<void> Awaiting();
// The same for work in steps that is described for the administrator ("A
// save for ALICE"): Unfinished names it while the ticket is kept. A cancel
// (CancelUnfinished) ends it at once, whether the ticket is kept or not, and
// calls `cancel`, on the canceller's thread, to stop the steps.
std::shared_ptr<void> Awaiting(const QString& description, std::function<void()> cancel = {});
// Runs `then` on the calling thread once the events pending now have run
// (the loop has looked at its sockets and timers since), and those pending
// then as often as `passes` asks, unless `context` is gone by then. Counts
// as running meanwhile.
void AfterPendingEvents(QObject* context, std::function<void()> then, int passes = 1);
// Opens sessions ahead (ado::OpenSessionsAhead) as work of the runner: its
// handle and StopAll stop an opening that waits on a host, so the program's
// end never waits out a connect timeout. Counts as running for no one.
Handle OpenSessionsAhead(const QString& connectionString, int count = 1);
// True when no operation is running, no outcome waits to be delivered and
// no Awaiting ticket is kept.
bool Idle();
// What the described operations still running or not yet delivered do
// (their handles' descriptions), oldest first.
QStringList Unfinished();
// Runs `then` on the application's thread once no described operation is
// left (at once, from the events, when none is), unless `context` is gone.
void WhenNoneUnfinished(QObject* context, std::function<void()> then);
// Cancels the described operations still running (as their handles do).
void CancelUnfinished();
// Cancels every running operation (as its handle does), refuses new ones and
// waits for the running ones to end, at most `limitMs`. Outcomes not yet
// delivered are dropped. Never waits longer: a worker still stuck in a read
// is left behind and the program may end under it.
void StopAll(int limitMs);
void StopAll();

// How long a cancelled operation may go on before its connections are given
// up (for tests; 3 s by default).
void SetAbandonAfter(int ms);

// Runs each operation on the thread that starts it, before Run returns, and
// delivers its outcome afterwards as from a worker: the console as it ran
// before its operations, so that a benchmark shows both ways in one process.
// Off by default; set it only while no operation runs.
void SetRunInline(bool inlined);

} // namespace qb::async

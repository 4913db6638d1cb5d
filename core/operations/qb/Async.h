#pragma once
// Runs operations off the GUI thread. A window starts one with Run and gets
// its outcome in a callback on its own thread; when the guard object is gone
// by then, the outcome is dropped. Before the program's shared objects go,
// StopAll cancels what the running operations wait for and waits for them.
#include "ado/Ado.h"
#include "qb/Outcome.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

namespace qb::async {

namespace detail {
// The job runs on a worker; what it returns is posted to `guard`'s thread.
void Start(QObject* guard, std::function<std::function<void()>()> job);
// Where a worker posts what it hands to `guard`: the application object,
// on guard's thread. Asked on guard's thread.
QObject* ReceiverFor(QObject* guard);
// Posts `deliver` to `receiver`, behind what was posted there before it (an
// operation's outcome comes after its reports).
void Post(QObject* receiver, std::function<void()> deliver);
} // namespace detail

// `work` (returning an Outcome) runs on a worker thread; `ready` gets its
// outcome on the thread of `guard` unless guard has been destroyed.
template <class Work, class Ready> void Run(QObject* guard, Work work, Ready ready) {
    using Result = std::invoke_result_t<Work&>;
    static_assert(IsOutcome<Result>::value, "an operation returns an Outcome");
    detail::Start(guard, [work = std::move(work), ready = std::move(ready)]() mutable {
        auto outcome = std::make_shared<Result>(Attempt(work));
        return std::function<void()>([ready, outcome]() mutable { ready(std::move(*outcome)); });
    });
}

// What a running operation tells while it runs (a step that ended): `show`
// gets each report on the thread of `guard`, in the order made and before
// the operation's outcome, while guard exists. The reporter may be called on
// any thread; the operation shows nothing itself.
template <class Report>
std::function<void(const Report&)> Reporter(QObject* guard,
                                            std::function<void(const Report&)> show) {
    const QPointer<QObject> watched(guard);
    QObject* receiver = detail::ReceiverFor(guard);
    return [watched, receiver, show = std::move(show)](const Report& report) {
        detail::Post(receiver, [watched, show, report] {
            if (watched)
                show(report);
        });
    };
}

// A connection the running operation waits on: StopAll cancels its command.
void Track(const ado::Connection& connection);
// Counts as running (Idle is false) while the returned ticket is kept: for
// work a window waits on that is no operation of its own.
std::shared_ptr<void> Awaiting();
// Runs `then` on the calling thread once the events pending now have run
// (the loop has looked at its sockets and timers since), and those pending
// then as often as `passes` asks, unless `context` is gone by then. Counts
// as running meanwhile.
void AfterPendingEvents(QObject* context, std::function<void()> then, int passes = 1);
// True when no operation is running, no outcome waits to be delivered and
// no Awaiting ticket is kept.
bool Idle();
// Cancels the commands of running operations, waits for them to end and
// refuses new ones. Outcomes not yet delivered are dropped.
void StopAll();

// Runs each operation on the thread that starts it, before Run returns, and
// delivers its outcome afterwards as from a worker: the console as it ran
// before its operations, so that a benchmark shows both ways in one process.
// Off by default; set it only while no operation runs.
void SetRunInline(bool inlined);

} // namespace qb::async

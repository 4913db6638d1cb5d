#include "qb/BackgroundQuery.h"

#include "qb/Async.h"

#include "qb/Dialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace qb {

namespace {

// Where the worker and the window's thread can only take turns on one
// processor, the worker runs below the window so that its events come first.
// Where the process may run on more than one, the two run side by side; a
// lower priority there would only make the load wait behind every other
// program of a busy machine.
// Asked on the window's thread: the nice value a worker takes, or -1 to
// leave it.
int niceBelowTheWindow() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 1)
        return -1;
    const int nice = getpriority(PRIO_PROCESS, id_t(pid_t(syscall(SYS_gettid))));
    return std::min(19, nice + 5);
}

// On the worker. Its thread serves only loads like this one (the runner
// keeps them apart), so a priority lowered here stays with their kind.
void yieldToTheWindow(int nice) {
    if (nice < 0)
        return;
    const id_t thread = id_t(pid_t(syscall(SYS_gettid)));
    if (getpriority(PRIO_PROCESS, thread) < nice)
        setpriority(PRIO_PROCESS, thread, nice);
}

// Drops a connection on a worker. Closing one that a cancel request was
// sent for waits until that request has gone (a while, when the server is
// silent): never on the window's thread.
void DropAside(ado::Connection connection) {
    async::Run(
        QCoreApplication::instance(),
        [connection = std::move(connection)]() mutable {
            connection = ado::Connection();
            return Outcome<>::Done();
        },
        [](Outcome<>) {});
}

} // namespace

// Touched on this object's thread only, but `used`, where the worker leaves
// its connection as it ends (a load given up may end after its outcome).
struct BackgroundQuery::Shared {
    bool stop = false; // cancelled here: batches still arriving are not shown
    // Batches reported and not taken yet, then the outcome; one drain at a
    // time is posted.
    std::deque<ado::Rows> pending;
    std::optional<Outcome<>> outcome;
    bool drainPosted = false;
    std::mutex lock;
    ado::Connection used;
};

BackgroundQuery::BackgroundQuery(QObject* parent) : QObject(parent) {}

// A load still running is cancelled and left to end on its worker: nothing
// here waits for it.
BackgroundQuery::~BackgroundQuery() {
    handle_.cancel();
    if (ended_ == async::Ended::NotYet && MousePointer() == vbArrowHourglass)
        SetMousePointer(vbDefault);
}

void BackgroundQuery::start(const ado::Connection& like, const QString& text,
                            const QVariantList& values, Receiver receiver) {
    start(
        like,
        [text, values](ado::Connection& twin,
                       const std::function<bool(const ado::Rows&)>& onBatch) {
            return twin.stream(text, values, onBatch);
        },
        std::move(receiver));
}

void BackgroundQuery::start(const ado::Connection& like, Job job, Receiver receiver) {
    if (keepConnection_ && !kept_.isOpen())
        kept_ = like.twin();
    // A kept twin is a handle on the same connection: opened once by a worker.
    run(keepConnection_ ? kept_ : like.twin(), std::move(job), std::move(receiver));
}

void BackgroundQuery::startOn(const ado::Connection& own, Job job, Receiver receiver) {
    run(own, std::move(job), std::move(receiver));
}

void BackgroundQuery::run(ado::Connection connection, Job job, Receiver receiver) {
    // The load it replaces stops; the new one takes the connection (a kept
    // twin, or the caller's own) once the old has left it, on its worker.
    const async::Handle previous = handle_;
    previous.cancel();
    receiver_ = std::move(receiver);
    received_ = 0;
    ended_ = async::Ended::NotYet;
    if (MousePointer() == vbDefault)
        SetMousePointer(vbArrowHourglass);
    auto shared = std::make_shared<Shared>();
    shared_ = shared;
    // Each batch as the runner reports it; false once the load was asked to stop.
    auto report = async::Reporter<ado::Rows>(
        this, [this, shared](const ado::Rows& batch) { take(shared, batch); });
    handle_ = async::RunBeside(
        this,
        [shared, previous, twin = connection, job = std::move(job), report = std::move(report),
         nice = niceBelowTheWindow()]() mutable {
            yieldToTheWindow(nice);
            while (previous.running())
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            Outcome<> outcome = Outcome<>::Done();
            try {
                async::Track(twin);
                if (!twin.isOpen())
                    twin.open();
                if (async::detail::CancelRequested() || !job(twin, report))
                    outcome = Outcome<>::Cancelled();
            } catch (const std::exception& e) {
                outcome = async::detail::CancelRequested()
                              ? Outcome<>::Cancelled()
                              : Outcome<>::Failed(DbFailure::Of(e, twin));
            } catch (...) {
                outcome = Outcome<>::Failed(UnexpectedFailure());
            }
            std::lock_guard<std::mutex> guard(shared->lock);
            shared->used = twin;
            return outcome;
        },
        [this, shared](Outcome<> outcome) {
            if (shared != shared_)
                return;
            shared->outcome = std::move(outcome);
            drain(shared);
        });
}

void BackgroundQuery::take(const std::shared_ptr<Shared>& shared, const ado::Rows& batch) {
    if (shared != shared_)
        return;
    shared->pending.push_back(batch);
    postDrain(shared);
}

void BackgroundQuery::postDrain(const std::shared_ptr<Shared>& shared) {
    if (shared->drainPosted)
        return;
    shared->drainPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this, weak = std::weak_ptr<Shared>(shared)] {
            if (const std::shared_ptr<Shared> held = weak.lock()) {
                held->drainPosted = false;
                drain(held);
            }
        },
        Qt::QueuedConnection);
}

// Takes the batches that have arrived, for a limited time at once, so that
// a backlog never holds this thread's events (timers, painting, input) for
// long; the end is taken after the last batch.
void BackgroundQuery::drain(const std::shared_ptr<Shared>& shared) {
    constexpr qint64 kSliceNs = 40 * 1000 * 1000;
    QElapsedTimer slice;
    slice.start();
    while (shared == shared_ && !shared->pending.empty()) {
        if (slice.nsecsElapsed() > kSliceNs) {
            postDrain(shared);
            return;
        }
        const ado::Rows batch = std::move(shared->pending.front());
        shared->pending.pop_front();
        onBatch(batch);
    }
    if (shared != shared_ || !shared->outcome || ended_ != async::Ended::NotYet)
        return; // the end is taken once, after the last batch
    ado::Connection used;
    {
        std::lock_guard<std::mutex> guard(shared->lock);
        used = std::exchange(shared->used, ado::Connection());
    }
    Outcome<> outcome = std::move(*shared->outcome);
    const bool cut = !outcome.isDone() || shared->stop;
    onEnd(std::move(outcome));
    if (cut)
        DropAside(std::move(used));
}

// Never waits: the cancel goes to the server from the runner's helper.
void BackgroundQuery::cancel() {
    if (ended_ != async::Ended::NotYet || !shared_)
        return;
    shared_->stop = true;
    handle_.cancel();
}

void BackgroundQuery::onBatch(const ado::Rows& batch) {
    if (ended_ != async::Ended::NotYet || shared_->stop)
        return; // after Cancel the list keeps what it had
    received_ += batch.rowCount();
    receiver_(batch);
    emit progress(received_);
}

void BackgroundQuery::onEnd(Outcome<> outcome) {
    if (outcome.isDone() && shared_->stop)
        outcome = Outcome<>::Cancelled();
    const async::Ended end = async::detail::EndOf(outcome);
    if (end != async::Ended::Done)
        DropAside(std::exchange(kept_, ado::Connection()));
    outcome_ = std::move(outcome);
    ended_ = end;
    if (MousePointer() == vbArrowHourglass)
        SetMousePointer(vbDefault);
    emit finished(end);
}

async::Ended BackgroundQuery::wait(long rows) {
    if (ended_ != async::Ended::NotYet || (rows > 0 && received_ >= rows))
        return ended_;
    QEventLoop loop;
    connect(this, &BackgroundQuery::finished, &loop, &QEventLoop::quit);
    if (rows > 0)
        connect(this, &BackgroundQuery::progress, &loop, [&loop, rows](long received) {
            if (received >= rows)
                loop.quit();
        });
    loop.exec();
    return ended_;
}

} // namespace qb

#include "qb/Async.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace qb::async {

namespace detail {

// One started operation: the connections it opened, and how it ended.
struct Job {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<ado::CancelToken> tokens;
    bool cancelRequested = false;
    std::atomic<bool> cancelled{false}; // read by the worker without the lock
    Ended end = Ended::NotYet;
    QString description;
};

} // namespace detail

using detail::Job;

namespace {

constexpr std::chrono::milliseconds kCancelRepeat{200};
std::atomic<int> abandonAfterMs{3000};

// Sends the cancel of every connection the job waits on, again until the job
// has ended (a cancel the server gets between two statements is lost), and
// gives the connections up once the limit has passed. Off the caller's
// thread; a send never waits for the server.
void cancelUntilEnded(const std::shared_ptr<Job>& job) {
    std::thread([job] {
        const auto giveUpAt =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(abandonAfterMs.load());
        std::unique_lock<std::mutex> hold(job->lock);
        while (job->end == Ended::NotYet) {
            const bool late = std::chrono::steady_clock::now() >= giveUpAt;
            for (const ado::CancelToken& token : job->tokens)
                if (late)
                    token.abandon();
                else
                    token.send();
            job->changed.wait_for(hold, kCancelRepeat, [&] { return job->end != Ended::NotYet; });
        }
    }).detach();
}

void requestCancel(const std::shared_ptr<Job>& job) {
    {
        std::lock_guard<std::mutex> hold(job->lock);
        if (job->end != Ended::NotYet || job->cancelRequested)
            return;
        job->cancelRequested = true;
        job->cancelled = true;
    }
    cancelUntilEnded(job);
}

struct Runner {
    std::mutex lock;
    std::set<std::shared_ptr<Job>> running;
    // Described operations not yet delivered, oldest first.
    std::list<std::shared_ptr<Job>> described;
    std::atomic<int> busy{0}; // operations running plus outcomes not yet delivered or dropped
    bool stopping = false;
    std::chrono::steady_clock::time_point stopBy; // a later StopAll waits no longer
    std::atomic<bool> inlined{false};
    QThreadPool pool;
    QThreadPool beside; // the uncounted loads, whose workers may run below the window

    Runner() {
        pool.setMaxThreadCount(16);
        pool.setExpiryTimeout(60000);
        beside.setMaxThreadCount(16);
        beside.setExpiryTimeout(60000);
        // Outcomes are posted to the application object: the operations
        // still running when it goes end first, whoever forgot to stop them.
        if (QCoreApplication::instance())
            qAddPostRoutine([] { StopAll(); });
    }

    void stop(int limitMs) {
        std::vector<std::shared_ptr<Job>> jobs;
        const auto now = std::chrono::steady_clock::now();
        {
            std::lock_guard<std::mutex> hold(lock);
            if (!stopping)
                stopBy = now + std::chrono::milliseconds(limitMs);
            stopping = true;
            jobs.assign(running.begin(), running.end());
        }
        for (const auto& job : jobs)
            requestCancel(job);
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(stopBy - now).count();
        pool.waitForDone(int(std::clamp<long long>(left, 0, limitMs)));
        const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(
                              stopBy - std::chrono::steady_clock::now())
                              .count();
        beside.waitForDone(int(std::clamp<long long>(rest, 0, limitMs)));
    }
};

// Never destroyed: a worker left behind in a read at the program's end
// still finds it.
Runner& runner() {
    static Runner* instance = new Runner;
    return *instance;
}

thread_local std::shared_ptr<Job> currentJob;

// Counts an outcome until its delivery has run or was dropped.
std::shared_ptr<void> countedTicket() {
    runner().busy.fetch_add(1);
    return std::shared_ptr<void>(nullptr, [](void*) { runner().busy.fetch_sub(1); });
}

// Keeps a described operation among the unfinished until dropped.
std::shared_ptr<void> describedTicket(const std::shared_ptr<Job>& job) {
    if (job->description.isEmpty())
        return {};
    {
        std::lock_guard<std::mutex> hold(runner().lock);
        runner().described.push_back(job);
    }
    return std::shared_ptr<void>(nullptr, [job](void*) {
        std::lock_guard<std::mutex> hold(runner().lock);
        runner().described.remove(job);
    });
}

} // namespace

struct HandleAccess {
    static Handle make(std::shared_ptr<Job> job) { return Handle(std::move(job)); }
};

void Handle::cancel() const {
    if (job_)
        requestCancel(job_);
}

Ended Handle::ended() const {
    if (!job_)
        return Ended::NotYet;
    std::lock_guard<std::mutex> hold(job_->lock);
    return job_->end;
}

bool Handle::cancelRequested() const {
    return job_ && job_->cancelled.load();
}

QString Handle::description() const {
    return job_ ? job_->description : QString();
}

namespace detail {

// Outcomes and reports are handed over on the application's thread, where
// the guard lives and can be checked safely.
QObject* ReceiverFor(QObject* guard) {
    QObject* receiver = QCoreApplication::instance();
    if (!receiver || guard->thread() != receiver->thread())
        receiver = guard;
    return receiver;
}

bool Post(QObject* receiver, std::function<void()> deliver) {
    // The lock keeps StopAll from letting the receiver go in between.
    std::lock_guard<std::mutex> hold(runner().lock);
    if (runner().stopping)
        return false;
    QMetaObject::invokeMethod(
        receiver, [deliver = std::move(deliver), ticket = countedTicket()] { deliver(); },
        Qt::QueuedConnection);
    return true;
}

bool CancelRequested() {
    return currentJob && currentJob->cancelled.load();
}

Handle Start(QObject* guard, std::function<Finished()> job, QString description, bool counted) {
    Runner& r = runner();
    auto state = std::make_shared<Job>();
    state->description = std::move(description);
    {
        std::lock_guard<std::mutex> hold(r.lock);
        if (r.stopping) {
            state->end = Ended::Cancelled;
            return HandleAccess::make(state);
        }
        r.running.insert(state);
    }
    const QPointer<QObject> watched(guard);
    QObject* receiver = ReceiverFor(guard);
    auto ticket = counted ? countedTicket() : std::shared_ptr<void>();
    auto described = describedTicket(state);
    auto run = [state, job = std::move(job), watched, receiver, ticket, described]() mutable {
        const std::shared_ptr<Job> outer = std::exchange(currentJob, state);
        Finished finished;
        try {
            finished = job();
        } catch (...) {
            // Only a delivery that throws as it is made gets here: it has no outcome.
            finished = Finished{Ended::Failed, {}};
        }
        currentJob = outer;
        {
            std::lock_guard<std::mutex> hold(state->lock);
            state->end = finished.end;
        }
        state->changed.notify_all();
        std::lock_guard<std::mutex> hold(runner().lock);
        runner().running.erase(state);
        if (!finished.deliver || runner().stopping)
            return;
        QMetaObject::invokeMethod(
            receiver,
            [watched, deliver = std::move(finished.deliver), ticket, described]() {
                if (watched)
                    deliver();
            },
            Qt::QueuedConnection);
    };
    const Handle handle = HandleAccess::make(state);
    if (r.inlined.load())
        run();
    else
        (counted ? r.pool : r.beside).start(std::move(run));
    return handle;
}

} // namespace detail

void Track(const ado::Connection& connection) {
    const std::shared_ptr<Job> job = currentJob;
    if (!job)
        return;
    ado::CancelToken token = connection.cancelToken();
    bool cancelled = false;
    {
        std::lock_guard<std::mutex> hold(job->lock);
        job->tokens.push_back(token);
        cancelled = job->cancelRequested;
    }
    // Tracked after the cancel: its opening or its command stops at once.
    if (cancelled)
        token.send();
}

std::shared_ptr<void> Awaiting() {
    return countedTicket();
}

std::shared_ptr<void> Awaiting(const QString& description) {
    auto steps = std::make_shared<Job>();
    steps->description = description;
    auto tickets = std::make_shared<std::pair<std::shared_ptr<void>, std::shared_ptr<void>>>(
        countedTicket(), describedTicket(steps));
    return std::shared_ptr<void>(nullptr, [tickets](void*) {});
}

void AfterPendingEvents(QObject* context, std::function<void()> then, int passes) {
    // A timer of its own, not a queued call: a queued call runs before the
    // loop looks at the sockets, a timer only after.
    auto* pass = new QTimer(context);
    pass->setSingleShot(true);
    QObject::connect(pass, &QTimer::timeout, pass,
                     [context, pass, passes, ticket = Awaiting(), then = std::move(then)] {
                         pass->deleteLater();
                         if (passes > 1)
                             AfterPendingEvents(context, then, passes - 1);
                         else
                             then();
                     });
    pass->start(0);
}

bool Idle() {
    return runner().busy.load() == 0;
}

QStringList Unfinished() {
    QStringList what;
    std::lock_guard<std::mutex> hold(runner().lock);
    for (const auto& job : runner().described)
        what << job->description;
    return what;
}

void CancelUnfinished() {
    std::vector<std::shared_ptr<Job>> jobs;
    {
        std::lock_guard<std::mutex> hold(runner().lock);
        jobs.assign(runner().described.begin(), runner().described.end());
    }
    for (const auto& job : jobs)
        requestCancel(job);
}

void StopAll(int limitMs) {
    runner().stop(limitMs);
}

void StopAll() {
    StopAll(5000);
}

void SetAbandonAfter(int ms) {
    abandonAfterMs.store(ms);
}

void SetRunInline(bool inlined) {
    runner().inlined.store(inlined);
}

} // namespace qb::async

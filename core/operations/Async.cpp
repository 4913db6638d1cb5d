#include "qb/Async.h"

#include "AsyncSteps.h"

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
#include <system_error>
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
    // A wait of a window's own (Awaiting) with no worker: a cancel ends it
    // at once and tells the window's work to stop.
    bool waitOnly = false;
    std::function<void()> onCancel;
};

} // namespace detail

using detail::Job;

namespace {

constexpr std::chrono::milliseconds kCancelRepeat{200};
std::atomic<int> abandonAfterMs{3000};

// The jobs asked to stop and not yet ended, served by one thread of the
// runner while there are any: the cancel of every connection a job waits on
// is sent again until it has ended (a cancel the server gets between two
// statements is lost), and once the limit has passed its connections are
// given up and it is left to end (a connection it opens later is cancelled
// as it is tracked). A send never waits for the server.
struct Cancelling {
    std::mutex lock;
    std::condition_variable added;
    std::list<std::pair<std::shared_ptr<Job>, std::chrono::steady_clock::time_point>> jobs;
    bool serving = false;
};

// Never destroyed: its thread may outlive the program's end.
Cancelling& cancelling() {
    static Cancelling* const instance = new Cancelling;
    return *instance;
}

// One pass over the jobs: true for those still to be asked again.
bool askAgain(const std::shared_ptr<Job>& job, std::chrono::steady_clock::time_point giveUpAt) {
    std::lock_guard<std::mutex> hold(job->lock);
    if (job->end != Ended::NotYet)
        return false;
    const bool late = std::chrono::steady_clock::now() >= giveUpAt;
    for (const ado::CancelToken& token : job->tokens)
        if (late)
            token.abandon();
        else
            token.send();
    return !late;
}

void serveCancels() {
    Cancelling& c = cancelling();
    std::unique_lock<std::mutex> hold(c.lock);
    while (!c.jobs.empty()) {
        auto jobs = c.jobs;
        hold.unlock();
        std::vector<std::shared_ptr<Job>> done;
        for (const auto& [job, giveUpAt] : jobs)
            if (!askAgain(job, giveUpAt))
                done.push_back(job);
        hold.lock();
        c.jobs.remove_if([&done](const auto& entry) {
            return std::find(done.begin(), done.end(), entry.first) != done.end();
        });
        c.added.wait_for(hold, kCancelRepeat);
    }
    c.serving = false;
}

void cancelUntilEnded(const std::shared_ptr<Job>& job) {
    Cancelling& c = cancelling();
    std::lock_guard<std::mutex> hold(c.lock);
    c.jobs.emplace_back(job, std::chrono::steady_clock::now() +
                                 std::chrono::milliseconds(abandonAfterMs.load()));
    c.added.notify_all();
    if (c.serving)
        return;
    try {
        std::thread(serveCancels).detach();
        c.serving = true;
    } catch (const std::system_error&) {
        // No thread to be had: the job's own connections end at their timeouts.
        c.jobs.clear();
    }
}

void forgetDescribed(const std::shared_ptr<Job>& job);

void requestCancel(const std::shared_ptr<Job>& job) {
    std::function<void()> tell;
    {
        std::lock_guard<std::mutex> hold(job->lock);
        if (job->end != Ended::NotYet || job->cancelRequested)
            return;
        job->cancelRequested = true;
        job->cancelled = true;
        if (job->waitOnly) {
            job->end = Ended::Cancelled;
            tell = std::move(job->onCancel);
        }
    }
    if (!job->waitOnly) {
        cancelUntilEnded(job);
        return;
    }
    // Nothing of its own runs: it ends here, and the work it stands for is
    // told to stop.
    job->changed.notify_all();
    forgetDescribed(job);
    if (tell)
        tell();
}

struct Runner {
    std::mutex lock;
    std::set<std::shared_ptr<Job>> running;
    // Described operations not yet delivered, oldest first.
    std::list<std::shared_ptr<Job>> described;
    // What waits for the described operations to have ended (WhenNoneUnfinished).
    std::vector<std::function<void()>> noneUnfinished;
    std::atomic<int> busy{0}; // operations running plus outcomes not yet delivered or dropped
    bool stopping = false;
    std::chrono::steady_clock::time_point stopBy; // a later StopAll waits no longer
    std::atomic<bool> inlined{false};
    QThreadPool pool;
    QThreadPool beside; // the uncounted loads, whose workers may run below the window

    Runner() {
        // Idle workers stay parked without a clock: one ending at its expiry
        // would wake the console at rest.
        pool.setMaxThreadCount(16);
        pool.setExpiryTimeout(-1);
        beside.setMaxThreadCount(16);
        beside.setExpiryTimeout(-1);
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

// Called with the runner's lock held, after a described operation left:
// what waited for none to be left runs on the application's thread.
void wakeWhenNoneUnfinished() {
    Runner& r = runner();
    if (!r.described.empty() || r.noneUnfinished.empty())
        return;
    for (std::function<void()>& then : std::exchange(r.noneUnfinished, {}))
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(then),
                                  Qt::QueuedConnection);
}

void forgetDescribed(const std::shared_ptr<Job>& job) {
    std::lock_guard<std::mutex> hold(runner().lock);
    runner().described.remove(job);
    wakeWhenNoneUnfinished();
}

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
        wakeWhenNoneUnfinished();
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

StepsStarted StartSteps(QString description, std::function<void()> cancel) {
    auto steps = std::make_shared<Job>();
    steps->description = std::move(description);
    steps->waitOnly = true;
    steps->onCancel = std::move(cancel);
    {
        std::lock_guard<std::mutex> hold(runner().lock);
        if (runner().stopping) {
            steps->end = Ended::Cancelled;
            return {HandleAccess::make(steps), [](Ended) {}};
        }
    }
    struct Tickets {
        std::shared_ptr<void> counted, described;
    };
    auto tickets = std::make_shared<Tickets>(Tickets{countedTicket(), describedTicket(steps)});
    return {HandleAccess::make(steps), [steps, tickets](Ended end) {
                {
                    std::lock_guard<std::mutex> hold(steps->lock);
                    if (steps->end == Ended::NotYet)
                        steps->end = end;
                    steps->onCancel = nullptr;
                }
                steps->changed.notify_all();
                tickets->described.reset();
                tickets->counted.reset();
            }};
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

std::shared_ptr<void> Awaiting(const QString& description, std::function<void()> cancel) {
    auto steps = std::make_shared<Job>();
    steps->description = description;
    steps->waitOnly = true;
    steps->onCancel = std::move(cancel);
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

Handle OpenSessionsAhead(const QString& connectionString, int count) {
    QObject* application = QCoreApplication::instance();
    if (!application) {
        ado::OpenSessionsAhead(connectionString, count);
        return {};
    }
    return detail::Start(
        application,
        [connectionString, count] {
            ado::OpenSessionsAheadHere(connectionString, count,
                                       [](const ado::Connection& cn) { Track(cn); });
            return detail::Finished{detail::CancelRequested() ? Ended::Cancelled : Ended::Done, {}};
        },
        QString(), false);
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

void WhenNoneUnfinished(QObject* context, std::function<void()> then) {
    auto guarded = [context = QPointer<QObject>(context), then = std::move(then)] {
        if (context)
            then();
    };
    std::lock_guard<std::mutex> hold(runner().lock);
    runner().noneUnfinished.push_back(std::move(guarded));
    wakeWhenNoneUnfinished();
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

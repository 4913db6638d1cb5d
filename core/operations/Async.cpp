#include "qb/Async.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace qb::async {

namespace {

// The connections one running operation opened, for StopAll.
struct Job {
    std::mutex lock;
    std::vector<ado::CancelToken> tokens;
    bool stopped = false;
};

struct Runner;
Runner& runner();

struct Runner {
    std::mutex lock;
    std::set<std::shared_ptr<Job>> running;
    std::atomic<int> busy{0}; // operations running plus outcomes not yet delivered or dropped
    bool stopping = false;
    std::atomic<bool> inlined{false};
    QThreadPool pool;

    Runner() {
        pool.setMaxThreadCount(16);
        pool.setExpiryTimeout(60000);
        // Outcomes are posted to the application object: the operations
        // still running when it goes end first, whoever forgot to stop them.
        if (QCoreApplication::instance())
            qAddPostRoutine([] { runner().stop(); });
    }
    ~Runner() { stop(); }

    void stop() {
        {
            std::lock_guard<std::mutex> hold(lock);
            stopping = true;
            for (const auto& job : running) {
                std::lock_guard<std::mutex> holdJob(job->lock);
                job->stopped = true;
                for (const ado::CancelToken& token : job->tokens)
                    token.send();
            }
        }
        pool.waitForDone();
    }
};

Runner& runner() {
    static Runner instance;
    return instance;
}

thread_local std::shared_ptr<Job> currentJob;

// Counts an outcome until its delivery has run or was dropped.
std::shared_ptr<void> countedTicket() {
    runner().busy.fetch_add(1);
    return std::shared_ptr<void>(nullptr, [](void*) { runner().busy.fetch_sub(1); });
}

} // namespace

namespace detail {

// Outcomes and reports are handed over on the application's thread, where
// the guard lives and can be checked safely.
QObject* ReceiverFor(QObject* guard) {
    QObject* receiver = QCoreApplication::instance();
    if (!receiver || guard->thread() != receiver->thread())
        receiver = guard;
    return receiver;
}

void Post(QObject* receiver, std::function<void()> deliver) {
    QMetaObject::invokeMethod(
        receiver, [deliver = std::move(deliver), ticket = countedTicket()] { deliver(); },
        Qt::QueuedConnection);
}

void Start(QObject* guard, std::function<std::function<void()>()> job) {
    Runner& r = runner();
    auto state = std::make_shared<Job>();
    {
        std::lock_guard<std::mutex> hold(r.lock);
        if (r.stopping)
            return;
        r.running.insert(state);
    }
    const QPointer<QObject> watched(guard);
    QObject* receiver = ReceiverFor(guard);
    auto ticket = countedTicket();
    auto run = [state, job = std::move(job), watched, receiver, ticket]() mutable {
        const std::shared_ptr<Job> outer = std::exchange(currentJob, state);
        std::function<void()> deliver;
        try {
            deliver = job();
        } catch (...) {
            // An operation that throws what Attempt cannot take has no outcome.
        }
        currentJob = outer;
        {
            std::lock_guard<std::mutex> hold(runner().lock);
            runner().running.erase(state);
        }
        if (!deliver || state->stopped)
            return;
        QMetaObject::invokeMethod(
            receiver,
            [watched, deliver = std::move(deliver), ticket]() {
                if (watched)
                    deliver();
            },
            Qt::QueuedConnection);
    };
    if (r.inlined.load())
        run();
    else
        r.pool.start(std::move(run));
}

} // namespace detail

void Track(const ado::Connection& connection) {
    const std::shared_ptr<Job> job = currentJob;
    if (!job)
        return;
    std::lock_guard<std::mutex> hold(job->lock);
    job->tokens.push_back(connection.cancelToken());
    if (job->stopped)
        job->tokens.back().send();
}

std::shared_ptr<void> Awaiting() {
    return countedTicket();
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

void StopAll() {
    runner().stop();
}

void SetRunInline(bool inlined) {
    runner().inlined.store(inlined);
}

} // namespace qb::async

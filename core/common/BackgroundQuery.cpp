/*
 * Runs a job on a worker thread and hands its batches and outcome back to this object's own
 * thread. The worker opens the connection, publishes its cancel token and calls the job; batches
 * reach onBatch and the end reaches onEnd as queued calls. Each run has its own Shared block, so a
 * queued call from a superseded run no longer matches shared_ and is dropped. Delivery needs a
 * running event loop, which wait provides by nesting one.
 */
#include "qb/BackgroundQuery.h"

#include "qb/Dialogs.h"
#include "qb/Global.h"

#include <QEventLoop>
#include <atomic>
#include <mutex>

namespace qb {

struct BackgroundQuery::Shared {
    std::atomic<bool> stop{false};
    std::mutex lock;
    ado::CancelToken token; // of the worker's connection while it runs
    bool tokenSet = false;

    void cancel() {
        // Set before the lock is taken: if the token is not published yet nothing is sent, but the
        // worker tests stop after publishing and ends there.
        stop = true;
        std::lock_guard<std::mutex> guard(lock);
        if (tokenSet)
            token.send();
    }
};

BackgroundQuery::BackgroundQuery(QObject* parent) : QObject(parent) {}

BackgroundQuery::~BackgroundQuery() {
    // The worker posts its calls through this object, so it has to end first; onEnd will not run
    // any more, hence the pointer is put back here.
    stopWorker();
    if (outcome_ == Running && MousePointer() == vbArrowHourglass)
        SetMousePointer(vbDefault);
}

void BackgroundQuery::stopWorker() {
    if (shared_)
        shared_->cancel();
    // Blocks until the job returns. A std::thread that is still joinable ends the process when it
    // is assigned or destroyed.
    if (worker_.joinable())
        worker_.join();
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
    // Comes before kept_ is touched, since the running worker may be using that same connection.
    stopWorker();
    if (keepConnection_ && !kept_.isOpen())
        kept_ = like.twin();
    // A kept twin is a handle on the same connection: opened once by a worker.
    run(keepConnection_ ? kept_ : like.twin(), std::move(job), std::move(receiver));
}

void BackgroundQuery::startOn(const ado::Connection& own, Job job, Receiver receiver) {
    run(own, std::move(job), std::move(receiver));
}

void BackgroundQuery::run(ado::Connection connection, Job job, Receiver receiver) {
    stopWorker();
    receiver_ = std::move(receiver);
    received_ = 0;
    outcome_ = Running;
    if (MousePointer() == vbDefault)
        SetMousePointer(vbArrowHourglass);
    auto shared = std::make_shared<Shared>();
    shared_ = shared;
    worker_ = std::thread([this, shared, twin = connection, job = std::move(job)]() mutable {
        Outcome end = Complete;
        std::optional<RuntimeError> error;
        try {
            if (!twin.isOpen())
                twin.open();
            {
                std::lock_guard<std::mutex> guard(shared->lock);
                shared->token = twin.cancelToken();
                shared->tokenSet = true;
            }
            if (shared->stop)
                end = Canceled;
            else if (!job(twin, [&](const ado::Rows& batch) {
                         if (shared->stop)
                             return false;
                         QMetaObject::invokeMethod(
                             this,
                             [this, shared, batch] {
                                 if (shared == shared_)
                                     onBatch(batch);
                             },
                             Qt::QueuedConnection);
                         return true;
                     }))
                end = Canceled;
        } catch (const RuntimeError& e) {
            // An error that follows a stop counts as Canceled, so onEnd does not show it as a
            // failure.
            end = shared->stop ? Canceled : Failed;
            error = e;
        }
        {
            // Withdrawn under the lock, so a late cancel cannot send the token once the job is
            // over.
            std::lock_guard<std::mutex> guard(shared->lock);
            shared->tokenSet = false;
        }
        // Posted after the batches, from the same thread to the same object, so Qt delivers the
        // end last.
        QMetaObject::invokeMethod(
            this,
            [this, shared, end, error, twin] {
                if (shared == shared_)
                    onEnd(end, error, twin);
            },
            Qt::QueuedConnection);
    });
}

void BackgroundQuery::cancel() {
    if (outcome_ == Running && shared_)
        shared_->cancel();
}

void BackgroundQuery::onBatch(const ado::Rows& batch) {
    if (outcome_ != Running || shared_->stop)
        return; // after Cancel the list keeps what it had
    received_ += batch.rowCount();
    receiver_(batch);
    emit progress(received_);
}

void BackgroundQuery::onEnd(Outcome end, const std::optional<RuntimeError>& error,
                            const ado::Connection& failing) {
    if (worker_.joinable())
        worker_.join();
    // Cancel can arrive after the worker finished but before this call; onBatch then dropped what
    // was still queued, so the run is not complete.
    if (end == Complete && shared_->stop)
        end = Canceled;
    if (end != Complete)
        kept_ = ado::Connection();
    outcome_ = end;
    if (MousePointer() == vbArrowHourglass)
        SetMousePointer(vbDefault);
    if (end == Failed && error) {
        if (reportFailures_)
            ShowDBError(*error, failing);
        emit failed(error->number(), error->description());
    }
    emit finished(end);
}

// With rows at 0 this waits for the end of the run; otherwise it also returns once that many rows
// came, with the outcome still Running. For rows = 100 and batches of 60, the loop quits at 120.
BackgroundQuery::Outcome BackgroundQuery::wait(long rows) {
    if (outcome_ != Running || (rows > 0 && received_ >= rows))
        return outcome_;
    QEventLoop loop;
    connect(this, &BackgroundQuery::finished, &loop, &QEventLoop::quit);
    if (rows > 0)
        connect(this, &BackgroundQuery::progress, &loop, [&loop, rows](long received) {
            if (received >= rows)
                loop.quit();
        });
    loop.exec();
    return outcome_;
}

} // namespace qb

#pragma once
// Runs one query off the GUI thread, on a connection of its own made like the
// caller's, and hands its rows over in batches as they arrive (to a RowsModel,
// see RowsModel::load, or to any receiver on this thread). The
// window stays responsive; the pointer shows the load (an arrow with an
// hourglass) and progress() counts the rows for a status line. The load runs
// on the one async runner (qb/Async.h) as an operation: its batches come
// through the runner's reporter and it ends with an Outcome (done, cancelled,
// or failed with the database's error) that the caller shows, as any
// operation's; the query shows nothing. Cancel stops the transfer and never
// waits for the server or the worker; a cancelled or failed load keeps the
// rows already shown.
#include "ado/Ado.h"
#include "qb/Async.h"

#include <QObject>
#include <functional>
#include <memory>

namespace qb {

class BackgroundQuery : public QObject {
    Q_OBJECT
public:
    explicit BackgroundQuery(QObject* parent = nullptr);
    ~BackgroundQuery() override; // cancels a running load without waiting for it

    // Receives each batch on this object's thread.
    using Receiver = std::function<void(const ado::Rows& batch)>;
    // Runs on the worker thread with the twin connection: streams its rows
    // to onBatch (ado::Connection::stream, ado::Command::stream).
    using Job = std::function<bool(ado::Connection& twin,
                                   const std::function<bool(const ado::Rows&)>& onBatch)>;

    // Starts the text (a SELECT with "?" markers, or a procedure call as the
    // data layer takes it) on a twin of `like`.
    void start(const ado::Connection& like, const QString& text, const QVariantList& values,
               Receiver receiver);
    void start(const ado::Connection& like, Job job, Receiver receiver);
    // The job on `own`, an open connection that nothing else uses until the
    // load has ended (no second connection is opened).
    void startOn(const ado::Connection& own, Job job, Receiver receiver);
    void cancel();
    // How the last load ended, as the runner tells it: NotYet while it runs,
    // then Done, Cancelled or Failed.
    async::Ended ended() const { return ended_; }
    // The last load's outcome, once it has ended (finished()): its failure
    // holds the provider errors of the connection it ran on.
    const Outcome<>& outcome() const { return outcome_; }
    bool isRunning() const { return ended_ == async::Ended::NotYet; }
    long rowsReceived() const { return received_; }
    // Keeps the events running until the load has ended, or until at least
    // `rows` rows have arrived when rows > 0; returns the outcome so far.
    // For tests and benchmarks: the console's code goes on from finished(),
    // since a click or a close would run inside this loop.
    async::Ended wait(long rows = 0);
    // true: the twin stays open from one load to the next (a window that
    // reads the same rows again and again saves a connection's start-up); a
    // failed or cancelled load closes it.
    void setKeepConnection(bool keep) { keepConnection_ = keep; }

signals:
    void progress(long rowsReceived);
    void finished(qb::async::Ended ended); // once per start(), with outcome() set

private:
    struct Shared; // one load's batches not yet taken, its end, its connection
    void run(ado::Connection connection, Job job, Receiver receiver);
    void take(const std::shared_ptr<Shared>& shared, const ado::Rows& batch);
    void postDrain(const std::shared_ptr<Shared>& shared);
    void drain(const std::shared_ptr<Shared>& shared);
    void onBatch(const ado::Rows& batch);
    void onEnd(Outcome<> outcome);

    Receiver receiver_;
    async::Ended ended_ = async::Ended::Done;
    Outcome<> outcome_ = Outcome<>::Done();
    long received_ = 0;
    bool keepConnection_ = false;
    ado::Connection kept_; // the twin kept open; closed when not kept
    async::Handle handle_;
    std::shared_ptr<Shared> shared_;
};

// What a window shows while a query streams its rows (the wait window): it
// runs `start`, which starts `query`, may cancel the query, and runs `ended`
// on this thread once the query has ended or was cancelled. Lets a
// widget-free query run behind a window it does not know.
using QueryWait = std::function<void(BackgroundQuery& query, const std::function<void()>& start,
                                     std::function<void(async::Ended)> ended)>;

} // namespace qb

// Calls sent together in one pipeline.
#include "Calls.h"
#include "Impl.h"

namespace ado {

namespace detail {

// Queues calls on one connection and sends them together when the batch is run. Queuing returns a
// Queued handle that shares its QueuedCall with the batch, so a run's results reach handles the
// caller already holds. A failure is stored with its call and thrown later, by reading the
// handle's recordset or by throwFirstFailure. Calls that a run leaves unfinished are kept with
// their operations and go ahead of newly queued ones in the next run.
struct QueuedCall {
    Call call;
    std::shared_ptr<CommandImpl> command;
    // Weak, so this member alone doesn't keep the connection alive; recordset() skips the
    // connection's error list when it is gone.
    std::weak_ptr<ConnectionImpl> connection;
    bool ran = false;
    std::shared_ptr<RecordsetImpl> target;
    std::optional<qb::RuntimeError> failure;
    QList<Error> errors;
    long affected = -1;
};

struct BatchImpl {
    std::shared_ptr<ConnectionImpl> connection;
    std::vector<std::shared_ptr<QueuedCall>> queued;
    std::vector<std::shared_ptr<QueuedCall>> all; // in the order queued
    // Calls stopped at their results with their cursors' rows still to read,
    // and their operations: they go first in the next run.
    std::vector<std::shared_ptr<QueuedCall>> waiting;
    // Entry i belongs to waiting[i], so the two lists must be filled and emptied together.
    std::vector<std::shared_ptr<Operation>> waitingOps;

    ConnectionImpl& open() const {
        if (!connection->isOpen())
            throwLayer(err::ObjectClosed,
                       QStringLiteral("Operation is not allowed when the object is closed."));
        return *connection;
    }
    Queued add(Call call, std::shared_ptr<CommandImpl> command = {});
    void run(bool leaveRows);
    // Throws through recordset(), so the error lists are set just as when the caller reads that
    // handle. Calls that haven't run are skipped. Since `all` is never emptied, a failure from an
    // earlier run is thrown again.
    void throwFirstFailure() const {
        for (const auto& call : all)
            if (call->ran && call->failure) {
                Queued q;
                q.d = call;
                q.recordset();
            }
    }
};

} // namespace detail

using namespace detail;

Queued::Queued() : d(std::make_shared<QueuedCall>()) {}

bool Queued::ran() const {
    return d->ran;
}

// Null for success and also for a call that hasn't run, so ran() is needed to tell them apart.
std::exception_ptr Queued::failure() const {
    return d->failure ? std::make_exception_ptr(*d->failure) : nullptr;
}

Recordset Queued::recordset() const {
    if (!d->ran)
        throwLayer(err::ObjectClosed,
                   QStringLiteral("Operation is not allowed when the object is closed (the batch "
                                  "of this call has not run)."));
    if (d->failure) {
        if (auto c = d->connection.lock())
            c->errors = d->errors;
        lastFailureErrors() = d->errors;
        throw *d->failure;
    }
    return Recordset(d->target);
}

long Queued::recordsAffected() const {
    return d->affected;
}

Queued BatchImpl::add(Call call, std::shared_ptr<CommandImpl> command) {
    Queued q;
    q.d->call = std::move(call);
    q.d->command = std::move(command);
    q.d->connection = connection;
    queued.push_back(q.d);
    all.push_back(q.d);
    return q;
}

Batch::Batch(const Connection& connection) : d(std::make_shared<BatchImpl>()) {
    d->connection = connection.d;
}

// The text becomes a call at once, so a wrong number of values throws here and queues nothing. The
// timeout is the connection's at this moment; a later change doesn't reach the queued call.
Queued Batch::execute(const QString& text, const QVariantList& values, int options) {
    ConnectionImpl& c = d->open();
    Call call = textCall(c, text, values, options);
    call.timeout = c.commandTimeout;
    return d->add(std::move(call));
}

Queued Batch::call(const QString& procedure, const QVariantList& args) {
    return execute(procedure, args, adCmdStoredProc);
}

Queued Batch::commitTrans() {
    ConnectionImpl& c = d->open();
    if (!c.inTransaction)
        throwLayer(err::InvalidArgument, QStringLiteral("No transaction is active."));
    Call call;
    call.sql = QStringLiteral("COMMIT");
    call.simple = true;
    call.timeout = -1; // leaves the session's timeout alone
    call.control = true;
    call.endsBatch = true;
    return d->add(std::move(call));
}

// A command with no connection of its own is accepted and runs on the batch's connection.
Queued Batch::execute(const Command& command, int options) {
    ConnectionImpl& c = d->open();
    if (command.d->connection && command.d->connection != d->connection)
        throwLayer(err::InvalidConnection,
                   QStringLiteral("The connection cannot be used to perform this operation. It "
                                  "is either closed or invalid in this context."));
    return d->add(commandCall(c, *command.d, options), command.d);
}

int Batch::size() const {
    return int(d->queued.size());
}

void Batch::run() {
    d->run(false);
}

void Batch::runLeavingRows() {
    d->run(true);
}

void Batch::throwFirstFailure() const {
    d->throwFirstFailure();
}

void BatchImpl::run(bool leaveRows) {
    if (queued.empty() && waiting.empty())
        return;
    ConnectionImpl& c = open();
    // Comes before the queue is moved out, so if it throws, the queued calls are still there for
    // another run.
    c.requireIdle();
    auto fresh = std::move(queued);
    queued.clear();
    // The transaction ends with the batch, whatever its outcome.
    const auto commit =
        std::find_if(fresh.begin(), fresh.end(), [](const auto& q) { return q->call.endsBatch; });
    const bool ends = commit != fresh.end();
    if (ends) {
        // The first COMMIT found must also be the last call: at index 1 of three calls, commit + 1
        // is index 2, not the end, so the run is refused. A second COMMIT is refused the same way.
        const bool last = commit + 1 == fresh.end();
        if (!last || !c.inTransaction || leaveRows)
            throwLayer(err::InvalidArgument,
                       QStringLiteral("A transaction ends with the last call of its batch."));
        if (c.beginPending && fresh.size() == 1 && waiting.empty()) { // nothing was sent in it
            c.inTransaction = c.beginPending = false;
            (*commit)->ran = true;
            (*commit)->target = std::make_shared<RecordsetImpl>();
            return;
        }
    }
    // A destructor clears the flags so that this also happens when preparing or running throws. It
    // is set up after the checks above, so a refused COMMIT leaves the transaction flags alone.
    struct EndsTransaction {
        ConnectionImpl& c;
        bool ends;
        ~EndsTransaction() {
            if (ends)
                c.inTransaction = c.beginPending = false;
        }
    } ending{c, ends};
    c.recoverIfLost(c.inTransaction && !c.beginPending);
    ConnectionImpl::Plan plan = c.currentPlan();
    auto calls = std::move(waiting);
    auto ops = std::move(waitingOps);
    waiting.clear();
    waitingOps.clear();
    for (const auto& q : fresh) {
        auto o = c.prepare(q->call, &plan);
        o->target = std::make_shared<RecordsetImpl>();
        o->target->connection = connection;
        o->command = q->command;
        if (q->command) {
            q->command->canceled = false;
            q->command->asyncError.reset();
        }
        calls.push_back(q);
        ops.push_back(std::move(o));
    }
    // The callback matches results to calls by index, so calls and ops must stay in the same
    // order.
    c.runTogether(
        ops,
        [&](size_t i) {
            QueuedCall& q = *calls[i];
            const Operation& o = *ops[i];
            q.ran = true;
            q.target = o.target;
            q.failure = o.failure;
            q.errors = o.failureErrors;
            q.affected = o.affected;
        },
        true, true, leaveRows);
    // With one call carried over and two fresh ones, indexes 0 to 2 are in use; if only 0 and 1
    // were reported, call 2 waits together with its own operation.
    for (size_t i = 0; i < calls.size(); ++i)
        if (!calls[i]->ran) {
            waiting.push_back(calls[i]);
            waitingOps.push_back(ops[i]);
        }
}

} // namespace ado

#pragma once
// Inside of the data layer: shared objects behind the handles, and the engine
// that runs one operation (a text or a procedure call, with its transaction,
// timeout and cursor steps) on a libpq connection, blocking or asynchronously.
#include "ado/Ado.h"
#include "qb/MemoryPool.h"

#include <libpq-fe.h>

#include <QByteArray>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace ado::detail {

struct ColumnInfo {
    QString name;
    Oid oid = 0;
    DataTypeEnum type = adVarChar;
    long definedSize = 0;
    int precision = 0;
    int scale = 0;
};

using Result = std::shared_ptr<PGresult>; // freed with PQclear
Result adopt(PGresult* r);

// A batch's rows copied out of libpq's result into memory of the batch's
// own (qb::MemoryPool): what a list holds goes back to the system whole
// when the list lets it go, and a cell is read without libpq's checks.
struct PackedRows {
    struct Cell {
        const char* value; // null for NULL; the text ends in a NUL as libpq's does
        int length;
    };
    qb::MemoryPool pool;
    Cell* cells = nullptr; // row by row
    int rows = 0;
    int columns = 0;
    int capacity = 0; // rows the cells have room for

    PackedRows(int columns, int capacity);
    // Copies row `row` of `from` (with this batch's columns), making room
    // as needed; throws std::bad_alloc.
    void add(const PGresult* from, int row);
    static std::shared_ptr<PackedRows> of(const PGresult* r);
};

// The rows of one result, in one or more batches: as libpq delivered them
// (a result read whole) or packed (a stream's); a value is converted when it
// is read.
struct ResultSet {
    struct Batch {
        Result result;                      // libpq's, or
        std::shared_ptr<PackedRows> packed; // packed
    };
    std::vector<ColumnInfo> columns;
    std::vector<Batch> batches;
    std::vector<long> starts; // the first row of each batch
    long rows = 0;

    static std::shared_ptr<ResultSet> of(Result r);
    // The rows of a stream's batch, packed (libpq's result is let go).
    static std::shared_ptr<ResultSet> packedOf(const Result& r);
    static std::shared_ptr<ResultSet> packedOf(const PGresult* attrs,
                                               std::shared_ptr<PackedRows> rows);
    void append(const ResultSet& more); // a further batch with the same columns
    bool isNull(long row, int column) const {
        const Place at = locate(row);
        return at.packed ? !at.packed->cells[long(at.row) * at.packed->columns + column].value
                         : PQgetisnull(at.result, at.row, column);
    }
    QVariant value(long row, int column) const;
    // The cell as libpq holds it (text form); null for NULL.
    const char* raw(long row, int column, int* length) const {
        const Place at = locate(row);
        if (at.packed) {
            const PackedRows::Cell& cell =
                at.packed->cells[long(at.row) * at.packed->columns + column];
            *length = cell.length;
            return cell.value;
        }
        if (PQgetisnull(at.result, at.row, column)) {
            *length = 0;
            return nullptr;
        }
        *length = PQgetlength(at.result, at.row, column);
        return PQgetvalue(at.result, at.row, column);
    }

private:
    struct Place {
        const PGresult* result;
        const PackedRows* packed;
        int row;
    };
    Place locate(long row) const {
        const Batch& b = batches.size() == 1
                             ? batches.front()
                             : batches[size_t(std::upper_bound(starts.begin(), starts.end(), row) -
                                              starts.begin() - 1)];
        const long first = batches.size() == 1 ? 0 : starts[size_t(&b - batches.data())];
        return {b.result.get(), b.packed.get(), int(row - first)};
    }
};

struct FilterNode; // Filter.h
struct ConnectionImpl;

// A session's socket as cancel tokens reach it from any thread: it can be
// given up (shut down, so that a read blocked on it wakes), never once the
// session has let it go (its number may belong to another socket by then).
// A token taken before the session is open reaches its opening: giving it
// up wakes the connect through a descriptor of its own.
struct SessionSocket {
    enum Reason { Kept, TimedOut, Abandoned };
    SessionSocket(); // the session is being opened: no socket yet
    ~SessionSocket();
    SessionSocket(const SessionSocket&) = delete;
    SessionSocket& operator=(const SessionSocket&) = delete;
    // The opened session's socket and cancel object; false when the opening
    // was given up meanwhile.
    bool attach(int fd, std::shared_ptr<PGcancel> cancel);
    void giveUp(Reason why);
    void forget(); // the session is closed or handed on
    Reason reason() const { return reason_; }
    int wakeFd() const { return wake_; } // readable once given up
    // Asks the server to stop the running command, from a thread aside; an
    // opening has nothing to ask and is given up instead.
    void sendCancel();
    // How many cancels were asked for the session's commands so far.
    unsigned cancelsAsked() const { return asked_; }
    // Cancel requests sent aside for this session. One that arrives late
    // would stop the session's next statement instead: the session waits
    // for them (up to `ms`) before it sends one, or is handed on. True when
    // none is still under way.
    bool awaitCancels(int ms);

private:
    enum Phase { Opening, Open, Forgotten };
    void giveUpLocked(Reason why);
    std::mutex lock_;
    Phase phase_ = Opening;
    int fd_ = -1;
    int wake_ = -1;
    std::shared_ptr<PGcancel> cancel_;
    std::atomic<Reason> reason_{Kept};
    std::atomic<unsigned> asked_{0};
    std::vector<std::shared_future<void>> cancels_;
};

// What a cancel token holds: the session's socket.
struct CancelTarget {
    std::shared_ptr<SessionSocket> socket;
};

// Sends a cancel request from a thread of the data layer: the caller never
// waits for the server's answer (nor for a server that does not answer).
// Each server (`server` names it) has a few threads of its own, so that one
// that never answers holds only its own requests; a request waits its turn
// and is never dropped, and one still waiting for the same session is not
// queued twice. The future is ready once the request has gone.
std::shared_future<void> sendCancelAside(std::shared_ptr<PGcancel> cancel,
                                         const std::string& server);
std::shared_ptr<PGcancel> cancelOf(PGconn* pg);

struct RecordsetImpl {
    bool open = false;
    bool pending = false; // filled by a running asynchronous command
    CursorLocationEnum cursorLocation = adUseServer;
    CursorTypeEnum cursorType = adOpenForwardOnly;
    LockTypeEnum lockType = adLockReadOnly;
    std::weak_ptr<ConnectionImpl> connection;
    std::shared_ptr<ResultSet> data;
    std::deque<std::shared_ptr<ResultSet>> following; // further result sets
    long recordsAffected = -1;
    std::vector<int> view; // rows in filter and sort order
    long pos = -1;         // index into view; -1 BOF, view.size() EOF
    QString filterText;
    std::shared_ptr<FilterNode> filter;
    QString sortText;
    std::vector<std::pair<int, bool>> sortKeys; // column, descending

    void load(std::shared_ptr<ResultSet> set, std::deque<std::shared_ptr<ResultSet>> rest,
              long affected);
    void rebuildView();
    void reset();                               // closed, no rows
    int columnIndex(const QString& name) const; // -1 when absent
    void requireOpen() const;
    long currentRow() const; // throws at BOF/EOF
};

struct ParameterImpl {
    QString name;
    DataTypeEnum type = adEmpty;
    ParameterDirectionEnum direction = adParamInput;
    long size = 0;
    int precision = 0;
    int scale = 0;
    QVariant value;
};

struct CommandImpl {
    std::shared_ptr<ConnectionImpl> connection;
    QString text;
    CommandTypeEnum type = adCmdText;
    int timeout = 30;
    bool named = false;
    std::vector<std::shared_ptr<ParameterImpl>> parameters;
    // last run
    bool canceled = false;
    std::optional<qb::RuntimeError> asyncError;
    long recordsAffected = -1;
};

// A value as sent: text form, or NULL; type oid 0 lets the server decide.
struct Bound {
    QByteArray text;
    bool null = false;
    Oid oid = 0;
};

// What one operation runs.
struct Call {
    bool procedure = false;
    QString sql;      // with $n markers (texts), or the generated call
    QString procName; // for messages
    QString procKey;  // the procedure's SQL name: what is known of its results is kept by it
    std::vector<Bound> values;
    bool simple = false;  // no values: simple protocol, several statements allowed
    bool several = false; // a simple text of several statements: sent alone, never pipelined
    bool noRecords = false;
    bool control = false;   // COMMIT or ROLLBACK of the caller's transaction
    bool endsBatch = false; // the caller's COMMIT, sent once the calls before it need nothing more
    bool async = false;     // Command::executeAsync: a cancel must find its transaction open
    bool stream = false;    // rows handed over in batches (Operation::onBatch)
    bool rowByRow = false;  // a stream's text run as it stands, its rows taken in as they arrive
    int timeout = 30;
    // procedure outputs to fill (output, input-output, return value)
    std::vector<std::shared_ptr<ParameterImpl>> outputs;
};

// Procedure calls run together that each need a transaction kept open for
// their cursors share one, so that their cursors are read in one flush. A
// failure of one rolls it back: the others then run again, each in a
// transaction of its own, and so each call's outcome is its own.
struct SharedTransaction {
    bool ended = false;   // its COMMIT or ROLLBACK was sent
    bool settled = false; // its COMMIT was read
    bool failed = false;
    std::vector<struct Operation*> members;
};

// An operation's statements go out in flushes: every statement known before
// the results come is sent at once in libpq's pipeline mode, in groups that
// each end in a sync (so that a failure ends only its own group); what the
// results ask for (the rows of cursors, the end of the transaction) goes in
// the next flush.
struct Operation {
    enum Kind { Catalog, Discard, SetTimeout, Setting, Begin, Main, Fetch, Commit, Rollback, Sync };
    struct Step {
        Kind kind;
        QByteArray sql;
        int timeoutMs = 0;   // SetTimeout
        QByteArray cursor{}; // Fetch of a stream: the cursor and the rows asked for
        int rows = 0;
        bool syncAfter = false;           // ends a group of its own
        std::vector<QByteArray> params{}; // bound as text
    };
    Call call;
    std::deque<Step> steps; // still to send
    std::deque<Step> sent;  // sent, their results still to read (syncs included)
    Kind current = Main;
    int currentTimeoutMs = 0;
    Step currentStep{Main, {}};
    // A stream's batches; returning false stops it.
    std::function<bool(const std::shared_ptr<ResultSet>&)> onBatch;
    int batchRows = 0; // rows of the first batch; later ones grow to maxBatchRows
    int maxBatchRows = 0;
    int nextAskRows = 0;    // rows of the stream's next FETCH
    std::deque<int> asks;   // a stream's FETCHes in flight (each with its sync): rows asked
    bool delivered = false; // a batch was handed over: never run again
    // A transaction of its own, begun with BEGIN and ended by a later flush;
    // without one, a call runs in the implicit transaction its sync ends.
    bool ownTransaction = false;
    // A stream's first batch, then every other row at once, asked for in
    // one flush with the end of its transaction.
    bool restAtOnce = false;
    bool askedAll = false;
    bool commitAfterResult = false; // the COMMIT waits for the call's result
    bool transactionEnded = false;  // its COMMIT or ROLLBACK was sent
    bool committedWithCall = false; // sent in one group with the call: cursors cannot be read
    bool cursorsMissed = false;     // ... and the call returned some
    bool readOnlyRerun = false;
    std::shared_ptr<SharedTransaction> shared;
    bool replay = false; // its shared transaction was rolled back: it runs again alone
    bool sentAny = false;
    bool mainRead = false; // the result of its statement is in
    bool cutOff = false;   // the connection was lost while it was under way, or before it was sent
    bool aborted = false;
    bool canceled = false;
    bool cancelSent = false;
    unsigned cancelsBefore = 0; // the session's cancels asked before it began
    bool cancelOwed = false;    // a cancel met a step ahead of its statement
    bool ended = false;
    std::optional<qb::RuntimeError> failure;
    QList<Error> failureErrors;
    QList<Error> warnings;
    std::vector<std::shared_ptr<ResultSet>> sets;
    long affected = -1;
    std::shared_ptr<RecordsetImpl> target;
    std::shared_ptr<CommandImpl> command; // async runs report here
    std::function<void()> onDone;
};

struct ConnectionImpl : std::enable_shared_from_this<ConnectionImpl> {
    ~ConnectionImpl();
    QString connectionString;
    QString provider;
    int connectionTimeout = 15;
    int commandTimeout = 30;
    QString catalog;
    PGconn* pg = nullptr;
    // What open() gave libpq, kept to reconnect the same way after a lost connection.
    std::vector<QByteArray> connectKeys, connectValues;
    bool inTransaction = false;
    bool beginPending = false; // the caller's BEGIN goes with the next statement
    bool interrupted = false;  // an operation of this session failed or was cancelled
    bool used = false;         // a statement was sent on this session
    bool needsDiscard = false; // a kept session: cleaned in the first flush of its next use
    bool serverEnded = false;  // the server said that it ends the session
    int sessionTimeoutMs = -1; // statement_timeout as set on the server; -1 unknown
    // Connection::setSessionSetting: each setting's name and value, both sent
    // as bound values of set_config.
    std::vector<std::pair<QByteArray, QByteArray>> settings;
    bool settingsHeld = false; // the session holds them all
    // What a renewed session, a clean-up or a rollback leaves: the timeout
    // and the settings are to be sent again.
    void forgetSessionState(int timeoutMs = -1) {
        sessionTimeoutMs = timeoutMs;
        settingsHeld = false;
    }
    QList<Error> errors;
    QList<Error> pendingWarnings;
    std::shared_ptr<Operation> op; // the running asynchronous operation
    std::unique_ptr<QSocketNotifier> notifier;
    std::unique_ptr<QSocketNotifier> writable; // while bytes of the operation wait to be sent
    std::unique_ptr<QTimer> asyncClock;        // ends an asynchronous operation that hears nothing
    bool pumping = false;

    // Waits for the server run on the client's clock: a command that hears
    // nothing for its timeout and a short grace gives the socket up. Each
    // result that arrives renews the clock (a stream still receiving rows
    // goes on).
    std::shared_ptr<SessionSocket> socket; // made when first asked for
    std::chrono::steady_clock::time_point lastHeard;
    // The open session's socket, or that of the next opening.
    const std::shared_ptr<SessionSocket>& sessionSocket();
    void forgetSocket(); // before the session is closed, pooled or replaced
    SessionSocket::Reason givenUp() const {
        return socket ? socket->reason() : SessionSocket::Kept;
    }
    qb::RuntimeError givenUpFailure();
    int waitLimitMs(const Operation* o) const; // -1 for none
    // libpq's next result, waited for no longer than the clock allows.
    PGresult* nextResult(Operation* o);
    void awaitInput(const Operation* o);
    // A statement of the layer's own (no operation of the caller's), on the clock.
    void execHousekeeping(const char* sql);
    void checkAsyncClock();
    std::unique_ptr<QSocketNotifier> pumpOn(QSocketNotifier::Type type);
    void flushAsync();
    void noteAsyncSilence(const Operation& o);

    bool isOpen() const { return pg != nullptr; }
    void requireIdle() const; // open and not executing asynchronously
    bool lost() const { return pg && (serverEnded || PQstatus(pg) == CONNECTION_BAD); }
    // Whether the server has ended this idle session: its last words (or the
    // end of the connection) are already here, read without a round trip.
    bool endedWhileIdle();
    // Takes a pooled session opened with the kept settings, or opens libpq's
    // connection with them; throws the connect failure.
    PGconn* connectNew();
    PGconn* openSession(SessionSocket& watch);
    void awaitConnected(PGconn* opening, SessionSocket& watch);
    qb::RuntimeError openingGivenUp();
    QByteArray sessionKey() const;  // the kept settings, the pool's key
    QByteArray databaseKey() const; // server and database
    // Replaces a connection the server has ended by a new one (the caller's
    // transaction is gone with it: a lost one is reported, not replaced).
    // Throws when that fails.
    void recoverIfLost(bool callerTransaction);
    // Runs an operation to its end; throws its failure.
    void runBlocking(std::shared_ptr<Operation> op);
    void startAsync(std::shared_ptr<Operation> op);
    // Runs operations whose inputs do not depend on each other in one
    // pipeline, in order; onDone(i) as soon as operation i has ended. Loss
    // of the connection ends the operations not yet done (see runAgain).
    // With `leaveRows`, a call in the caller's transaction whose cursors are
    // open stops there, not done: its FETCHes go first in a later run.
    void runTogether(const std::vector<std::shared_ptr<Operation>>& ops,
                     const std::function<void(size_t)>& onDone, bool runLostAgain = true,
                     bool share = true, bool leaveRows = false);
    // An operation that the loss of the connection ended, once more on a new
    // one: read-only when something of it was sent. True when it then succeeded.
    bool runAgain(Operation& o);
    // Connection::executeEach: the texts sent together, each in a group of its own.
    using EachResult = std::function<void(int, std::shared_ptr<ResultSet>, std::exception_ptr)>;
    void runEach(const QStringList& texts, int timeout, const EachResult& onResult);
    bool pipelining = false; // results are being handed over while others are in flight
    void pump();             // progress of the asynchronous operation
    void cancel();
    void closeNow();
    // Records a failure in the error list (server message) and returns the error to throw.
    qb::RuntimeError fail(int32_t number, const QString& description, const QString& sqlState,
                          bool provider = true);

    // What the next operation's first flush starts with: the session's
    // clean-up, its timeout, the caller's BEGIN.
    struct Plan {
        int timeoutMs = -1;
        bool discard = false;
        bool begin = false;
        bool catalog = false;  // what the database's procedures return is not known yet
        bool settings = false; // the session's settings are to be sent
    };
    Plan currentPlan() const;
    // Builds an operation. Without a plan: a connection the server ended is
    // renewed first. With one (operations run together, each prepared after
    // the one before): what the ones before leave.
    std::shared_ptr<Operation> prepare(Call call, Plan* plan = nullptr);

private:
    void setPipeline(bool on);
    bool sendBatch(Operation& o);
    bool sendStep(Operation& o, Operation::Step step);
    bool readSent(Operation& o, bool wait);
    void afterBatch(Operation& o);
    bool holdsTransactionOpen(const Operation& o) const;
    void shareTransactions(const std::vector<std::shared_ptr<Operation>>& ops);
    void failShared(Operation& culprit);
    bool waitsForSharedCommit(const Operation& o) const;
    void runReplays(const std::vector<std::shared_ptr<Operation>>& ops,
                    const std::vector<size_t>& replays, const std::function<void(size_t)>& end,
                    bool runLostAgain);
    void connectionGone(Operation& o);
    void drain(Operation& o);
    void settle();
    bool endsWithCall(const Call& call) const;
    bool mayOpenCursors(const Call& call) const;
    void describeLoss(Operation& o);
    void advanceAsync();
    void completeAsync();
    void handleResult(Operation& o, const Result& result);
    bool cancelMetAStepAhead(const Operation& o, PGresult* r) const;
    void readProcedureResult(Operation& o, const Result& result);
    void deliver(Operation& o, const Result& result);
    void deliverSet(Operation& o, const std::shared_ptr<ResultSet>& set);
    void fetchAhead(Operation& o, const QByteArray& cursor);
    bool askRows(Operation& o, const QByteArray& cursor);
    bool askEnd(Operation& o);
    void readEnd(Operation& o, PGresult* r);
    void readRowByRow(Operation& o, size_t firstSlice, size_t laterSlices);
    void stopRows(Operation& o);
    void dropAsks(Operation& o);
    void finish(Operation& o);
    void setFailure(Operation& o, PGresult* r);
    void abortOperation(Operation& o);
};

// The cursor a text runs through when its rows are streamed.
inline constexpr char kStreamCursor[] = "qb_stream";

// Messages of the server and of the layer as Error entries and exceptions.
int32_t numberForSqlState(const QString& sqlState);
int32_t nativeForSqlState(const QString& sqlState);
[[noreturn]] void throwLayer(int32_t number, const QString& description);
QList<Error>& lastFailureErrors(); // of this thread
void installNoticeReceiver(PGconn* pg, ConnectionImpl* c);

} // namespace ado::detail

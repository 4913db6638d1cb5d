// Running operations on a libpq connection, blocking or asynchronously.
#include "Impl.h"
#include "LocalTime.h"
#include "SessionPool.h"
#include "SqlText.h"
#include "Values.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <new>
#include <poll.h>
#include <string>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace ado::detail {

namespace {

const QString kServerSource = QStringLiteral("PostgreSQL");
const QString kLayerSource = QStringLiteral("QuellborneAdmin data layer");
constexpr Oid kRefcursor = 1790;
constexpr Oid kVoid = 2278;
constexpr int kGraceMs = 2000;           // past the command timeout, on the client's clock
constexpr int kHousekeepingSeconds = 30; // the layer's own statements, when no timeout is set
constexpr int kCancelWaitMs = 2000;      // a cancel request sent aside, before the session goes on
constexpr int kCancelAgainMs = 200;      // a cancel still owed to the command is asked again

QString field(const PGresult* r, int code) {
    const char* v = PQresultErrorField(r, code);
    return v ? QString::fromUtf8(v) : QString();
}

int findColumn(const PGresult* r, const QString& lowerName) {
    for (int c = 0; c < PQnfields(r); ++c)
        if (QString::fromUtf8(PQfname(r, c)).toLower() == lowerName)
            return c;
    return -1;
}

QVariant cellOf(const PGresult* r, int row, int col) {
    if (row < 0 || PQgetisnull(r, row, col))
        return {};
    return parseCell(PQgetvalue(r, row, col), PQgetlength(r, row, col), PQftype(r, col));
}

void onNotice(void* arg, const PGresult* r) {
    auto* c = static_cast<ConnectionImpl*>(arg);
    if (field(r, PG_DIAG_SEVERITY_NONLOCALIZED) != QLatin1String("WARNING"))
        return;
    Error e;
    e.number = 0;
    e.description = field(r, PG_DIAG_MESSAGE_PRIMARY);
    e.source = kServerSource;
    e.sqlState = field(r, PG_DIAG_SQLSTATE);
    e.nativeError = nativeForSqlState(e.sqlState);
    c->pendingWarnings.append(e);
}

} // namespace

Result adopt(PGresult* r) {
    return Result(r, PQclear);
}

std::shared_ptr<ResultSet> ResultSet::of(Result r) {
    noticeZoneChange();
    auto set = std::make_shared<ResultSet>();
    const int cols = PQnfields(r.get());
    set->columns.reserve(cols);
    for (int c = 0; c < cols; ++c)
        set->columns.push_back(columnInfo(r.get(), c));
    set->rows = PQntuples(r.get());
    set->starts.push_back(0);
    set->batches.push_back({std::move(r), nullptr});
    return set;
}

std::shared_ptr<ResultSet> ResultSet::packedOf(const PGresult* attrs,
                                               std::shared_ptr<PackedRows> rows) {
    noticeZoneChange();
    auto set = std::make_shared<ResultSet>();
    const int cols = PQnfields(attrs);
    set->columns.reserve(cols);
    for (int c = 0; c < cols; ++c)
        set->columns.push_back(columnInfo(attrs, c));
    set->rows = rows->rows;
    set->starts.push_back(0);
    set->batches.push_back({nullptr, std::move(rows)});
    return set;
}

std::shared_ptr<ResultSet> ResultSet::packedOf(const Result& r) {
    return packedOf(r.get(), PackedRows::of(r.get()));
}

PackedRows::PackedRows(int columnCount, int rowCapacity)
    : columns(columnCount), capacity(rowCapacity) {
    cells = static_cast<Cell*>(
        pool.allocate(sizeof(Cell) * size_t(std::max(1, columns)) * size_t(std::max(1, capacity)),
                      alignof(Cell)));
}

void PackedRows::add(const PGresult* from, int row) {
    if (rows >= capacity) { // the old cells stay in the pool until the batch goes
        const int grown = capacity > INT_MAX / 2 ? INT_MAX : std::max(1, capacity * 2);
        if (rows >= grown)
            throw std::bad_alloc();
        auto* more = static_cast<Cell*>(pool.allocate(
            sizeof(Cell) * size_t(std::max(1, columns)) * size_t(grown), alignof(Cell)));
        std::memcpy(static_cast<void*>(more), cells, sizeof(Cell) * size_t(columns) * size_t(rows));
        cells = more;
        capacity = grown;
    }
    Cell* cell = cells + long(rows) * columns;
    for (int c = 0; c < columns; ++c, ++cell) {
        if (PQgetisnull(from, row, c)) {
            *cell = {nullptr, 0};
            continue;
        }
        const int length = PQgetlength(from, row, c);
        char* text = static_cast<char*>(pool.allocate(size_t(length) + 1, 1));
        std::memcpy(text, PQgetvalue(from, row, c), size_t(length) + 1);
        *cell = {text, length};
    }
    ++rows;
}

std::shared_ptr<PackedRows> PackedRows::of(const PGresult* r) {
    const int count = PQntuples(r), cols = PQnfields(r);
    auto packed = std::make_shared<PackedRows>(cols, count);
    size_t bytes = 0;
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < cols; ++c)
            bytes += size_t(PQgetlength(r, i, c)) + 1;
    packed->pool.reserve(bytes);
    for (int i = 0; i < count; ++i)
        packed->add(r, i);
    return packed;
}

void ResultSet::append(const ResultSet& more) {
    for (size_t i = 0; i < more.batches.size(); ++i) {
        const Batch& batch = more.batches[i];
        const long size = batch.packed ? batch.packed->rows : PQntuples(batch.result.get());
        if (size == 0)
            continue;
        if (rows == 0 && !batches.empty()) { // drop an empty first batch
            batches.clear();
            starts.clear();
        }
        starts.push_back(rows);
        batches.push_back(batch);
        rows += size;
    }
}

QVariant ResultSet::value(long row, int column) const {
    int length = 0;
    const char* text = raw(row, column, &length);
    if (!text)
        return {};
    return parseCell(text, length, columns[column].oid);
}

int32_t numberForSqlState(const QString& s) {
    if (s == QLatin1String("57014"))
        return err::Timeout;
    if (s.startsWith(QLatin1String("23")))
        return err::IntegrityViolation;
    if (s == QLatin1String("22001") || s == QLatin1String("22003"))
        return err::DataOverflow;
    if (s == QLatin1String("22007") || s == QLatin1String("22008") || s == QLatin1String("22018") ||
        s == QLatin1String("22P02"))
        return err::CantConvertValue;
    if (s.startsWith(QLatin1String("28")))
        return err::AuthFailed;
    if (s.startsWith(QLatin1String("08")) || s.startsWith(QLatin1String("57P")))
        return err::Fail;
    return err::ErrorsInCommand;
}

int32_t nativeForSqlState(const QString& s) {
    // The server's own packing of the five characters, six bits each.
    if (s.size() != 5)
        return 0;
    int32_t n = 0;
    for (int i = 0; i < 5; ++i)
        n += int32_t((s[i].unicode() - '0') & 0x3F) << (6 * i);
    return n;
}

QList<Error>& lastFailureErrors() {
    thread_local QList<Error> errors;
    return errors;
}

void throwLayer(int32_t number, const QString& description) {
    throw qb::RuntimeError(number, description, kLayerSource);
}

void installNoticeReceiver(PGconn* pg, ConnectionImpl* c) {
    PQsetNoticeReceiver(pg, onNotice, c);
}

ConnectionImpl::~ConnectionImpl() {
    closeNow();
}

SessionSocket::SessionSocket() : wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

SessionSocket::~SessionSocket() {
    if (wake_ >= 0)
        ::close(wake_);
}

bool SessionSocket::attach(int fd, std::shared_ptr<PGcancel> cancel) {
    std::lock_guard guard(lock_);
    if (phase_ != Opening || reason_ != Kept)
        return false;
    phase_ = Open;
    fd_ = fd;
    cancel_ = std::move(cancel);
    return true;
}

void SessionSocket::giveUp(Reason why) {
    std::lock_guard guard(lock_);
    giveUpLocked(why);
}

void SessionSocket::giveUpLocked(Reason why) {
    if (phase_ == Forgotten || reason_ != Kept)
        return;
    reason_ = why;
    if (phase_ == Open)
        ::shutdown(fd_, SHUT_RDWR);
    if (wake_ >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
    }
}

void SessionSocket::forget() {
    std::lock_guard guard(lock_);
    phase_ = Forgotten;
    fd_ = -1;
}

namespace {
// The server a session's socket is connected to, as the key of its cancels.
std::string peerOf(int fd) {
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    if (fd < 0 || ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0)
        return {};
    return std::string(reinterpret_cast<const char*>(&peer), length);
}
} // namespace

void SessionSocket::sendCancel() {
    std::lock_guard guard(lock_);
    if (phase_ == Opening)
        giveUpLocked(Abandoned);
    else if (phase_ == Open) {
        ++asked_;
        cancels_.push_back(sendCancelAside(cancel_, peerOf(fd_)));
    }
}

bool SessionSocket::awaitCancels(int ms) {
    std::vector<std::shared_future<void>> waiting;
    {
        std::lock_guard guard(lock_);
        waiting = cancels_;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    bool done = true;
    for (const auto& sent : waiting)
        done = sent.wait_until(until) == std::future_status::ready && done;
    std::lock_guard guard(lock_);
    std::erase_if(cancels_, [](const std::shared_future<void>& sent) {
        return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    return done;
}

std::shared_ptr<PGcancel> cancelOf(PGconn* pg) {
    PGcancel* c = pg ? PQgetCancel(pg) : nullptr;
    if (!c)
        return {};
    return std::shared_ptr<PGcancel>(c, PQfreeCancel);
}

namespace {
// libpq's cancel request has no time limit of its own: a server that never
// answers holds the thread that sends to it. Each server has a few sending
// threads of its own, which end when its queue is empty.
constexpr int kSendersPerServer = 2;

struct CancelRequest {
    std::shared_ptr<PGcancel> cancel;
    std::shared_ptr<std::promise<void>> sent;
    std::shared_future<void> done;
};

struct ServerCancels {
    std::deque<CancelRequest> waiting;
    int senders = 0;
};

struct CancelQueues {
    std::mutex lock;
    std::map<std::string, ServerCancels> servers;
};

// Never destroyed: a sender still held by a server at the program's end finds it.
CancelQueues& cancelQueues() {
    static CancelQueues* const instance = new CancelQueues;
    return *instance;
}

void sendServersCancels(const std::string& server) {
    CancelQueues& queues = cancelQueues();
    for (;;) {
        CancelRequest next;
        {
            std::lock_guard guard(queues.lock);
            ServerCancels& mine = queues.servers[server];
            if (mine.waiting.empty()) {
                if (--mine.senders == 0)
                    queues.servers.erase(server);
                return;
            }
            next = std::move(mine.waiting.front());
            mine.waiting.pop_front();
        }
        char message[256];
        PQcancel(next.cancel.get(), message, sizeof message);
        next.sent->set_value();
    }
}
} // namespace

std::shared_future<void> sendCancelAside(std::shared_ptr<PGcancel> cancel,
                                         const std::string& server) {
    if (!cancel) {
        std::promise<void> none;
        none.set_value();
        return none.get_future().share();
    }
    CancelQueues& queues = cancelQueues();
    std::lock_guard guard(queues.lock);
    ServerCancels& mine = queues.servers[server];
    for (const CancelRequest& queued : mine.waiting)
        if (queued.cancel == cancel)
            return queued.done;
    CancelRequest request{std::move(cancel), std::make_shared<std::promise<void>>(), {}};
    request.done = request.sent->get_future().share();
    const std::shared_future<void> done = request.done;
    mine.waiting.push_back(std::move(request));
    if (mine.senders < kSendersPerServer) {
        try {
            std::thread([server] { sendServersCancels(server); }).detach();
            ++mine.senders;
        } catch (const std::system_error&) {
            // No thread to be had: the server's next sender takes it.
            if (mine.senders == 0) {
                mine.waiting.back().sent->set_value();
                mine.waiting.pop_back();
            }
        }
    }
    return done;
}

const std::shared_ptr<SessionSocket>& ConnectionImpl::sessionSocket() {
    if (!socket) {
        socket = std::make_shared<SessionSocket>();
        if (pg)
            socket->attach(PQsocket(pg), cancelOf(pg));
    }
    return socket;
}

void ConnectionImpl::forgetSocket() {
    if (socket) {
        socket->forget();
        socket.reset();
    }
}

qb::RuntimeError ConnectionImpl::givenUpFailure() {
    if (givenUp() == SessionSocket::TimedOut)
        return fail(err::Timeout, QStringLiteral("Query timeout expired"), QStringLiteral("HYT00"));
    return fail(err::Fail,
                QStringLiteral("The connection to the server was given up while the command ran"),
                QStringLiteral("08S01"));
}

int ConnectionImpl::waitLimitMs(const Operation* o) const {
    int seconds = o && o->call.timeout >= 0 ? o->call.timeout : commandTimeout;
    if (!o && seconds <= 0)
        seconds = kHousekeepingSeconds; // the layer's own statements never wait for good
    if (seconds <= 0)
        return -1;
    const long long ms = (long long)seconds * 1000 + kGraceMs;
    return ms > INT_MAX ? INT_MAX : int(ms);
}

// Sends what libpq still holds and waits until a result can be read without
// blocking, the connection is gone, or the server has been silent for the
// limit: it neither took bytes nor sent any (the socket is then given up,
// so that the read that follows fails at once).
void ConnectionImpl::awaitInput(const Operation* o) {
    const int limit = waitLimitMs(o);
    auto heard = std::chrono::steady_clock::now();
    while (givenUp() == SessionSocket::Kept && PQstatus(pg) == CONNECTION_OK && PQisBusy(pg)) {
        const int unsent = PQflush(pg);
        if (unsent < 0)
            break; // the read that follows says why
        int wait = -1;
        if (limit >= 0) {
            const auto silent = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now() - heard)
                                    .count();
            if (silent >= limit) {
                sessionSocket()->giveUp(SessionSocket::TimedOut);
                break;
            }
            wait = int(limit - silent);
        }
        // The server ignores a cancel that comes between two statements.
        const bool owed = o && o->cancelOwed && !o->mainRead;
        if (owed && (wait < 0 || wait > kCancelAgainMs))
            wait = kCancelAgainMs;
        pollfd p{PQsocket(pg), short(POLLIN | (unsent ? POLLOUT : 0)), 0};
        const int n = ::poll(&p, 1, wait);
        if (n < 0 && errno != EINTR)
            break;
        if (n == 0 && owed)
            sessionSocket()->sendCancel();
        if (n > 0) {
            heard = std::chrono::steady_clock::now();
            if ((p.revents & ~POLLOUT) && !PQconsumeInput(pg))
                break;
        }
    }
}

PGresult* ConnectionImpl::nextResult(Operation* o) {
    awaitInput(o);
    return PQgetResult(pg);
}

void ConnectionImpl::execHousekeeping(const char* sql) {
    while (PGresult* left = nextResult(nullptr)) // what the caller did not read
        PQclear(left);
    if (!PQsendQuery(pg, sql))
        return;
    while (PGresult* r = nextResult(nullptr))
        PQclear(r);
}

qb::RuntimeError ConnectionImpl::fail(int32_t number, const QString& description,
                                      const QString& sqlState, bool provider) {
    const QString source = provider ? kServerSource : kLayerSource;
    errors = pendingWarnings;
    pendingWarnings.clear();
    Error e;
    e.number = number;
    e.description = description;
    e.source = source;
    e.sqlState = sqlState;
    e.nativeError = nativeForSqlState(sqlState);
    errors.append(e);
    lastFailureErrors() = errors;
    return qb::RuntimeError(number, description, source);
}

void ConnectionImpl::requireIdle() const {
    if (!pg)
        throwLayer(err::ObjectClosed,
                   QStringLiteral("Operation is not allowed when the object is closed."));
    if (op || pipelining)
        throwLayer(err::StillExecuting,
                   QStringLiteral("Operation cannot be performed while executing asynchronously."));
}

namespace {

// What the results of a database's procedures have shown: whether they hold
// cursors, and their columns. A call that cannot need a second flush (no
// cursors to read, every output there) ends its transaction in its first.
struct Shape {
    bool cursors = false;
    QSet<QString> columns; // lower case
};

struct Shapes {
    std::mutex lock;
    QHash<QByteArray, Shape> known;
    QSet<QByteArray> catalogued; // databases whose catalogue was asked for
};

Shapes& shapes() {
    static Shapes* const instance = new Shapes; // used by connections closed at exit
    return *instance;
}

std::optional<Shape> knownShape(const QByteArray& key) {
    Shapes& s = shapes();
    std::lock_guard guard(s.lock);
    const auto it = s.known.constFind(key);
    if (it == s.known.constEnd())
        return std::nullopt;
    return *it;
}

void learnShape(const QByteArray& key, const PGresult* r) {
    Shape shape;
    for (int c = 0; c < PQnfields(r); ++c) {
        shape.cursors = shape.cursors || PQftype(r, c) == kRefcursor;
        shape.columns.insert(QString::fromUtf8(PQfname(r, c)).toLower());
    }
    Shapes& s = shapes();
    std::lock_guard guard(s.lock);
    s.known.insert(key, std::move(shape));
}

// Every procedure of a database with what its result holds, read once per
// database in the first flush of the first statement there: the procedure
// name as a call names it, unqualified and qualified.
const char kCatalogSql[] =
    "SELECT n.nspname, p.proname, p.prorettype = 'refcursor'::regtype OR "
    "'refcursor'::regtype = ANY (coalesce(p.proallargtypes, '{}')), "
    "CASE WHEN p.proargmodes IS NULL THEN '' ELSE coalesce((SELECT string_agg(lower(a.name), ',') "
    "FROM unnest(p.proargnames, p.proargmodes) AS a(name, mode) WHERE a.mode IN ('o', 'b', 't')), "
    "'') END "
    "FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
    "WHERE n.nspname NOT IN ('pg_catalog', 'information_schema') AND n.nspname NOT LIKE 'pg\\_%'";

bool catalogueAskedFor(const QByteArray& database) {
    Shapes& s = shapes();
    std::lock_guard guard(s.lock);
    return s.catalogued.contains(database);
}

void askForCatalogue(const QByteArray& database) {
    Shapes& s = shapes();
    std::lock_guard guard(s.lock);
    s.catalogued.insert(database);
}

// What the catalogue says, where no call has shown better. Two functions
// under one name (another schema) leave what both allow.
void learnCatalogue(const QByteArray& database, const PGresult* r) {
    QHash<QByteArray, Shape> read;
    for (int row = 0; row < PQntuples(r); ++row) {
        const QString schema = QString::fromUtf8(PQgetvalue(r, row, 0));
        const QString name = QString::fromUtf8(PQgetvalue(r, row, 1)).toLower();
        Shape shape;
        shape.cursors = PQgetvalue(r, row, 2)[0] == 't';
        const QString outs = QString::fromUtf8(PQgetvalue(r, row, 3));
        if (!outs.isEmpty()) {
            const QStringList names = outs.split(QLatin1Char(','));
            shape.columns = QSet<QString>(names.begin(), names.end());
        }
        for (const QString& key : {'"' + name + '"', '"' + schema + "\".\"" + name + '"'}) {
            const QByteArray k = database + '\0' + key.toUtf8();
            auto it = read.find(k);
            if (it == read.end())
                read.insert(k, shape);
            else {
                it->cursors = it->cursors || shape.cursors;
                it->columns &= shape.columns;
            }
        }
    }
    Shapes& s = shapes();
    std::lock_guard guard(s.lock);
    for (auto it = read.cbegin(); it != read.cend(); ++it)
        if (!s.known.contains(it.key()))
            s.known.insert(it.key(), it.value());
}

std::atomic<bool> eachStatementAlone{false};

constexpr int kEndAsk = -1;        // among a stream's asks: the end of its transaction
constexpr size_t kRowSlice = 1000; // rows of a short list's rest handed over at once

bool isBarrier(const Operation::Step& step) {
    return step.kind == Operation::Fetch && !step.cursor.isEmpty();
}

// A simple text of several statements goes alone, outside the pipeline.
bool goesAlone(const Operation& o) {
    return o.call.simple && o.call.several;
}

int timeoutMsOf(int seconds) {
    const long long ms = (long long)seconds * 1000;
    return ms > INT_MAX ? INT_MAX : int(ms);
}

QByteArray quotedCursor(PGconn* pg, const QByteArray& name) {
    char* quoted = PQescapeIdentifier(pg, name.constData(), name.size());
    if (!quoted)
        return {};
    const QByteArray q(quoted);
    PQfreemem(quoted);
    return q;
}

} // namespace

void ConnectionImpl::readCatalogueAhead() {
    const QByteArray database = databaseKey();
    if (!pg || catalogueAskedFor(database))
        return;
    askForCatalogue(database);
    if (!PQsendQuery(pg, kCatalogSql))
        return;
    while (PGresult* r = nextResult(nullptr)) {
        if (PQresultStatus(r) == PGRES_TUPLES_OK)
            learnCatalogue(database, r);
        PQclear(r);
    }
}

QByteArray ConnectionImpl::databaseKey() const {
    QByteArray key;
    for (size_t i = 0; i < connectKeys.size(); ++i)
        if (connectKeys[i] == "host" || connectKeys[i] == "port" || connectKeys[i] == "dbname")
            key += connectKeys[i] + '\0' + connectValues[i] + '\0';
    return key;
}

ConnectionImpl::Plan ConnectionImpl::currentPlan() const {
    return {sessionTimeoutMs, needsDiscard, beginPending, !catalogueAskedFor(databaseKey()),
            !settingsHeld && !settings.empty()};
}

bool ConnectionImpl::endsWithCall(const Call& call) const {
    if (!call.procedure || call.stream || call.async)
        return false;
    const auto shape = knownShape(databaseKey() + '\0' + call.procKey.toUtf8());
    for (const auto& p : call.outputs)
        if (p->direction != adParamReturnValue &&
            (!shape || !shape->columns.contains(QStringLiteral("return_value")) ||
             !shape->columns.contains(bareParameterName(p->name))))
            return false; // the layer may refuse the result: the call must stay undoable
    return call.noRecords || (shape && !shape->cursors);
}

// Whether the call's result may name cursors whose rows are still to be read.
bool ConnectionImpl::mayOpenCursors(const Call& call) const {
    if (!call.procedure || call.noRecords)
        return call.stream;
    const auto shape = knownShape(databaseKey() + '\0' + call.procKey.toUtf8());
    return !shape || shape->cursors;
}

std::shared_ptr<Operation> ConnectionImpl::prepare(Call call, Plan* plan) {
    Plan own;
    if (!plan) {
        recoverIfLost(inTransaction && !beginPending && !call.control);
        own = currentPlan();
        plan = &own;
    }
    call.several = call.several && !call.stream; // a stream's text is one statement
    auto o = std::make_shared<Operation>();
    o->cancelsBefore = socket ? socket->cancelsAsked() : 0;
    using Step = Operation::Step;
    if (plan->catalog && !(call.simple && call.several)) {
        o->steps.push_back(Step{Operation::Catalog, kCatalogSql, 0, {}, 0, true});
        askForCatalogue(databaseKey());
        plan->catalog = false;
    }
    if (plan->discard) {
        o->steps.push_back(Step{Operation::Discard, "DISCARD ALL", 0, {}, 0, true});
        plan->discard = false;
    }
    if (call.timeout >= 0 && timeoutMsOf(call.timeout) != plan->timeoutMs) {
        const int ms = timeoutMsOf(call.timeout);
        o->steps.push_back(Step{Operation::SetTimeout,
                                "SET statement_timeout = " + QByteArray::number(ms),
                                ms,
                                {},
                                0,
                                true});
        plan->timeoutMs = ms;
    }
    if (plan->settings && !call.control) { // a rollback would undo them at once
        for (const auto& [name, value] : settings)
            o->steps.push_back(Step{Operation::Setting,
                                    "SELECT pg_catalog.set_config($1, $2, false)",
                                    0,
                                    {},
                                    0,
                                    true,
                                    {name, value}});
        plan->settings = false;
    }
    if (plan->begin) { // the caller's transaction begins with its first statement
        o->steps.push_back({Operation::Begin, "BEGIN"});
        plan->begin = false;
    }
    const bool callerTransaction = inTransaction;
    if (call.stream && !call.procedure && call.rowByRow) {
        // No cursor: the rows come as the server makes them, in the
        // transaction its sync ends (or the caller's).
        o->steps.push_back({Operation::Main, {}});
    } else if (call.stream && !call.procedure) {
        o->ownTransaction = !callerTransaction;
        if (o->ownTransaction)
            o->steps.push_back({Operation::Begin, "BEGIN"});
        o->steps.push_back({Operation::Main, {}});
        o->steps.push_back({Operation::Fetch, {}, 0, kStreamCursor, 0});
        if (o->ownTransaction)
            o->steps.push_back({Operation::Commit, "COMMIT"});
        else
            o->steps.push_back({Operation::Fetch, QByteArray("CLOSE ") + kStreamCursor});
    } else if (call.procedure && !callerTransaction && !endsWithCall(call)) {
        o->ownTransaction = true;
        o->commitAfterResult = true;
        o->steps.push_back({Operation::Begin, "BEGIN"});
        o->steps.push_back({Operation::Main, {}});
    } else {
        // One statement in the transaction its sync ends (or in the caller's).
        o->committedWithCall = call.procedure && !callerTransaction;
        o->steps.push_back({Operation::Main, {}});
    }
    o->call = std::move(call);
    return o;
}

void ConnectionImpl::setPipeline(bool on) {
    if (!pg || (PQpipelineStatus(pg) != PQ_PIPELINE_OFF) == on)
        return;
    if (on)
        PQenterPipelineMode(pg);
    else if (PQstatus(pg) == CONNECTION_OK)
        PQexitPipelineMode(pg);
}

bool ConnectionImpl::sendStep(Operation& o, Operation::Step step) {
    const bool pipelined = PQpipelineStatus(pg) != PQ_PIPELINE_OFF;
    o.sentAny = true;
    used = true;
    if (step.kind == Operation::Discard)
        needsDiscard = false;
    if (step.kind == Operation::Begin && !o.ownTransaction)
        beginPending = false;
    const QByteArray declare =
        o.call.stream && !o.call.procedure && !o.call.rowByRow
            ? QByteArray("DECLARE ") + kStreamCursor + " NO SCROLL CURSOR FOR "
            : QByteArray();
    int ok;
    if (step.kind == Operation::Main && !o.call.simple) {
        const auto& vals = o.call.values;
        std::vector<Oid> oids;
        std::vector<const char*> texts;
        std::vector<int> lengths, formats;
        for (const Bound& b : vals) {
            oids.push_back(b.oid);
            texts.push_back(b.null ? nullptr : b.text.constData());
            lengths.push_back(b.text.size());
            formats.push_back(0);
        }
        const QByteArray sql = declare + o.call.sql.toUtf8();
        ok = PQsendQueryParams(pg, sql.constData(), int(vals.size()), oids.data(), texts.data(),
                               lengths.data(), formats.data(), 0);
    } else if (!step.params.empty()) {
        std::vector<const char*> texts;
        for (const QByteArray& param : step.params)
            texts.push_back(param.constData());
        ok = PQsendQueryParams(pg, step.sql.constData(), int(texts.size()), nullptr, texts.data(),
                               nullptr, nullptr, 0);
    } else {
        const QByteArray sql =
            step.kind == Operation::Main ? declare + o.call.sql.toUtf8() : step.sql;
        ok = pipelined
                 ? PQsendQueryParams(pg, sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0)
                 : PQsendQuery(pg, sql.constData());
    }
    if (ok) {
        o.sent.push_back(step);
        if (step.kind == Operation::Commit || step.kind == Operation::Rollback) {
            o.transactionEnded = true;
            if (o.shared)
                o.shared->ended = true;
        }
        return true;
    }
    if (step.kind != Operation::Rollback && !o.failure) {
        const bool isLost = PQstatus(pg) != CONNECTION_OK;
        o.failure = fail(isLost ? err::Fail : err::ErrorsInCommand,
                         QString::fromUtf8(PQerrorMessage(pg)).simplified(),
                         isLost ? QStringLiteral("08S01") : QStringLiteral("HY000"));
        o.failureErrors = errors;
    }
    return false;
}

// Sends what the operation can send before its next results: every step up
// to one that needs them, in groups that each end in a sync.
bool ConnectionImpl::sendBatch(Operation& o) {
    if (goesAlone(o)) {
        setPipeline(false);
        Operation::Step step = o.steps.front();
        o.steps.pop_front();
        if (sendStep(o, step))
            return true;
        o.steps.clear();
        return false;
    }
    setPipeline(true);
    bool open = false; // statements since the last sync
    auto sync = [&] {
        open = false;
        if (!PQpipelineSync(pg))
            return false;
        o.sent.push_back({Operation::Sync, {}});
        return true;
    };
    bool ok = true;
    while (ok && !o.steps.empty() && !isBarrier(o.steps.front())) {
        Operation::Step step = o.steps.front();
        o.steps.pop_front();
        // A commit in a group of its own ends the transaction even when a read
        // before it failed (the server rolls back): calls sent after it in the
        // same flush do not run inside an aborted transaction.
        if (step.kind == Operation::Commit && open)
            ok = sync();
        if (!ok)
            break;
        ok = sendStep(o, step);
        open = open || ok;
        if (ok && (step.syncAfter || eachStatementAlone))
            ok = sync();
        if (eachStatementAlone)
            break;
    }
    if (open && PQstatus(pg) == CONNECTION_OK)
        ok = sync() && ok;
    // A cursor whose name is known before the results come is asked for its
    // first rows in the flush that opens it (a short list: all of them, with
    // the end of its transaction).
    if (ok && !eachStatementAlone && !o.steps.empty() && isBarrier(o.steps.front()) &&
        o.steps.front().cursor == kStreamCursor && o.asks.empty() && !o.delivered)
        ok = askRows(o, o.steps.front().cursor) && askRows(o, o.steps.front().cursor) &&
             (!o.restAtOnce || askEnd(o));
    if (!ok) {
        o.steps.clear();
        if (PQstatus(pg) != CONNECTION_OK)
            connectionGone(o);
    }
    return ok;
}

void ConnectionImpl::connectionGone(Operation& o) {
    o.cutOff = true;
    if (!o.failure && givenUp() != SessionSocket::Kept) {
        o.failure = givenUpFailure();
        o.failureErrors = errors;
    } else if (!o.failure) {
        QString message = QString::fromUtf8(PQerrorMessage(pg)).simplified();
        if (message.isEmpty())
            message = QStringLiteral("server closed the connection unexpectedly");
        o.failure = fail(err::Fail, message, QStringLiteral("08S01"));
        o.failureErrors = errors;
    }
    o.sent.clear();
    o.steps.clear();
}

// Takes in the results of what was sent, in order; without `wait` only what
// has arrived. True when every result sent for has been read.
bool ConnectionImpl::readSent(Operation& o, bool wait) {
    pendingWarnings = o.warnings;
    bool done = true;
    while (!o.sent.empty()) {
        if (PQstatus(pg) != CONNECTION_OK) {
            connectionGone(o);
            break;
        }
        if (!wait && PQisBusy(pg)) {
            done = false;
            break;
        }
        const Operation::Step step = o.sent.front();
        if (step.kind == Operation::Main && o.call.rowByRow && o.onBatch && wait && !o.failure &&
            PQsetSingleRowMode(pg)) {
            o.mainRead = true;
            o.current = step.kind;
            o.currentStep = step;
            readRowByRow(o, size_t(std::max(1, o.batchRows)),
                         o.restAtOnce ? kRowSlice : size_t(std::max(1, o.maxBatchRows)));
            o.sent.pop_front();
            continue;
        }
        PGresult* raw = nextResult(&o);
        if (step.kind == Operation::Sync) {
            const bool synced = raw && PQresultStatus(raw) == PGRES_PIPELINE_SYNC;
            if (raw)
                PQclear(raw);
            o.sent.pop_front();
            if (!synced && PQstatus(pg) != CONNECTION_OK)
                connectionGone(o);
            continue;
        }
        if (!raw) {
            o.sent.pop_front();
            continue;
        }
        o.mainRead = o.mainRead || step.kind == Operation::Main;
        o.current = step.kind;
        o.currentTimeoutMs = step.timeoutMs;
        o.currentStep = step;
        handleResult(o, adopt(raw));
    }
    if (o.failure && PQstatus(pg) != CONNECTION_OK)
        connectionGone(o); // a failure through the loss of the connection
    o.warnings = pendingWarnings;
    pendingWarnings.clear();
    return done;
}

// What an operation does once the results of a flush are in: its next flush
// (the rows of its cursors, the end of its transaction), or the end.
void ConnectionImpl::afterBatch(Operation& o) {
    if (o.replay) {
        o.steps.clear();
        return;
    }
    if (eachStatementAlone && !o.steps.empty() && !o.failure && !o.canceled)
        return; // its planned statements are not all sent yet
    if (o.cursorsMissed && !o.failure && !o.canceled) {
        // The call's transaction ended with it, and its cursors with it: it
        // runs again, read-only, keeping its transaction open for them.
        o.cursorsMissed = false;
        o.committedWithCall = false;
        o.readOnlyRerun = true;
        o.ownTransaction = true;
        o.commitAfterResult = true;
        o.transactionEnded = false;
        o.sets.clear();
        o.affected = -1;
        o.steps.push_back({Operation::Begin, "BEGIN READ ONLY"});
        o.steps.push_back({Operation::Main, {}});
        return;
    }
    if (o.failure || o.canceled) {
        if (o.shared && !o.shared->failed)
            failShared(o);
        abortOperation(o);
        return;
    }
    if (o.commitAfterResult) {
        o.commitAfterResult = false;
        o.steps.push_back({Operation::Commit, "COMMIT"});
    }
}

bool ConnectionImpl::holdsTransactionOpen(const Operation& o) const {
    if (o.shared)
        return !o.shared->ended;
    return o.ownTransaction && !o.transactionEnded && !o.aborted;
}

// Consecutive calls that would each keep a transaction open for their cursors
// share the first one's; the last one commits it.
void ConnectionImpl::shareTransactions(const std::vector<std::shared_ptr<Operation>>& ops) {
    std::shared_ptr<SharedTransaction> group;
    auto close = [&] {
        if (!group)
            return;
        for (Operation* m : group->members) {
            m->shared = group;
            m->commitAfterResult = m == group->members.back();
        }
        group.reset();
    };
    Operation* before = nullptr; // the previous operation, when it may share
    for (const auto& op : ops) {
        Operation& o = *op;
        const bool may = o.call.procedure && o.ownTransaction && o.commitAfterResult &&
                         !o.call.stream && !o.call.async && !o.onBatch && !goesAlone(o);
        // Its first flush holds nothing but its BEGIN and its call (no timeout to set).
        const bool joins = may && before && o.steps.size() == 2 &&
                           o.steps[0].kind == Operation::Begin &&
                           o.steps[1].kind == Operation::Main;
        if (joins) {
            if (!group) {
                group = std::make_shared<SharedTransaction>();
                group->members.push_back(before);
            }
            o.steps.pop_front();
            group->members.push_back(&o);
        } else
            close();
        before = may ? &o : nullptr;
    }
    close();
}

// The shared transaction is rolled back (or was not committed): every member
// without a failure of its own runs again alone once the others are done.
void ConnectionImpl::failShared(Operation& culprit) {
    SharedTransaction& t = *culprit.shared;
    t.failed = true;
    for (Operation* m : t.members)
        if (m != &culprit && !m->failure && !m->ended) {
            m->replay = true;
            m->steps.clear();
        }
}

bool ConnectionImpl::waitsForSharedCommit(const Operation& o) const {
    return o.shared && !o.failure && !o.shared->settled && !o.shared->failed;
}

void ConnectionImpl::runReplays(const std::vector<std::shared_ptr<Operation>>& ops,
                                const std::vector<size_t>& replays,
                                const std::function<void(size_t)>& end, bool runLostAgain) {
    if (givenUp() != SessionSocket::Kept) {
        for (size_t i : replays) {
            ops[i]->failure = givenUpFailure();
            ops[i]->failureErrors = errors;
            end(i);
        }
        return;
    }
    try {
        recoverIfLost(false);
    } catch (const qb::RuntimeError& e) {
        for (size_t i : replays) {
            ops[i]->failure = e;
            ops[i]->failureErrors = errors;
            end(i);
        }
        return;
    }
    Plan plan = currentPlan();
    std::vector<std::shared_ptr<Operation>> again;
    for (size_t i : replays) {
        auto a = prepare(ops[i]->call, &plan);
        a->target = ops[i]->target;
        a->command = ops[i]->command;
        again.push_back(std::move(a));
    }
    runTogether(
        again,
        [&](size_t j) {
            Operation& o = *ops[replays[j]];
            const Operation& a = *again[j];
            o.replay = false;
            o.failure = a.failure;
            o.failureErrors = a.failureErrors;
            o.warnings = a.warnings;
            o.sets = a.sets;
            o.affected = a.affected;
            o.canceled = a.canceled;
            o.cutOff = false; // ran again already, when it had to
            end(replays[j]);
        },
        runLostAgain, false);
}

void ConnectionImpl::setFailure(Operation& o, PGresult* r) {
    if (o.failure)
        return;
    if (givenUp() != SessionSocket::Kept) {
        o.failure = givenUpFailure();
        o.failureErrors = errors;
        return;
    }
    const QString state = field(r, PG_DIAG_SQLSTATE);
    QString message = field(r, PG_DIAG_MESSAGE_PRIMARY);
    if (message.isEmpty())
        message = QString::fromUtf8(PQresultErrorMessage(r)).simplified();
    if (state == QLatin1String("57014") && o.cancelSent) {
        o.canceled = true; // our own cancel request: not a failure
        return;
    }
    int32_t number;
    QString sqlState = state;
    if (state == QLatin1String("57014")) {
        number = err::Timeout;
        message = QStringLiteral("Query timeout expired");
    } else if (state.isEmpty()) {
        const bool isLost = PQstatus(pg) != CONNECTION_OK;
        number = isLost ? err::Fail : err::ErrorsInCommand;
        sqlState = isLost ? QStringLiteral("08S01") : QStringLiteral("HY000");
    } else if (state == QLatin1String("25006") && o.readOnlyRerun) {
        number = err::ErrorsInCommand;
        message = QStringLiteral("Procedure %1 was done, but the result sets it returns now "
                                 "could not be read")
                      .arg(o.call.procName);
    } else
        number = numberForSqlState(state);
    o.failure = fail(number, message, sqlState);
    o.failureErrors = errors;
}

// The steps sent ahead of a command each end a group of their own, so that
// their failure does not end it: a cancel asked for the command that meets
// one of them would leave the command itself running. It is asked again
// until the command's result comes.
bool ConnectionImpl::cancelMetAStepAhead(const Operation& o, PGresult* r) const {
    const bool ahead = o.current == Operation::Catalog || o.current == Operation::Discard ||
                       o.current == Operation::SetTimeout || o.current == Operation::Setting;
    return ahead && PQresultStatus(r) == PGRES_FATAL_ERROR && socket &&
           socket->cancelsAsked() != o.cancelsBefore &&
           qstrcmp(PQresultErrorField(r, PG_DIAG_SQLSTATE), "57014") == 0;
}

void ConnectionImpl::handleResult(Operation& o, const Result& result) {
    PGresult* r = result.get();
    const ExecStatusType status = PQresultStatus(r);
    if (cancelMetAStepAhead(o, r)) {
        o.cancelOwed = true;
        socket->sendCancel();
    }
    if (o.current == Operation::Catalog) {
        if (status == PGRES_TUPLES_OK)
            learnCatalogue(databaseKey(), r);
        return; // no part of the command, whatever its outcome
    }
    if (status == PGRES_PIPELINE_ABORTED || o.current == Operation::Discard)
        return; // skipped after a failure; a kept session's clean-up is no part of the command
    if (o.replay)
        return; // its transaction was rolled back under it
    if (o.shared && o.current == Operation::Commit) {
        if (status == PGRES_COMMAND_OK && qstrcmp(PQcmdStatus(r), "COMMIT") == 0)
            o.shared->settled = true;
        else { // none of the calls is known to be at fault: each runs again alone
            o.replay = true;
            failShared(o);
        }
        return;
    }
    if (status == PGRES_FATAL_ERROR || status == PGRES_NONFATAL_ERROR ||
        status == PGRES_BAD_RESPONSE) {
        if (o.current == Operation::SetTimeout)
            sessionTimeoutMs = -1;
        if (o.current == Operation::Setting)
            settingsHeld = false;
        if (o.current != Operation::Rollback)
            setFailure(o, r);
        return;
    }
    if (o.current == Operation::SetTimeout) {
        sessionTimeoutMs = o.currentTimeoutMs;
        return;
    }
    if (o.current == Operation::Setting) {
        if (!o.failure) // none of the settings before it failed
            settingsHeld = true;
        return;
    }
    if (o.failure || o.canceled)
        return;
    switch (o.current) {
    case Operation::Commit:
        if (qstrcmp(PQcmdStatus(r), "COMMIT") != 0) {
            o.failure = fail(err::ErrorsInCommand,
                             QStringLiteral("The transaction was rolled back because a statement "
                                            "in it failed"),
                             QStringLiteral("40000"));
            o.failureErrors = errors;
        }
        break;
    case Operation::Fetch:
        if (status == PGRES_TUPLES_OK && o.onBatch)
            deliver(o, result);
        else if (status == PGRES_TUPLES_OK)
            o.sets.push_back(ResultSet::of(result));
        break;
    case Operation::Main:
        if (status == PGRES_TUPLES_OK && o.call.procedure)
            readProcedureResult(o, result);
        else if (status == PGRES_TUPLES_OK && o.onBatch)
            deliver(o, result); // rows of a stream read as they stand
        else if (status == PGRES_TUPLES_OK) {
            if (!o.call.noRecords)
                o.sets.push_back(ResultSet::of(result));
        } else if (status == PGRES_COMMAND_OK && o.call.control &&
                   o.call.sql == QLatin1String("COMMIT") &&
                   qstrcmp(PQcmdStatus(r), "ROLLBACK") == 0) {
            // The server turns the commit of a failed transaction into its rollback.
            o.failure = fail(err::ErrorsInCommand,
                             QStringLiteral("The transaction was rolled back because a statement "
                                            "in it failed"),
                             QStringLiteral("40000"));
            o.failureErrors = errors;
        } else if (status == PGRES_COMMAND_OK) {
            const char* n = PQcmdTuples(r);
            if (n && *n)
                o.affected = (o.affected < 0 ? 0 : o.affected) + atol(n);
        } else if (status != PGRES_EMPTY_QUERY) {
            o.failure = fail(err::ErrorsInCommand,
                             QStringLiteral("The statement gave a result this layer cannot read"),
                             QStringLiteral("HY000"));
            o.failureErrors = errors;
        }
        break;
    default:
        break;
    }
}

void ConnectionImpl::readProcedureResult(Operation& o, const Result& result) {
    PGresult* r = result.get();
    learnShape(databaseKey() + '\0' + o.call.procKey.toUtf8(), r);
    const int cols = PQnfields(r);
    const int rv = findColumn(r, QStringLiteral("return_value"));
    std::vector<QByteArray> cursors;
    auto failWith = [&](const QString& text) {
        o.failure = fail(err::ErrorsInCommand, text, QStringLiteral("42P13"));
        o.failureErrors = errors;
    };
    if (rv >= 0) {
        const int row = PQntuples(r) > 0 ? 0 : -1;
        for (auto& p : o.call.outputs) {
            if (p->direction == adParamReturnValue) {
                p->value =
                    toDeclaredType(cellOf(r, row, rv), p->type == adEmpty ? adInteger : p->type);
                continue;
            }
            const int col = findColumn(r, bareParameterName(p->name));
            if (col < 0) {
                failWith(QStringLiteral("Procedure %1 has no output parameter %2")
                             .arg(o.call.procName, p->name));
                return;
            }
            p->value = toDeclaredType(cellOf(r, row, col), p->type);
        }
        const int ra = findColumn(r, QStringLiteral("rows_affected"));
        if (ra >= 0) {
            const QVariant n = cellOf(r, row, ra);
            o.affected = n.isValid() ? n.toLongLong() : -1;
        }
        for (int c = 0; c < cols && row >= 0; ++c)
            if (PQftype(r, c) == kRefcursor && !PQgetisnull(r, row, c))
                cursors.emplace_back(PQgetvalue(r, row, c));
    } else if (cols > 0 && [&] {
                   for (int c = 0; c < cols; ++c)
                       if (PQftype(r, c) != kRefcursor)
                           return false;
                   return true;
               }()) {
        for (int i = 0; i < PQntuples(r); ++i)
            for (int c = 0; c < cols; ++c)
                if (!PQgetisnull(r, i, c))
                    cursors.emplace_back(PQgetvalue(r, i, c));
    } else {
        for (auto& p : o.call.outputs) {
            if (p->direction == adParamReturnValue)
                p->value = 0;
            else {
                failWith(QStringLiteral("Procedure %1 returns no output parameters (a procedure "
                                        "with outputs declares out return_value)")
                             .arg(o.call.procName));
                return;
            }
        }
        if (!(cols == 1 && PQftype(r, 0) == kVoid) && !o.call.noRecords) {
            if (o.onBatch)
                deliver(o, result);
            else
                o.sets.push_back(ResultSet::of(result));
        }
    }
    if (o.call.noRecords || cursors.empty())
        return;
    if (o.committedWithCall) {
        o.cursorsMissed = true;
        return;
    }
    // The cursors are read before the transaction that holds them ends; a
    // stream reads its first one in batches.
    if (o.onBatch) {
        if (!o.delivered)
            if (const QByteArray q = quotedCursor(pg, cursors.front()); !q.isEmpty())
                o.steps.push_front({Operation::Fetch, {}, 0, q, 0});
        return;
    }
    for (const QByteArray& name : cursors) {
        const QByteArray q = quotedCursor(pg, name);
        if (q.isEmpty())
            continue;
        o.steps.push_back({Operation::Fetch, "FETCH ALL FROM " + q});
        if (!o.ownTransaction) // the caller's transaction goes on
            o.steps.push_back({Operation::Fetch, "CLOSE " + q});
    }
    // The transaction ends in the flush that reads its cursors (in a group of
    // its own: a failed read turns it into a rollback).
    if (o.commitAfterResult && !o.shared && !o.steps.empty()) {
        o.commitAfterResult = false;
        o.steps.push_back({Operation::Commit, "COMMIT"});
    }
}

// Reads a stream's cursor in growing batches with the next batch already
// asked for while one is read, so that the server makes rows while the
// client takes them in, as for a plain query.
void ConnectionImpl::fetchAhead(Operation& o, const QByteArray& cursor) {
    o.current = Operation::Fetch;
    o.currentStep = {Operation::Fetch, {}};
    bool more = true;
    while (more && o.asks.size() < 2 && !o.askedAll)
        more = askRows(o, cursor);
    if (more && o.restAtOnce && !eachStatementAlone && o.ownTransaction && !o.transactionEnded)
        more = askEnd(o);
    while (!o.asks.empty() && PQstatus(pg) == CONNECTION_OK) {
        const int wanted = o.asks.front();
        if (wanted == INT_MAX && more && PQsetSingleRowMode(pg)) {
            readRowByRow(o, kRowSlice, o.restSliceRows > 0 ? o.restSliceRows : kRowSlice);
            more = false; // every row asked for has been read
        } else
            while (PGresult* raw = nextResult(&o)) {
                const Result r = adopt(raw);
                const ExecStatusType status = PQresultStatus(raw);
                if (wanted == kEndAsk)
                    readEnd(o, raw);
                else if (status == PGRES_TUPLES_OK && more && !o.failure && !o.canceled) {
                    deliver(o, r);
                    if (PQntuples(raw) < wanted || o.canceled)
                        more = false;
                } else if (status == PGRES_FATAL_ERROR) {
                    setFailure(o, raw);
                    more = false;
                }
            }
        o.asks.pop_front();
        if (PGresult* sync = nextResult(&o)) // the sync point after each FETCH
            PQclear(sync);
        if (more && wanted != kEndAsk && !o.askedAll && !askRows(o, cursor))
            more = false;
    }
    if (PQstatus(pg) != CONNECTION_OK)
        connectionGone(o);
}

namespace {

// Rows taken in one by one, packed into one batch per slice: a result of
// its own per row would hold a data block of 2 KB for each.
class RowSlice {
    // Rows whose cells are reserved at once: a slice's pages are only taken
    // as its rows come, and a slice that grew by copying would fill twice
    // the memory.
    static constexpr int kMostCells = 1 << 16;

public:
    explicit RowSlice(size_t rows) : capacity_(int(std::min<size_t>(rows, INT_MAX))) {}
    bool empty() const { return !rows_ || rows_->rows == 0; }
    size_t size() const { return rows_ ? size_t(rows_->rows) : 0; }
    void add(const PGresult* row) {
        if (!rows_) {
            attrs_ = adopt(PQcopyResult(row, PG_COPYRES_ATTRS));
            if (!attrs_)
                throw std::bad_alloc();
            rows_ = std::make_shared<PackedRows>(PQnfields(row), std::min(capacity_, kMostCells));
        }
        rows_->add(row, 0);
    }
    void resize(size_t rows) { capacity_ = int(std::min<size_t>(rows, INT_MAX)); }
    std::shared_ptr<ResultSet> take() {
        auto set = ResultSet::packedOf(attrs_.get(), std::move(rows_));
        rows_.reset();
        return set;
    }

private:
    int capacity_;
    Result attrs_; // the columns, without rows
    std::shared_ptr<PackedRows> rows_;
};

} // namespace

// A stream's rows, taken in as they arrive and handed over in slices, so
// that the caller works on them while the others come: the first slice of
// firstSlice rows, the others of laterSlices.
void ConnectionImpl::readRowByRow(Operation& o, size_t firstSlice, size_t laterSlices) {
    RowSlice slice(firstSlice);
    bool handed = false;
    while (PGresult* raw = nextResult(&o)) {
        Result r = adopt(raw);
        switch (PQresultStatus(raw)) {
        case PGRES_SINGLE_TUPLE:
            if (o.canceled || o.failure) {
                stopRows(o);
                break;
            }
            try {
                slice.add(raw);
            } catch (const std::bad_alloc&) {
                o.failure =
                    fail(err::Fail, QStringLiteral("out of memory"), QStringLiteral("53200"));
                o.failureErrors = errors;
                stopRows(o);
                break;
            }
            if (slice.size() == (handed ? laterSlices : firstSlice)) {
                deliverSet(o, slice.take());
                handed = true;
                slice.resize(laterSlices);
            }
            break;
        case PGRES_TUPLES_OK: // after the last row; no row at all still gives the columns
            if (!slice.empty())
                deliverSet(o, slice.take());
            else if (!handed)
                deliver(o, r);
            break;
        case PGRES_FATAL_ERROR:
        case PGRES_NONFATAL_ERROR:
        case PGRES_BAD_RESPONSE: // the rows before it are complete: they are handed over first
            if (!slice.empty())
                deliverSet(o, slice.take());
            setFailure(o, raw);
            break;
        default:
            break;
        }
    }
}

// The caller wants no more rows: outside a transaction of the caller's the
// server is asked to stop sending them (the rest would only be read and
// dropped); in one, the rest is read so that the transaction goes on.
void ConnectionImpl::stopRows(Operation& o) {
    if (o.cancelSent || inTransaction)
        return;
    o.cancelSent = true;
    sessionSocket()->sendCancel();
}

bool ConnectionImpl::askRows(Operation& o, const QByteArray& cursor) {
    const bool all = o.restAtOnce && !eachStatementAlone && !o.asks.empty();
    const int size = all ? INT_MAX : o.nextAskRows > 0 ? o.nextAskRows : std::max(1, o.batchRows);
    const QByteArray sql =
        all ? "FETCH ALL FROM " + cursor : "FETCH " + QByteArray::number(size) + " FROM " + cursor;
    if (!PQsendQueryParams(pg, sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) ||
        !PQpipelineSync(pg))
        return false;
    o.sentAny = true;
    o.asks.push_back(size);
    o.askedAll = all;
    // In 64 bits: a batch asked for at the largest int would overflow.
    const int64_t grown = int64_t(size) * 4;
    o.nextAskRows = int(std::min<int64_t>(std::max(size, o.maxBatchRows), grown));
    return true;
}

// A short list's transaction ends right after its rows were asked for.
bool ConnectionImpl::askEnd(Operation& o) {
    const auto commit = std::find_if(o.steps.begin(), o.steps.end(), [](const auto& step) {
        return step.kind == Operation::Commit;
    });
    if (commit == o.steps.end())
        return true;
    o.steps.erase(commit);
    if (!PQsendQueryParams(pg, "COMMIT", 0, nullptr, nullptr, nullptr, nullptr, 0) ||
        !PQpipelineSync(pg))
        return false;
    o.asks.push_back(kEndAsk);
    o.transactionEnded = true;
    return true;
}

// A failure in the rows asked for before the end turns it into a rollback.
void ConnectionImpl::readEnd(Operation& o, PGresult* r) {
    const ExecStatusType status = PQresultStatus(r);
    if (status == PGRES_FATAL_ERROR)
        setFailure(o, r);
    else if (status == PGRES_COMMAND_OK && qstrcmp(PQcmdStatus(r), "COMMIT") != 0 && !o.failure &&
             !o.canceled) {
        o.failure = fail(err::ErrorsInCommand,
                         QStringLiteral("The transaction was rolled back because a statement "
                                        "in it failed"),
                         QStringLiteral("40000"));
        o.failureErrors = errors;
    }
}

// Reads and drops the results of FETCHes asked for ahead of an opening that failed.
void ConnectionImpl::dropAsks(Operation& o) {
    for (; !o.asks.empty() && pg && PQstatus(pg) == CONNECTION_OK; o.asks.pop_front()) {
        while (PGresult* r = nextResult(&o))
            PQclear(r);
        if (PGresult* sync = nextResult(&o))
            PQclear(sync);
    }
    o.asks.clear();
}

void ConnectionImpl::deliver(Operation& o, const Result& result) {
    if (o.canceled || o.failure)
        return;
    deliverSet(o, ResultSet::packedOf(result));
}

void ConnectionImpl::deliverSet(Operation& o, const std::shared_ptr<ResultSet>& set) {
    if (o.canceled || o.failure)
        return;
    o.delivered = true;
    if (!o.onBatch(set))
        o.canceled = true;
}

void ConnectionImpl::abortOperation(Operation& o) {
    if (o.aborted)
        return;
    o.aborted = true;
    o.steps.clear();
    if (PQstatus(pg) != CONNECTION_OK)
        return;
    // A commit sent has ended the transaction whatever came before it; the
    // status may already be that of a call sent after it.
    const bool open = o.shared ? !o.shared->ended : o.ownTransaction && !o.transactionEnded;
    if (open && PQtransactionStatus(pg) != PQTRANS_IDLE)
        o.steps.push_back({Operation::Rollback, "ROLLBACK"});
    else if (o.call.stream && !o.call.procedure && !o.call.rowByRow &&
             PQtransactionStatus(pg) == PQTRANS_INTRANS)
        o.steps.push_back({Operation::Rollback, QByteArray("CLOSE ") + kStreamCursor});
}

// Reads and drops what is left of an operation's flushes.
void ConnectionImpl::drain(Operation& o) {
    while (!o.sent.empty() && pg && PQstatus(pg) == CONNECTION_OK) {
        PGresult* r = nextResult(&o);
        if (r)
            PQclear(r);
        if (!r || o.sent.front().kind == Operation::Sync)
            o.sent.pop_front();
    }
    o.sent.clear();
    o.steps.clear();
    dropAsks(o);
}

void ConnectionImpl::finish(Operation& o) {
    o.ended = true;
    interrupted = interrupted || o.failure || o.canceled;
    if (o.failure)
        errors = o.failureErrors;
    else if (!o.warnings.isEmpty())
        errors = o.warnings;
    if (o.target) {
        o.target->pending = false;
        if (!o.failure && !o.canceled && !o.sets.empty()) {
            std::deque<std::shared_ptr<ResultSet>> rest(o.sets.begin() + 1, o.sets.end());
            o.target->load(o.sets.front(), std::move(rest), o.affected);
        } else
            o.target->reset();
    }
    if (o.command) {
        o.command->recordsAffected = o.affected;
        o.command->canceled = o.canceled && !o.failure;
    }
}

// Never leaves a transaction of the layer's own behind (a late cancel can
// hit its rollback).
void ConnectionImpl::settle() {
    setPipeline(false);
    if (pg && PQstatus(pg) == CONNECTION_OK && !inTransaction &&
        PQpipelineStatus(pg) == PQ_PIPELINE_OFF && PQtransactionStatus(pg) != PQTRANS_IDLE) {
        execHousekeeping("ROLLBACK");
        forgetSessionState();
    }
}

bool ConnectionImpl::endedWhileIdle() {
    if (!pg)
        return false;
    if (!serverEnded && PQstatus(pg) == CONNECTION_OK) {
        serverEnded = serverEndedSession(pg);
        installNoticeReceiver(pg, this);
    }
    return lost();
}

void ConnectionImpl::recoverIfLost(bool callerTransaction) {
    if (!endedWhileIdle())
        return;
    if (callerTransaction)
        throw fail(err::Fail,
                   QStringLiteral("The connection to the server was lost: the transaction was "
                                  "rolled back"),
                   QStringLiteral("08S01"));
    forgetSocket(); // the new session's opening is watched afresh
    PGconn* fresh = connectNew();
    for (auto* watcher : {&notifier, &writable}) // they watched the old socket
        if (*watcher) {
            (*watcher)->setEnabled(false);
            watcher->reset();
        }
    PQfinish(pg);
    pg = fresh;
    serverEnded = false;
    pendingWarnings.clear();
}

// A failure through a lost connection says that the command was not done.
void ConnectionImpl::describeLoss(Operation& o) {
    if (!o.failure || !(lost() || o.cutOff) || givenUp() != SessionSocket::Kept)
        return;
    const qb::RuntimeError old = *o.failure;
    const QString text =
        QStringLiteral("The connection to the server was lost: the command was not done (%1)")
            .arg(old.description());
    o.failure = qb::RuntimeError(err::Fail, text, old.source());
    for (Error& e : o.failureErrors)
        if (e.number == old.number() && e.description == old.description()) {
            e.number = err::Fail;
            e.description = text;
        }
    errors = o.failureErrors;
}

bool ConnectionImpl::runAgain(Operation& o) {
    if (o.call.endsBatch) { // the transaction it was to commit went with the connection
        describeLoss(o);
        if (!o.failure) {
            o.failure = fail(err::Fail,
                             QStringLiteral("The connection to the server was lost: the "
                                            "transaction was rolled back"),
                             QStringLiteral("08S01"));
            o.failureErrors = errors;
        }
        errors = o.failureErrors;
        return false;
    }
    const bool callerTransaction = inTransaction && !o.call.control;
    if (o.sentAny) {
        describeLoss(o);
        if (callerTransaction || o.call.control || o.delivered)
            return false;
    }
    try {
        recoverIfLost(callerTransaction);
    } catch (const qb::RuntimeError& e) {
        if (!o.failure) {
            o.failure = e;
            o.failureErrors = errors;
        }
        errors = o.failureErrors;
        return false;
    }
    // Nothing was sent: it runs as it would have. Something was: it runs in
    // read-only transactions, where a read gives its rows and a write is
    // refused by the server, and so never done twice.
    const bool readOnly = o.sentAny;
    if (readOnly)
        execHousekeeping("SET default_transaction_read_only = on");
    auto again = prepare(o.call);
    again->target = o.target;
    again->command = o.command;
    again->onBatch = o.onBatch;
    again->batchRows = o.batchRows;
    again->maxBatchRows = o.maxBatchRows;
    again->restAtOnce = o.restAtOnce;
    runTogether({again}, {}, false);
    if (readOnly && PQstatus(pg) == CONNECTION_OK)
        execHousekeeping("SET default_transaction_read_only = off");
    o.sets = again->sets;
    o.delivered = again->delivered;
    o.canceled = again->canceled;
    if (!again->failure) {
        o.failure.reset();
        o.affected = again->affected;
        return true;
    }
    const bool refusedWrite = readOnly && !again->failureErrors.isEmpty() &&
                              again->failureErrors.last().sqlState == QLatin1String("25006");
    if (!refusedWrite || !o.failure) {
        o.failure = again->failure;
        o.failureErrors = again->failureErrors;
    }
    errors = o.failureErrors;
    return false;
}

void ConnectionImpl::runTogether(const std::vector<std::shared_ptr<Operation>>& ops,
                                 const std::function<void(size_t)>& onDone, bool runLostAgain,
                                 bool share, bool leaveRows) {
    if (socket)
        socket->awaitCancels(kCancelWaitMs);
    if (share && !eachStatementAlone)
        shareTransactions(ops);
    size_t next = 0;           // the first operation not started
    std::vector<size_t> going; // started and not ended, in the order sent
    std::vector<size_t> replays;
    auto end = [&](size_t i) {
        Operation& o = *ops[i];
        const bool gaveUp = givenUp() != SessionSocket::Kept;
        if (o.cutOff && gaveUp && !o.failure) { // not sent before the socket was given up
            o.failure = givenUpFailure();
            o.failureErrors = errors;
        }
        finish(o);
        if (o.cutOff && runLostAgain && !gaveUp)
            runAgain(o); // its new run fills the same recordset
        if (onDone)
            onDone(i);
    };
    auto ended = [](const Operation& o) { return o.steps.empty() && o.sent.empty(); };
    auto leftWithRows = [&](const Operation& o) {
        return leaveRows && o.mainRead && o.sent.empty() && !o.steps.empty() && !o.ownTransaction &&
               !o.shared && !o.failure && !o.canceled &&
               std::all_of(o.steps.begin(), o.steps.end(), [](const Operation::Step& s) {
                   return s.kind == Operation::Fetch && s.cursor.isEmpty();
               });
    };
    try {
        while (next < ops.size() || !going.empty()) {
            if (lost()) {
                // Whatever was under way or not yet sent is cut off; each
                // then runs again on a new connection, as far as it may.
                for (size_t i : going)
                    connectionGone(*ops[i]);
                for (; next < ops.size(); ++next) {
                    ops[next]->cutOff = true;
                    going.push_back(next);
                }
                for (size_t i : going)
                    end(i);
                going.clear();
                break;
            }
            for (size_t i : going)
                if (ops[i]->sent.empty() && !ops[i]->steps.empty() &&
                    !isBarrier(ops[i]->steps.front()))
                    sendBatch(*ops[i]);
            // Others join the flush unless one keeps its transaction open
            // for a later flush: they would run inside it.
            while (next < ops.size()) {
                bool held = false;
                for (size_t i : going) {
                    const bool sharing = ops[i]->shared && ops[i]->shared == ops[next]->shared;
                    held =
                        held || (!sharing && holdsTransactionOpen(*ops[i])) || goesAlone(*ops[i]);
                }
                held = held || (eachStatementAlone && !going.empty());
                // The caller's COMMIT goes with the last flush of the calls before it.
                if (ops[next]->call.endsBatch)
                    for (size_t i : going)
                        held = held || !ops[i]->steps.empty() ||
                               (!ops[i]->mainRead && mayOpenCursors(ops[i]->call));
                if (held || (goesAlone(*ops[next]) && !going.empty()))
                    break;
                going.push_back(next);
                sendBatch(*ops[next++]);
            }
            for (size_t k = 0; k < going.size();) {
                Operation& o = *ops[going[k]];
                readSent(o, true);
                if (o.failure || o.canceled)
                    dropAsks(o);
                afterBatch(o);
                while (!o.steps.empty() && isBarrier(o.steps.front()) && o.sent.empty()) {
                    const QByteArray cursor = o.steps.front().cursor;
                    o.steps.pop_front();
                    pendingWarnings = o.warnings;
                    fetchAhead(o, cursor);
                    o.warnings = pendingWarnings;
                    pendingWarnings.clear();
                    afterBatch(o);
                }
                if (lost() && (o.cutOff || !ended(o)))
                    break; // every operation under way goes the same way
                if (leftWithRows(o)) {
                    going.erase(going.begin() + long(k));
                    continue;
                }
                if (ended(o) && !waitsForSharedCommit(o)) {
                    const size_t i = going[k];
                    going.erase(going.begin() + long(k));
                    if (o.replay)
                        replays.push_back(i);
                    else
                        end(i);
                } else
                    ++k;
            }
        }
        if (!replays.empty())
            runReplays(ops, replays, end, runLostAgain);
    } catch (...) {
        for (size_t i : going)
            drain(*ops[i]);
        interrupted = true;
        settle();
        throw;
    }
    settle();
}

void ConnectionImpl::runBlocking(std::shared_ptr<Operation> o) {
    runTogether({o}, {});
    if (o->failure)
        throw *o->failure;
}

void ConnectionImpl::runEach(const QStringList& texts, int timeout, const EachResult& onResult) {
    requireIdle();
    recoverIfLost(inTransaction && !beginPending);
    Plan plan = currentPlan();
    std::vector<std::shared_ptr<Operation>> ops;
    for (const QString& text : texts) {
        Call call;
        call.sql = text;
        call.simple = true;
        call.timeout = timeout;
        auto o = prepare(std::move(call), &plan);
        o->target = std::make_shared<RecordsetImpl>();
        ops.push_back(std::move(o));
    }
    pipelining = true;
    try {
        runTogether(ops, [&](size_t i) {
            const Operation& o = *ops[i];
            onResult(int(i),
                     o.failure || !o.target->data ? std::make_shared<ResultSet>() : o.target->data,
                     o.failure ? std::make_exception_ptr(*o.failure) : nullptr);
        });
    } catch (...) {
        pipelining = false;
        throw;
    }
    pipelining = false;
}

void ConnectionImpl::startAsync(std::shared_ptr<Operation> o) {
    if (socket)
        socket->awaitCancels(kCancelWaitMs);
    pendingWarnings.clear();
    op = o;
    if (!notifier)
        notifier = pumpOn(QSocketNotifier::Read);
    notifier->setEnabled(true);
    lastHeard = std::chrono::steady_clock::now();
    if (const int limit = waitLimitMs(o.get()); limit >= 0) {
        if (!asyncClock) {
            asyncClock = std::make_unique<QTimer>();
            asyncClock->setSingleShot(true);
            std::weak_ptr<ConnectionImpl> self = weak_from_this();
            QObject::connect(asyncClock.get(), &QTimer::timeout, [self] {
                if (auto s = self.lock())
                    s->checkAsyncClock();
            });
        }
        asyncClock->start(limit);
    }
    advanceAsync();
    if (!op && o->failure) // could not even start
        throw *o->failure;
}

namespace {
long long msSince(std::chrono::steady_clock::time_point then) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 then)
        .count();
}
} // namespace

std::unique_ptr<QSocketNotifier> ConnectionImpl::pumpOn(QSocketNotifier::Type type) {
    auto watcher = std::make_unique<QSocketNotifier>(PQsocket(pg), type);
    std::weak_ptr<ConnectionImpl> self = weak_from_this();
    QObject::connect(watcher.get(), &QSocketNotifier::activated, [self] {
        if (auto s = self.lock())
            s->pump();
    });
    return watcher;
}

// Sends what libpq still holds; what the socket cannot take yet is sent
// when it can.
void ConnectionImpl::flushAsync() {
    const bool unsent = PQflush(pg) > 0;
    if (unsent && !writable)
        writable = pumpOn(QSocketNotifier::Write);
    if (writable)
        writable->setEnabled(unsent);
}

// Bytes waiting, or room for those still to send, renew the asynchronous
// operation's clock; a silence past its limit gives the socket up (the
// operation then ends with the timeout).
void ConnectionImpl::noteAsyncSilence(const Operation& o) {
    const bool unsent = writable && writable->isEnabled();
    pollfd p{PQsocket(pg), short(POLLIN | (unsent ? POLLOUT : 0)), 0};
    if (::poll(&p, 1, 0) > 0) {
        lastHeard = std::chrono::steady_clock::now();
        return;
    }
    const int limit = waitLimitMs(&o);
    if (limit >= 0 && msSince(lastHeard) >= limit)
        sessionSocket()->giveUp(SessionSocket::TimedOut);
}

void ConnectionImpl::checkAsyncClock() {
    auto o = op;
    const int limit = o ? waitLimitMs(o.get()) : -1;
    if (limit < 0 || !pg)
        return;
    if (msSince(lastHeard) >= limit)
        pump();
    if (op == o && asyncClock) // still waiting
        asyncClock->start(int(std::max(0LL, limit - msSince(lastHeard))));
}

// Sends the asynchronous operation's next flush, or ends it, as far as its
// results have come.
void ConnectionImpl::advanceAsync() {
    auto o = op;
    while (o && op == o) {
        if (!o->sent.empty()) {
            if (!readSent(*o, false))
                return; // the notifier calls again when more has come
            afterBatch(*o);
            continue;
        }
        if (o->steps.empty() || lost()) {
            completeAsync();
            return;
        }
        if (!sendBatch(*o) && o->sent.empty())
            afterBatch(*o);
        else if (pg && PQstatus(pg) == CONNECTION_OK)
            flushAsync();
    }
}

void ConnectionImpl::completeAsync() {
    auto o = op;
    op.reset();
    if (notifier)
        notifier->setEnabled(false);
    if (writable)
        writable->setEnabled(false);
    if (asyncClock)
        asyncClock->stop();
    settle();
    finish(*o);
    describeLoss(*o);
    if (o->command)
        o->command->asyncError = o->failure;
    if (o->onDone)
        o->onDone();
}

void ConnectionImpl::pump() {
    auto o = op;
    if (!o || pumping)
        return;
    pumping = true;
    noteAsyncSilence(*o);
    if (writable && writable->isEnabled())
        flushAsync();
    if (!PQconsumeInput(pg) && PQstatus(pg) != CONNECTION_OK) {
        // the socket is gone; results below say why
        if (notifier)
            notifier->setEnabled(false);
        if (writable)
            writable->setEnabled(false);
    }
    advanceAsync();
    pumping = false;
}

void ConnectionImpl::cancel() {
    auto o = op;
    if (!o)
        return;
    o->canceled = true;
    if (!o->cancelSent && pg) {
        o->cancelSent = true;
        sessionSocket()->sendCancel();
    }
}

void ConnectionImpl::closeNow() {
    // A session that failed or was interrupted is not handed to the next open,
    // nor one that a cancel request sent for it may still reach.
    const bool reusable = !op && errors.isEmpty() && !interrupted && !serverEnded &&
                          (!socket || socket->awaitCancels(kCancelWaitMs));
    if (auto o = op) {
        o->canceled = true;
        o->steps.clear();
        op.reset();
        if (o->target) {
            o->target->pending = false;
            o->target->reset();
        }
        if (o->command)
            o->command->canceled = true;
    }
    for (auto* watcher : {&notifier, &writable})
        if (*watcher) {
            (*watcher)->setEnabled(false);
            if (pumping)
                watcher->release()->deleteLater();
            else
                watcher->reset();
        }
    if (asyncClock) {
        asyncClock->stop();
        if (pumping)
            asyncClock.release()->deleteLater();
        else
            asyncClock.reset();
    }
    forgetSocket();
    if (pg) {
        if (reusable)
            poolSession(sessionKey(), pg, used || needsDiscard);
        else
            PQfinish(pg);
        pg = nullptr;
    }
    inTransaction = false;
    beginPending = false;
    interrupted = false;
    used = false;
    needsDiscard = false;
    serverEnded = false;
    forgetSessionState();
}

} // namespace ado::detail

namespace ado {

QList<Error> LastFailureErrors() {
    return detail::lastFailureErrors();
}

void SetEachStatementAlone(bool alone) {
    detail::eachStatementAlone = alone;
}

} // namespace ado

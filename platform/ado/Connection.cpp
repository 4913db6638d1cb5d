/*
 * Public face of a database session: a Connection is a handle on a shared ConnectionImpl, and its
 * methods check state, build calls and hand them to the engine, which runs them over libpq.
 * Opening turns a connection string into libpq key/value pairs once and keeps them, so that a twin
 * can open later without the string. The second half takes a matching session from the pool or
 * connects a new one, polling so that a timeout or a cancel token can end the wait. Transactions
 * are flags here first: BEGIN travels with the next statement, and commit and rollback clear the
 * flags before they talk to the server.
 */
#include "Calls.h"
#include "Impl.h"
#include "SessionPool.h"
#include "ado/Encryption.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <cerrno>
#include <chrono>
#include <memory>
#include <mutex>
#include <openssl/crypto.h>
#include <poll.h>

namespace ado {

using namespace detail;

Connection::Connection() : d(std::make_shared<ConnectionImpl>()) {}
// Wraps an existing ConnectionImpl, so this handle shares its session, settings and error list
// with the other holders.
Connection::Connection(std::shared_ptr<ConnectionImpl> impl) : d(std::move(impl)) {}

void Connection::setConnectionString(const QString& text) {
    d->connectionString = text;
}
QString Connection::connectionString() const {
    return d->connectionString;
}
void Connection::setProvider(const QString& provider) {
    d->provider = provider;
}
QString Connection::provider() const {
    return d->provider;
}
void Connection::setConnectionTimeout(int seconds) {
    // A negative value becomes 0, which connectLimitMs later reads as no limit.
    d->connectionTimeout = std::max(0, seconds);
}
int Connection::connectionTimeout() const {
    return d->connectionTimeout;
}
void Connection::setCommandTimeout(int seconds) {
    // 0 means no limit. With 30, prepare sets statement_timeout to 30000 ms, and waitLimitMs lets
    // the client wait 32000 ms of silence, so that the server's own timeout normally comes first.
    d->commandTimeout = std::max(0, seconds);
}
int Connection::commandTimeout() const {
    return d->commandTimeout;
}

// Records a setting for the session; nothing is sent here. The next prepared call that is not
// transaction control sends the settings ahead of its own statement.
void Connection::setSessionSetting(const QString& name, const QString& value) {
    static const QRegularExpression settingName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.]*$"));
    if (!settingName.match(name).hasMatch())
        throwLayer(err::InvalidArgument,
                   QStringLiteral("\"%1\" is not the name of a setting.").arg(name));
    // Names are compared in lower case, so setting "App.User" after "app.user" replaces the value
    // and keeps its place in the list.
    const QByteArray key = name.toLower().toUtf8();
    const QByteArray bound = value.toUtf8();
    auto& settings = d->settings;
    const auto same = std::find_if(settings.begin(), settings.end(),
                                   [&](const auto& setting) { return setting.first == key; });
    if (same != settings.end())
        same->second = bound;
    else
        settings.emplace_back(key, bound);
    // Makes currentPlan ask for the settings again. All of them are resent, not just the changed
    // one.
    d->settingsHeld = false;
}

namespace {
// Sorts a connect failure by the words of libpq's message, as a failed connect leaves no result
// with an SQLSTATE to read. The first match wins, and an unknown text falls through to 08001. The
// match relies on English wording.
void describeConnectFailure(const QString& message, int32_t* number, QString* sqlState) {
    const QString m = message.toLower();
    if (m.contains("password authentication failed") || m.contains("no password supplied") ||
        m.contains("authentication failed")) {
        *number = err::AuthFailed;
        *sqlState = QStringLiteral("28P01");
    } else if (m.contains("timeout expired")) {
        *number = err::Fail;
        *sqlState = QStringLiteral("HYT00");
    } else if (m.contains("does not exist")) {
        *number = err::Fail;
        *sqlState = QStringLiteral("3D000");
    } else {
        *number = err::Fail;
        *sqlState = QStringLiteral("08001");
    }
}
} // namespace

// Opens the session. The three steps keep their order: refuse a busy or open object, check the
// whole string, and only then replace the kept key/value pairs, so that a malformed string or
// unknown provider leaves the earlier pairs as they were.
void Connection::open(const QString& connectionString, const QString& userId,
                      const QString& password) {
    if (d->op)
        throwLayer(err::StillExecuting,
                   QStringLiteral("Operation cannot be performed while executing asynchronously."));
    if (d->pg)
        throwLayer(err::ObjectOpen,
                   QStringLiteral("Operation is not allowed when the object is open."));
    d->pendingWarnings.clear();
    // Only an object with no string of its own but with kept pairs takes this way. An ordinary
    // reopen has its string and parses it again.
    if (connectionString.isEmpty() && d->connectionString.isEmpty() && !d->connectKeys.empty()) {
        openWithKeptSettings(); // a twin
        return;
    }
    if (!connectionString.isEmpty())
        d->connectionString = connectionString;
    ConnectionString cs;
    Encryption encryption;
    try {
        cs = ConnectionString::parse(d->connectionString);
        encryption = Encryption::of(cs);
    } catch (const qb::RuntimeError& e) {
        // The parser throws a bare error; passing it through fail also records it in the
        // connection's error list. The false names the data layer as its source instead of the
        // server.
        throw d->fail(e.number(), e.description(), QStringLiteral("08001"), false);
    }
    const QString provider = cs.provider.isEmpty() ? d->provider : cs.provider;
    if (!ConnectionString::isSupportedProvider(provider)) {
        d->errors.clear(); // the provider never ran, so it reported nothing
        throwLayer(err::ProviderNotFound,
                   QStringLiteral("Provider cannot be found. It may not be properly installed."));
    }
    if (cs.host.isEmpty())
        throw d->fail(err::Fail,
                      QStringLiteral("The connection string names no server (Data Source)"),
                      QStringLiteral("08001"));
    // Arguments win over the string's user and password; an empty argument counts as not given.
    const QString user = userId.isEmpty() ? cs.userId : userId;
    const QString pass = password.isEmpty() ? cs.password : password;
    // A timeout in the string wins, even 0; a negative one stands for none given and yields to the
    // property.
    const int timeout = cs.connectTimeout >= 0 ? cs.connectTimeout : d->connectionTimeout;

    d->connectKeys.clear();
    d->connectValues.clear();
    // Empty values are left out, so that libpq applies its own default for that key. Keys and
    // values must stay parallel, as sessionKey and openSession walk them by one index.
    auto add = [&](const char* k, const QString& v) {
        if (!v.isEmpty()) {
            d->connectKeys.emplace_back(k);
            d->connectValues.push_back(v.toUtf8());
        }
    };
    add("host", cs.host);
    if (cs.port > 0)
        add("port", QString::number(cs.port));
    add("dbname", cs.initialCatalog);
    add("user", user);
    add("password", pass);
    add("connect_timeout", QString::number(timeout));
    add("application_name", QStringLiteral("QuellborneAdmin"));
    add("client_encoding", QStringLiteral("UTF8"));
    add("gssencmode", QStringLiteral("disable"));
    add("sslmode", encryption.sslMode);
    add("sslrootcert", encryption.sslRootCert);
    // Fixes the text form in which results arrive, whatever the server's or role's defaults are.
    // As startup options they are also what DISCARD ALL resets a pooled session to.
    add("options", QStringLiteral("-c statement_timeout=0 -c DateStyle=ISO,MDY "
                                  "-c extra_float_digits=3 -c IntervalStyle=postgres"));
    openWithKeptSettings();
}

// Shared end of both ways into open. connectNew throws before pg is assigned, so a failed open
// leaves the object closed.
void Connection::openWithKeptSettings() {
    d->pg = d->connectNew();
    // Asked of the session itself, because the string may have named no database.
    d->catalog = QString::fromUtf8(PQdb(d->pg));
    d->inTransaction = false;
    d->beginPending = false;
}

// Gives a second, closed connection with the same way in. Unlike a copied handle it has its own
// ConnectionImpl, so its session, transaction and errors are separate. The kept pairs include the
// credentials given to open, which the string may lack.
Connection Connection::twin() const {
    Connection copy;
    copy.d->provider = d->provider;
    copy.d->connectionTimeout = d->connectionTimeout;
    copy.d->commandTimeout = d->commandTimeout;
    copy.d->settings = d->settings;
    copy.d->connectKeys = d->connectKeys;
    copy.d->connectValues = d->connectValues;
    // A connection never opened opens its twin with the string it was given.
    if (d->connectKeys.empty())
        copy.d->connectionString = d->connectionString;
    return copy;
}

// While the session is still opening this gives the opening up; once it is open, a cancel request
// goes out on a sender thread, so the caller does not wait for the server. After the socket is
// forgotten it does nothing.
void CancelToken::send() const {
    if (d && d->socket)
        d->socket->sendCancel();
}

// Harder than send: the socket is shut down and the waiting side woken, so the running command
// ends with a lost session, even if the server no longer answers.
void CancelToken::abandon() const {
    if (d && d->socket)
        d->socket->giveUp(SessionSocket::Abandoned);
}

// The token holds the socket of this moment. sessionSocket makes one if there is none, so a token
// taken before open can stop the opening. After a close or a reconnect the old token no longer
// reaches the new session.
CancelToken Connection::cancelToken() const {
    CancelToken token;
    token.d = std::make_shared<CancelTarget>(CancelTarget{d->sessionSocket()});
    return token;
}

// Reads through a cursor in batches that grow fourfold up to the maximum: with 100 and 1000 the
// server is asked for 100, 400, 1000, 1000 rows and so on.
bool Connection::stream(const QString& text, const QVariantList& values,
                        const std::function<bool(const Rows&)>& onBatch, int firstBatchRows,
                        int maxBatchRows) {
    return stream(text, values, onBatch, firstBatchRows, maxBatchRows, false, false);
}

// Hands over the first rows early and the rest in slices of 1000: 2500 rows with a first batch of
// 50 come as 50, 1000, 1000 and 450. The 0 is no limit of its own; the common method raises it to
// the first batch size.
bool Connection::streamShortList(const QString& text, const QVariantList& values,
                                 const std::function<bool(const Rows&)>& onBatch,
                                 int firstBatchRows) {
    return stream(text, values, onBatch, firstBatchRows, 0, true, true);
}

// Runs the plain statement without a cursor and hands its rows over as they arrive, the later
// slices holding sliceRows each.
bool Connection::streamWhole(const QString& text, const QVariantList& values,
                             const std::function<bool(const Rows&)>& onBatch, int firstBatchRows,
                             int sliceRows) {
    return stream(text, values, onBatch, firstBatchRows, sliceRows, false, true);
}

// Common end of the streaming methods. Returns false when onBatch asked to stop by returning
// false; a failure is thrown by runBlocking instead.
bool Connection::stream(const QString& text, const QVariantList& values,
                        const std::function<bool(const Rows&)>& onBatch, int firstBatchRows,
                        int maxBatchRows, bool restAtOnce, bool rowByRow) {
    d->requireIdle();
    Call call = textCall(*d, text, values, adOptionUnspecified);
    call.timeout = d->commandTimeout;
    call.stream = true;
    call.rowByRow = rowByRow && !call.procedure; // a procedure's rows come through its cursor
    auto o = d->prepare(std::move(call));
    o->batchRows = std::max(1, firstBatchRows);
    // Never below the first batch, so batches do not shrink.
    o->maxBatchRows = std::max(o->batchRows, maxBatchRows);
    o->restAtOnce = restAtOnce;
    // Captures the caller's function by reference, which holds because runBlocking does not return
    // before the last batch was handed over.
    o->onBatch = [&](const std::shared_ptr<ResultSet>& batch) { return onBatch(Rows(batch)); };
    d->runBlocking(o);
    return !o->canceled;
}

// Runs the texts together, sharing round trips where it can, and reports each by its index in the
// list. A failure comes as an exception pointer beside an empty set, not as a throw. The callback
// must not run commands on this connection: requireIdle refuses them until the whole list is done.
void Connection::executeEach(
    const QStringList& texts,
    const std::function<void(int, const Rows&, std::exception_ptr)>& onResult) {
    d->runEach(texts, d->commandTimeout,
               [&](int index, std::shared_ptr<ResultSet> set, std::exception_ptr failure) {
                   onResult(index, Rows(std::move(set)), failure);
               });
}

namespace detail {

// Names the pool entry a session belongs to: sessions are interchangeable only when every other
// pair is equal, credentials included. The zero bytes keep neighbouring names and values from
// running together.
QByteArray ConnectionImpl::sessionKey() const {
    QByteArray key;
    for (size_t i = 0; i < connectKeys.size(); ++i)
        if (connectKeys[i] != "connect_timeout") // an open session has no use for it
            key += connectKeys[i] + '\0' + connectValues[i] + '\0';
    return key;
}

namespace {
// The connect_timeout given to libpq, which its polled connect leaves to the
// caller: none for 0, and at least 2 seconds as libpq counts it.
int connectLimitMs(const std::vector<QByteArray>& keys, const std::vector<QByteArray>& values) {
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == "connect_timeout") {
            const int seconds = values[i].toInt();
            // "0" gives -1, poll's endless wait; "1" gives 2000 ms and "15" gives 15000 ms.
            return seconds <= 0 ? -1 : std::max(seconds, 2) * 1000;
        }
    return -1;
}

using Opening = std::unique_ptr<PGconn, decltype(&PQfinish)>;

// libpq sets OpenSSL up at its first encrypted session, and OpenSSL tears
// itself down at exit by default. A pool's worker that used it can still be
// ending then (the pool lets it go before its thread-local clean-up runs),
// and its per-thread state would be lost or freed under it: OpenSSL ends
// with the process instead.
void keepTlsLibraryToTheEnd() {
    static std::once_flag once;
    // Must come before libpq's first use of OpenSSL, since the exit handler is settled by the
    // first initialisation.
    std::call_once(once, [] { OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr); });
}
} // namespace

// Delivers a ready session, pooled or fresh, or throws with nothing left open. The caller stores
// the pointer and owns it.
PGconn* ConnectionImpl::connectNew() {
    keepTlsLibraryToTheEnd();
    // A token taken before the open has already made the socket; it must be kept, or that token
    // would watch nothing.
    if (!socket)
        socket = std::make_shared<SessionSocket>();
    try {
        PGconn* opened = openSession(*socket);
        // Sends never block: a send to a silent server is waited for on the
        // command's clock, as its results are.
        PQsetnonblocking(opened, 1);
        // Also needed for a pooled session, whose warnings must go to this connection and not to
        // its former holder.
        installNoticeReceiver(opened, this);
        // closeNow uses this to tell the pool whether the session needs a clean-up.
        used = false;
        return opened;
    } catch (...) {
        forgetSocket(); // the next open starts afresh
        throw;
    }
}

// Tries the pool first, then connects. The watch is checked before, during and at the end, because
// another thread may give the opening up at any point.
PGconn* ConnectionImpl::openSession(SessionSocket& watch) {
    if (watch.reason() != SessionSocket::Kept)
        throw openingGivenUp();
    bool dirty = false;
    if (PGconn* pooled = takePooledSession(sessionKey(), &dirty)) {
        // attach refuses when the opening was given up meanwhile. The pooled session is a plain
        // pointer here, so it is closed by hand before the throw.
        if (!watch.attach(PQsocket(pooled), cancelOf(pooled))) {
            PQfinish(pooled);
            throw openingGivenUp();
        }
        needsDiscard = dirty;  // the clean-up goes with the first statement
        forgetSessionState(0); // as the session opened, or as DISCARD ALL leaves it
        return pooled;
    }
    // The arrays only borrow the kept byte arrays' memory, and libpq finds their end by the
    // closing null pointers.
    std::vector<const char*> k, v;
    for (size_t i = 0; i < connectKeys.size(); ++i) {
        k.push_back(connectKeys[i].constData());
        v.push_back(connectValues[i].constData());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);
    // The 0 tells libpq to take dbname literally, not to expand it as a connection string. The
    // owner closes the half-open connection on each throw below; release hands it to the caller at
    // the end.
    Opening fresh(PQconnectStartParams(k.data(), v.data(), 0), PQfinish);
    if (!fresh)
        throw fail(err::Fail, QStringLiteral("Out of memory"), QStringLiteral("HY001"));
    awaitConnected(fresh.get(), watch);
    if (!watch.attach(PQsocket(fresh.get()), cancelOf(fresh.get())))
        throw openingGivenUp();
    needsDiscard = false;
    forgetSessionState(0);
    return fresh.release();
}

// libpq's connect polled until it ends, its timeout passes or the opening
// is given up (a cancel token wakes the wait); throws the failure.
void ConnectionImpl::awaitConnected(PGconn* opening, SessionSocket& watch) {
    const int limit = connectLimitMs(connectKeys, connectValues);
    const auto started = std::chrono::steady_clock::now();
    // libpq wants the first wait to be for writing, as if PQconnectPoll had just asked for it.
    PostgresPollingStatusType state =
        PQstatus(opening) == CONNECTION_BAD ? PGRES_POLLING_FAILED : PGRES_POLLING_WRITING;
    while (state != PGRES_POLLING_OK && state != PGRES_POLLING_FAILED) {
        int wait = -1;
        // The limit covers the whole connect, not each wait: with 2000 ms allowed and 1500 spent,
        // the next poll gets 500.
        if (limit >= 0) {
            const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now() - started)
                                   .count();
            if (spent >= limit)
                throw fail(err::Fail,
                           QStringLiteral("connection to server at \"%1\", port %2 failed: "
                                          "timeout expired")
                               .arg(QString::fromUtf8(PQhost(opening)),
                                    QString::fromUtf8(PQport(opening))),
                           QStringLiteral("HYT00"));
            wait = int(limit - spent);
        }
        // Built anew each round, because libpq may change sockets while it tries several
        // addresses. The second entry is the descriptor that giveUp writes to.
        pollfd fds[2] = {
            {PQsocket(opening), short(state == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0},
            {watch.wakeFd(), POLLIN, 0}};
        const int n = ::poll(fds, 2, wait);
        if (watch.reason() != SessionSocket::Kept)
            throw openingGivenUp();
        if (n < 0 && errno != EINTR)
            break; // libpq's message says why
        // Also taken on an error or hang-up, so that libpq itself notices and words the failure.
        // An interrupted or timed-out poll just goes round again, where the clock is checked.
        if (n > 0 && fds[0].revents)
            state = PQconnectPoll(opening);
    }
    if (state == PGRES_POLLING_OK && PQstatus(opening) == CONNECTION_OK)
        return;
    QString message = QString::fromUtf8(PQerrorMessage(opening)).simplified();
    if (message.isEmpty())
        message = QStringLiteral("could not connect to server");
    int32_t number;
    QString sqlState;
    describeConnectFailure(message, &number, &sqlState);
    throw fail(number, message, sqlState);
}

qb::RuntimeError ConnectionImpl::openingGivenUp() {
    return fail(err::Fail,
                QStringLiteral("The connection to the server was given up while it was opened"),
                QStringLiteral("08001"));
}

} // namespace detail

// closeNow hands the session to the pool when it ended in good order and closes it otherwise; a
// command still running is marked canceled.
void Connection::close() {
    d->closeNow();
}

// Not a plain getter: pump takes in what has arrived and may finish the running operation, so op
// is read after it. Asking again and again therefore moves an asynchronous command forward.
ObjectStateEnum Connection::state() const {
    if (!d->pg)
        return adStateClosed;
    d->pump();
    return d->op ? ObjectStateEnum(adStateOpen | adStateExecuting) : adStateOpen;
}

bool Connection::isOpen() const {
    return d->pg != nullptr;
}
QString Connection::catalog() const {
    return d->catalog;
}

// Runs one text and waits. The engine fills the target recordset when the operation finishes; on
// failure runBlocking throws, and recordsAffected stays untouched.
Recordset Connection::execute(const QString& text, const QVariantList& values,
                              long* recordsAffected, int options) {
    d->requireIdle();
    Call call = textCall(*d, text, values, options);
    call.timeout = d->commandTimeout;
    auto o = d->prepare(std::move(call));
    o->target = std::make_shared<RecordsetImpl>();
    o->target->connection = d;
    d->runBlocking(o);
    if (recordsAffected)
        *recordsAffected = o->affected;
    return Recordset(o->target);
}

Recordset Connection::call(const QString& procedure, const QVariantList& args,
                           long* recordsAffected) {
    return execute(procedure, args, recordsAffected, adCmdStoredProc);
}

namespace {
// Sends the layer's own COMMIT or ROLLBACK. Marked as control, it carries no session settings with
// it and is not repeated after a lost connection once something was sent.
void runControl(ConnectionImpl& c, const char* sql, long* affectedOrStatus = nullptr) {
    Call call;
    call.sql = QString::fromLatin1(sql);
    call.simple = true;
    call.timeout = -1; // leaves the session's timeout alone
    call.control = true;
    auto o = c.prepare(std::move(call));
    c.runBlocking(o);
    if (affectedOrStatus)
        *affectedOrStatus = o->affected;
}
} // namespace

// BEGIN goes in the first flush of the transaction's first statement: a
// transaction costs no round trip of its own.
void Connection::beginTrans() {
    // Only the flags change here; prepare later sees beginPending and puts BEGIN ahead of the
    // statement.
    d->requireIdle();
    if (d->inTransaction)
        throwLayer(err::InvalidArgument,
                   QStringLiteral("Only one transaction can be active on this connection."));
    d->inTransaction = true;
    d->beginPending = true;
}

void Connection::commitTrans() {
    d->requireIdle();
    if (!d->inTransaction)
        throwLayer(err::InvalidArgument, QStringLiteral("No transaction is active."));
    // Cleared before anything can throw: whatever happens next, the caller is out of the
    // transaction, and settle may roll back what the server still holds.
    d->inTransaction = false;
    if (d->beginPending) { // nothing was sent in it
        d->beginPending = false;
        return;
    }
    if (d->endedWhileIdle()) // the server rolled it back when the connection went
        throw d->fail(err::Fail,
                      QStringLiteral("The connection to the server was lost: the transaction was "
                                     "rolled back"),
                      QStringLiteral("08S01"));
    // In this state COMMIT would be answered with ROLLBACK. Sending the rollback openly leaves the
    // session usable, and the caller still gets an error, 40000, since the work was not kept.
    if (PQtransactionStatus(d->pg) == PQTRANS_INERROR) {
        // The server turns this commit into a rollback: say so.
        d->forgetSessionState();
        runControl(*d, "ROLLBACK");
        throw d->fail(err::ErrorsInCommand,
                      QStringLiteral("The transaction was rolled back because a statement in it "
                                     "failed"),
                      QStringLiteral("40000"));
    }
    runControl(*d, "COMMIT");
}

// Succeeds when the connection is lost, as the server then drops the transaction by itself;
// commitTrans must fail in the same case.
void Connection::rollbackTrans() {
    d->requireIdle();
    if (!d->inTransaction)
        throwLayer(err::InvalidArgument, QStringLiteral("No transaction is active."));
    d->inTransaction = false;
    if (d->beginPending) {
        d->beginPending = false;
        return;
    }
    d->forgetSessionState(); // what was set inside the transaction is undone
    if (d->endedWhileIdle())
        return; // the server rolled it back when the connection went
    try {
        runControl(*d, "ROLLBACK");
    } catch (const qb::RuntimeError&) {
        // Only a failure with the session still alive is reported, since then the rollback itself
        // went wrong.
        if (!d->lost())
            throw; // else: found lost just now, and so rolled back as well
    }
}

bool Connection::inTransaction() const {
    return d->inTransaction;
}
// A reference to the live list: the next failure or warning replaces what it shows, so copy it to
// keep it.
const QList<Error>& Connection::errors() const {
    return d->errors;
}
void Connection::clearErrors() {
    d->errors.clear();
}
int Connection::backendProcessId() const {
    return d->pg ? PQbackendPID(d->pg) : 0;
}

} // namespace ado

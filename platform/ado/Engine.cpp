// Running operations on a libpq connection, blocking or asynchronously.
#include "Impl.h"
#include "LocalTime.h"
#include "SessionPool.h"
#include "SqlText.h"
#include "Values.h"

#include <QCoreApplication>
#include <climits>

namespace ado::detail {

namespace {

const QString kServerSource = QStringLiteral("PostgreSQL");
const QString kLayerSource = QStringLiteral("QuellborneAdmin data layer");
constexpr Oid kRefcursor = 1790;
constexpr Oid kVoid = 2278;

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
    set->batches.push_back(std::move(r));
    return set;
}

void ResultSet::append(const ResultSet& more) {
    for (size_t i = 0; i < more.batches.size(); ++i) {
        const long size = PQntuples(more.batches[i].get());
        if (size == 0)
            continue;
        if (rows == 0 && !batches.empty()) { // drop an empty first batch
            batches.clear();
            starts.clear();
        }
        starts.push_back(rows);
        batches.push_back(more.batches[i]);
        rows += size;
    }
}

QVariant ResultSet::value(long row, int column) const {
    const auto [r, i] = locate(row);
    if (PQgetisnull(r, i, column))
        return {};
    return parseCell(PQgetvalue(r, i, column), PQgetlength(r, i, column), columns[column].oid);
}

const char* ResultSet::raw(long row, int column, int* length) const {
    const auto [r, i] = locate(row);
    if (PQgetisnull(r, i, column)) {
        *length = 0;
        return nullptr;
    }
    *length = PQgetlength(r, i, column);
    return PQgetvalue(r, i, column);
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

std::shared_ptr<Operation> ConnectionImpl::prepare(Call call) {
    auto o = std::make_shared<Operation>();
    if (call.timeout >= 0) {
        const long long ms = (long long)call.timeout * 1000;
        const int timeoutMs = ms > INT_MAX ? INT_MAX : int(ms);
        if (timeoutMs != sessionTimeoutMs)
            o->steps.push_back({Operation::SetTimeout,
                                "SET statement_timeout = " + QByteArray::number(timeoutMs),
                                timeoutMs});
    }
    if ((call.procedure || call.stream) && !inTransaction) {
        o->ownTransaction = true;
        o->steps.push_back({Operation::Begin, "BEGIN"});
    }
    o->steps.push_back({Operation::Main, {}});
    if (call.stream && !call.procedure) {
        o->steps.push_back({Operation::Fetch, {}, 0, kStreamCursor, 0});
        if (!o->ownTransaction)
            o->steps.push_back({Operation::Fetch, QByteArray("CLOSE ") + kStreamCursor});
    }
    if (o->ownTransaction)
        o->steps.push_back({Operation::Commit, "COMMIT"});
    o->call = std::move(call);
    return o;
}

bool ConnectionImpl::sendStep(Operation& o) {
    Operation::Step step = o.steps.front();
    o.steps.pop_front();
    if (!step.cursor.isEmpty()) {
        if (step.rows <= 0)
            step.rows = o.batchRows;
        step.sql = "FETCH " + QByteArray::number(step.rows) + " FROM " + step.cursor;
    }
    o.current = step.kind;
    o.currentTimeoutMs = step.timeoutMs;
    o.currentStep = step;
    const QByteArray declare =
        o.call.stream && !o.call.procedure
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
    } else if (step.kind == Operation::Main) {
        ok = PQsendQuery(pg, (declare + o.call.sql.toUtf8()).constData());
    } else {
        ok = PQsendQuery(pg, step.sql.constData());
    }
    if (ok)
        return true;
    if (step.kind != Operation::Rollback && !o.failure) {
        const bool lost = PQstatus(pg) != CONNECTION_OK;
        o.failure = fail(lost ? err::Fail : err::ErrorsInCommand,
                         QString::fromUtf8(PQerrorMessage(pg)).simplified(),
                         lost ? QStringLiteral("08S01") : QStringLiteral("HY000"));
        o.failureErrors = errors;
    }
    abortOperation(o);
    return false;
}

void ConnectionImpl::setFailure(Operation& o, PGresult* r) {
    if (o.failure)
        return;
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
        const bool lost = PQstatus(pg) != CONNECTION_OK;
        number = lost ? err::Fail : err::ErrorsInCommand;
        sqlState = lost ? QStringLiteral("08S01") : QStringLiteral("HY000");
    } else
        number = numberForSqlState(state);
    o.failure = fail(number, message, sqlState);
    o.failureErrors = errors;
}

void ConnectionImpl::handleResult(Operation& o, const Result& result) {
    PGresult* r = result.get();
    const ExecStatusType status = PQresultStatus(r);
    if (status == PGRES_FATAL_ERROR || status == PGRES_NONFATAL_ERROR ||
        status == PGRES_BAD_RESPONSE) {
        if (o.current != Operation::Rollback)
            setFailure(o, r);
        return;
    }
    if (o.failure || o.canceled)
        return;
    switch (o.current) {
    case Operation::SetTimeout:
        sessionTimeoutMs = o.currentTimeoutMs;
        break;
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
        else if (status == PGRES_TUPLES_OK) {
            if (!o.call.noRecords)
                o.sets.push_back(ResultSet::of(result));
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
    if (o.call.noRecords)
        return;
    // The cursors are read before the transaction that holds them ends; a
    // stream reads its first one in batches.
    if (o.onBatch) {
        if (!cursors.empty() && !o.delivered) {
            const QByteArray& name = cursors.front();
            if (char* quoted = PQescapeIdentifier(pg, name.constData(), name.size())) {
                o.steps.push_front({Operation::Fetch, {}, 0, QByteArray(quoted), 0});
                PQfreemem(quoted);
            }
        }
        return;
    }
    auto at = o.steps.begin();
    for (const QByteArray& name : cursors) {
        char* quoted = PQescapeIdentifier(pg, name.constData(), name.size());
        if (!quoted)
            continue;
        const QByteArray q(quoted);
        at = o.steps.insert(
            at, Operation::Step{Operation::Fetch, "FETCH ALL FROM " + q + "; CLOSE " + q});
        ++at;
        PQfreemem(quoted);
    }
}

// Reads a stream's cursor in growing batches with the next batch already
// asked for while one is read (libpq's pipeline mode), so that the server
// makes rows while the client takes them in, as for a plain query.
void ConnectionImpl::fetchAhead(Operation& o, const QByteArray& cursor) {
    std::deque<int> asked; // rows asked by each FETCH in flight
    int size = o.batchRows;
    bool more = true;
    auto ask = [&] {
        const QByteArray sql = "FETCH " + QByteArray::number(size) + " FROM " + cursor;
        if (!PQsendQueryParams(pg, sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) ||
            !PQpipelineSync(pg))
            return false;
        asked.push_back(size);
        size = std::min(o.maxBatchRows, size * 4);
        return true;
    };
    o.current = Operation::Fetch;
    o.currentStep = {Operation::Fetch, {}};
    more = ask() && ask();
    while (!asked.empty() && PQstatus(pg) == CONNECTION_OK) {
        const int wanted = asked.front();
        asked.pop_front();
        while (PGresult* raw = PQgetResult(pg)) {
            const Result r = adopt(raw);
            const ExecStatusType status = PQresultStatus(raw);
            if (status == PGRES_TUPLES_OK && more && !o.failure && !o.canceled) {
                deliver(o, r);
                if (PQntuples(raw) < wanted || o.canceled)
                    more = false;
            } else if (status == PGRES_FATAL_ERROR) {
                setFailure(o, raw);
                more = false;
            }
        }
        if (PGresult* sync = PQgetResult(pg)) // the sync point after each FETCH
            PQclear(sync);
        if (more && !ask())
            more = false;
    }
    if (!PQexitPipelineMode(pg) && !o.failure) {
        o.failure = fail(err::Fail, QString::fromUtf8(PQerrorMessage(pg)).simplified(),
                         QStringLiteral("08S01"));
        o.failureErrors = errors;
    } else if (PQstatus(pg) != CONNECTION_OK && !o.failure) {
        o.failure = fail(err::Fail, QString::fromUtf8(PQerrorMessage(pg)).simplified(),
                         QStringLiteral("08S01"));
        o.failureErrors = errors;
    }
}

void ConnectionImpl::deliver(Operation& o, const Result& result) {
    if (o.canceled || o.failure)
        return;
    o.delivered = true;
    const int got = PQntuples(result.get());
    if (!o.onBatch(ResultSet::of(result))) {
        o.canceled = true;
        return;
    }
    const Operation::Step& fetch = o.currentStep;
    if (o.current == Operation::Fetch && !fetch.cursor.isEmpty() && fetch.rows > 0 &&
        got >= fetch.rows)
        o.steps.push_front(
            {Operation::Fetch, {}, 0, fetch.cursor, std::min(o.maxBatchRows, fetch.rows * 4)});
}

void ConnectionImpl::abortOperation(Operation& o) {
    if (o.aborted)
        return;
    o.aborted = true;
    o.steps.clear();
    if (o.ownTransaction && PQstatus(pg) == CONNECTION_OK &&
        PQtransactionStatus(pg) != PQTRANS_IDLE)
        o.steps.push_back({Operation::Rollback, "ROLLBACK"});
    else if (o.call.stream && !o.call.procedure && PQstatus(pg) == CONNECTION_OK &&
             PQtransactionStatus(pg) == PQTRANS_INTRANS)
        o.steps.push_back({Operation::Rollback, QByteArray("CLOSE ") + kStreamCursor});
}

void ConnectionImpl::stepDone(Operation& o) {
    if (o.failure || o.canceled)
        abortOperation(o);
}

void ConnectionImpl::finish(Operation& o) {
    interrupted = interrupted || o.failure || o.canceled;
    if (o.failure)
        errors = o.failureErrors;
    else if (!pendingWarnings.isEmpty())
        errors = pendingWarnings;
    pendingWarnings.clear();
    // Never leave a transaction of our own behind (a late cancel can hit the rollback).
    if (pg && PQstatus(pg) == CONNECTION_OK && !inTransaction &&
        PQtransactionStatus(pg) != PQTRANS_IDLE) {
        PQclear(PQexec(pg, "ROLLBACK"));
        sessionTimeoutMs = -1;
    }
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
    PGconn* fresh = connectNew();
    if (notifier) {
        notifier->setEnabled(false);
        notifier.reset(); // watched the old socket
    }
    PQfinish(pg);
    pg = fresh;
    serverEnded = false;
    pendingWarnings.clear();
    sessionTimeoutMs = 0;
}

void ConnectionImpl::runSteps(Operation& o) {
    while (!o.steps.empty()) {
        const Operation::Step& next = o.steps.front();
        if (o.onBatch && next.kind == Operation::Fetch && !next.cursor.isEmpty() &&
            PQenterPipelineMode(pg)) {
            const QByteArray cursor = next.cursor;
            o.steps.pop_front();
            fetchAhead(o, cursor);
            stepDone(o);
            continue;
        }
        if (!sendStep(o))
            continue;
        while (PGresult* r = PQgetResult(pg))
            handleResult(o, adopt(r));
        stepDone(o);
    }
    finish(o);
}

// A failure through a lost connection says that the command was not done.
void ConnectionImpl::describeLoss(Operation& o) {
    if (!o.failure || !lost())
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

// Runs a command whose connection was lost once more on a new connection, in
// read-only transactions: a read gives its rows, a write is refused by the
// server and so never done twice. False: the original failure stands.
bool ConnectionImpl::retryAsRead(Operation& o) {
    try {
        recoverIfLost(false);
    } catch (const qb::RuntimeError&) {
        errors = o.failureErrors;
        return false;
    }
    PQclear(PQexec(pg, "SET default_transaction_read_only = on"));
    auto again = prepare(o.call);
    again->target = o.target;
    again->command = o.command;
    again->onBatch = o.onBatch;
    again->batchRows = o.batchRows;
    again->maxBatchRows = o.maxBatchRows;
    runSteps(*again);
    if (PQstatus(pg) == CONNECTION_OK)
        PQclear(PQexec(pg, "SET default_transaction_read_only = off"));
    if (!again->failure) {
        o.failure.reset();
        o.affected = again->affected;
        return true;
    }
    const bool refusedWrite = !again->failureErrors.isEmpty() &&
                              again->failureErrors.last().sqlState == QLatin1String("25006");
    if (!refusedWrite) {
        o.failure = again->failure;
        o.failureErrors = again->failureErrors;
    }
    errors = o.failureErrors;
    return false;
}

void ConnectionImpl::runBlocking(std::shared_ptr<Operation> o) {
    requireIdle();
    const bool callerTransaction = inTransaction && !o->call.control;
    recoverIfLost(callerTransaction);
    pendingWarnings.clear();
    runSteps(*o);
    if (o->failure && lost()) {
        describeLoss(*o);
        if (!callerTransaction && !o->call.control && !o->delivered && retryAsRead(*o))
            return;
    }
    if (o->failure)
        throw *o->failure;
}

void ConnectionImpl::runEach(const QStringList& texts, int timeout, const EachResult& onResult) {
    requireIdle();
    recoverIfLost(inTransaction);
    auto operationOf = [&](const QString& text) {
        Call call;
        call.sql = text;
        call.timeout = timeout;
        return prepare(std::move(call));
    };
    auto send = [&](const QByteArray& sql) {
        return PQsendQueryParams(pg, sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) &&
               PQpipelineSync(pg);
    };
    // Reads what one sync closes: the results of one statement, then the sync.
    auto readUpToSync = [&](Operation& o) {
        while (PGresult* r = PQgetResult(pg))
            handleResult(o, adopt(r));
        if (PGresult* sync = PQgetResult(pg))
            PQclear(sync);
    };
    int timeoutMs = -1; // the session's timeout stands
    if (timeout >= 0) {
        const long long ms = timeout * 1000LL;
        if ((ms > INT_MAX ? INT_MAX : int(ms)) != sessionTimeoutMs)
            timeoutMs = ms > INT_MAX ? INT_MAX : int(ms);
    }
    int done = 0; // texts handed over
    int sent = 0; // syncs sent and not read
    if (PQenterPipelineMode(pg)) {
        bool ok = timeoutMs < 0 || send("SET statement_timeout = " + QByteArray::number(timeoutMs));
        sent += ok;
        for (qsizetype i = 0; ok && i < texts.size(); ++i)
            sent += ok = send(texts[i].toUtf8());
        if (ok && timeoutMs >= 0) {
            Operation o;
            o.current = Operation::SetTimeout;
            o.currentTimeoutMs = timeoutMs;
            readUpToSync(o);
            --sent;
        }
        pipelining = true;
        try {
            for (; ok && done < texts.size() && pg && !lost(); ++done) {
                auto o = operationOf(texts[done]);
                pendingWarnings.clear();
                readUpToSync(*o);
                --sent;
                if (o->failure && lost())
                    break; // runs again below, on a new connection
                if (o->failure)
                    errors = o->failureErrors;
                else if (!pendingWarnings.isEmpty())
                    errors = pendingWarnings;
                pendingWarnings.clear();
                onResult(int(done),
                         o->failure || o->sets.empty() ? std::make_shared<ResultSet>()
                                                       : o->sets.front(),
                         o->failure ? std::make_exception_ptr(*o->failure) : nullptr);
            }
        } catch (...) {
            pipelining = false;
            leavePipeline(sent);
            throw;
        }
        pipelining = false;
        leavePipeline(sent);
    }
    // What the pipeline did not hand over (it could not start, or the
    // connection was lost) runs the ordinary way.
    for (; done < texts.size() && pg; ++done) {
        auto o = operationOf(texts[done]);
        o->target = std::make_shared<RecordsetImpl>();
        std::exception_ptr failure;
        try {
            runBlocking(o);
        } catch (...) {
            failure = std::current_exception();
        }
        onResult(int(done),
                 failure || !o->target->data ? std::make_shared<ResultSet>() : o->target->data,
                 failure);
    }
}

// Reads and drops what is left of a pipeline (up to its last sync) and leaves it.
void ConnectionImpl::leavePipeline(int syncs) {
    bool afterNull = false;
    while (pg && syncs > 0 && PQstatus(pg) == CONNECTION_OK) {
        PGresult* r = PQgetResult(pg);
        if (!r && afterNull)
            break; // nothing more is coming
        afterNull = !r;
        if (!r)
            continue;
        if (PQresultStatus(r) == PGRES_PIPELINE_SYNC)
            --syncs;
        PQclear(r);
    }
    if (pg)
        PQexitPipelineMode(pg);
}

void ConnectionImpl::startAsync(std::shared_ptr<Operation> o) {
    requireIdle();
    recoverIfLost(inTransaction);
    pendingWarnings.clear();
    op = o;
    if (!notifier) {
        notifier = std::make_unique<QSocketNotifier>(PQsocket(pg), QSocketNotifier::Read);
        std::weak_ptr<ConnectionImpl> self = weak_from_this();
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [self] {
            if (auto s = self.lock())
                s->pump();
        });
    }
    notifier->setEnabled(true);
    advanceAsync();
    if (!op && o->failure) // could not even start
        throw *o->failure;
}

void ConnectionImpl::advanceAsync() {
    auto o = op;
    while (o && !o->steps.empty())
        if (sendStep(*o))
            return;
    op.reset();
    if (notifier)
        notifier->setEnabled(false);
    if (o) {
        finish(*o);
        describeLoss(*o);
        if (o->command)
            o->command->asyncError = o->failure;
        if (o->onDone)
            o->onDone();
    }
}

void ConnectionImpl::pump() {
    auto o = op;
    if (!o || pumping)
        return;
    pumping = true;
    if (!PQconsumeInput(pg) && PQstatus(pg) != CONNECTION_OK && notifier)
        notifier->setEnabled(false); // the socket is gone; results below say why
    while (op == o && !PQisBusy(pg)) {
        if (PGresult* r = PQgetResult(pg)) {
            handleResult(*o, adopt(r));
            continue;
        }
        stepDone(*o);
        advanceAsync();
    }
    pumping = false;
}

void ConnectionImpl::cancel() {
    auto o = op;
    if (!o)
        return;
    o->canceled = true;
    if (!o->cancelSent && pg) {
        o->cancelSent = true;
        if (PGcancel* c = PQgetCancel(pg)) {
            char message[256];
            PQcancel(c, message, sizeof message);
            PQfreeCancel(c);
        }
    }
}

void ConnectionImpl::closeNow() {
    // A session that failed or was interrupted is not handed to the next open.
    const bool reusable = !op && errors.isEmpty() && !interrupted && !serverEnded;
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
    if (notifier) {
        notifier->setEnabled(false);
        if (pumping)
            notifier.release()->deleteLater();
        else
            notifier.reset();
    }
    if (pg) {
        if (reusable)
            poolSession(sessionKey(), pg);
        else
            PQfinish(pg);
        pg = nullptr;
    }
    inTransaction = false;
    interrupted = false;
    serverEnded = false;
    sessionTimeoutMs = -1;
}

} // namespace ado::detail

namespace ado {

QList<Error> LastFailureErrors() {
    return detail::lastFailureErrors();
}

} // namespace ado

#include "Calls.h"
#include "Impl.h"

#include <QCoreApplication>

namespace ado {

using namespace detail;

Connection::Connection() : d(std::make_shared<ConnectionImpl>()) {}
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
    d->connectionTimeout = std::max(0, seconds);
}
int Connection::connectionTimeout() const {
    return d->connectionTimeout;
}
void Connection::setCommandTimeout(int seconds) {
    d->commandTimeout = std::max(0, seconds);
}
int Connection::commandTimeout() const {
    return d->commandTimeout;
}

namespace {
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

void Connection::open(const QString& connectionString, const QString& userId,
                      const QString& password) {
    if (d->op)
        throwLayer(err::StillExecuting,
                   QStringLiteral("Operation cannot be performed while executing asynchronously."));
    if (d->pg)
        throwLayer(err::ObjectOpen,
                   QStringLiteral("Operation is not allowed when the object is open."));
    if (!connectionString.isEmpty())
        d->connectionString = connectionString;
    d->pendingWarnings.clear();
    ConnectionString cs;
    try {
        cs = ConnectionString::parse(d->connectionString);
    } catch (const qb::RuntimeError& e) {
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
    const QString user = userId.isEmpty() ? cs.userId : userId;
    const QString pass = password.isEmpty() ? cs.password : password;
    const int timeout = cs.connectTimeout >= 0 ? cs.connectTimeout : d->connectionTimeout;

    QList<QByteArray> keys, values;
    auto add = [&](const char* k, const QString& v) {
        if (!v.isEmpty()) {
            keys << k;
            values << v.toUtf8();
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
    add("options", QStringLiteral("-c statement_timeout=0 -c DateStyle=ISO,MDY "
                                  "-c extra_float_digits=3 -c IntervalStyle=postgres"));
    std::vector<const char*> k, v;
    for (int i = 0; i < keys.size(); ++i) {
        k.push_back(keys[i].constData());
        v.push_back(values[i].constData());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);
    PGconn* pg = PQconnectdbParams(k.data(), v.data(), 0);
    if (!pg)
        throw d->fail(err::Fail, QStringLiteral("Out of memory"), QStringLiteral("HY001"));
    if (PQstatus(pg) != CONNECTION_OK) {
        const QString message = QString::fromUtf8(PQerrorMessage(pg)).simplified();
        PQfinish(pg);
        int32_t number;
        QString sqlState;
        describeConnectFailure(message, &number, &sqlState);
        throw d->fail(number, message, sqlState);
    }
    installNoticeReceiver(pg, d.get());
    d->pg = pg;
    d->catalog = QString::fromUtf8(PQdb(pg));
    d->inTransaction = false;
    d->sessionTimeoutMs = 0;
}

void Connection::close() {
    d->closeNow();
}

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
void runControl(ConnectionImpl& c, const char* sql, long* affectedOrStatus = nullptr) {
    Call call;
    call.sql = QString::fromLatin1(sql);
    call.simple = true;
    call.timeout = -1; // leaves the session's timeout alone
    auto o = c.prepare(std::move(call));
    c.runBlocking(o);
    if (affectedOrStatus)
        *affectedOrStatus = o->affected;
}
} // namespace

void Connection::beginTrans() {
    d->requireIdle();
    if (d->inTransaction)
        throwLayer(err::InvalidArgument,
                   QStringLiteral("Only one transaction can be active on this connection."));
    d->inTransaction = true; // before BEGIN, so the engine does not take it for a stray one
    try {
        runControl(*d, "BEGIN");
    } catch (...) {
        d->inTransaction = false;
        throw;
    }
}

void Connection::commitTrans() {
    d->requireIdle();
    if (!d->inTransaction)
        throwLayer(err::InvalidArgument, QStringLiteral("No transaction is active."));
    const bool aborted = PQtransactionStatus(d->pg) == PQTRANS_INERROR;
    d->inTransaction = false;
    if (aborted) {
        // The server turns this commit into a rollback: say so.
        d->sessionTimeoutMs = -1;
        runControl(*d, "ROLLBACK");
        throw d->fail(err::ErrorsInCommand,
                      QStringLiteral("The transaction was rolled back because a statement in it "
                                     "failed"),
                      QStringLiteral("40000"));
    }
    runControl(*d, "COMMIT");
}

void Connection::rollbackTrans() {
    d->requireIdle();
    if (!d->inTransaction)
        throwLayer(err::InvalidArgument, QStringLiteral("No transaction is active."));
    d->inTransaction = false;
    d->sessionTimeoutMs = -1; // a timeout set inside the transaction is undone
    runControl(*d, "ROLLBACK");
}

bool Connection::inTransaction() const {
    return d->inTransaction;
}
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

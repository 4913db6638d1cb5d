#include "qbtest/TestDatabase.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <atomic>
#include <chrono>
#include <libpq-fe.h>

namespace qbtest {

namespace {
QString env(const char* name) {
    return qEnvironmentVariable(name).trimmed();
}

[[noreturn]] void setupFailure(const QString& text) {
    throw qb::RuntimeError(-1, text, QStringLiteral("tests/support/db"));
}

// The contacts key a template was given when it was made, if any.
std::optional<QString> templateKey(ado::Connection& admin, const QString& tpl) {
    ado::Recordset rs = admin.execute(
        QStringLiteral("select substr(s, length('qb.contacts_key=') + 1) from pg_db_role_setting r "
                       "join pg_database d on d.oid = r.setdatabase, unnest(r.setconfig) s "
                       "where d.datname = ? and r.setrole = 0 and s like 'qb.contacts\\_key=%'"),
        {tpl});
    if (rs.eof())
        return std::nullopt;
    return rs.field(0).text();
}
} // namespace

QString contactsKey() {
    static const QString key = [] {
        QString hex;
        for (int i = 0; i < 4; ++i)
            hex += QString::number(QRandomGenerator::system()->generate64(), 16)
                       .rightJustified(16, '0');
        return hex;
    }();
    return key;
}

QString missingClusterMessage() {
    QString why;
    return Cluster::fromEnvironment(&why) ? QString() : why;
}

std::optional<Cluster> Cluster::fromEnvironment(QString* why) {
    Cluster c;
    c.host = env("QB_PGHOST");
    c.socket = env("QB_PGSOCKET");
    c.user = env("QB_PGUSER");
    bool ok = false;
    c.port = env("QB_PGPORT").toInt(&ok);
    QStringList missing;
    if (c.host.isEmpty() && c.socket.isEmpty())
        missing << "QB_PGHOST (or QB_PGSOCKET)";
    if (!ok || c.port <= 0)
        missing << "QB_PGPORT";
    if (!missing.isEmpty()) {
        if (why)
            *why = QStringLiteral("No test database cluster: %1 not set. Run the tests through "
                                  "scripts/test.sh, or start a cluster with scripts/pg.sh, load "
                                  "it with scripts/db.sh templates and export QB_PGHOST, "
                                  "QB_PGPORT, QB_PGSOCKET and QB_PGUSER.")
                       .arg(missing.join(", "));
        return std::nullopt;
    }
    if (c.user.isEmpty())
        c.user = QStringLiteral("postgres");
    return c;
}

QString Cluster::connectionString(const QString& database) const {
    const QString server = host.isEmpty() ? socket : host;
    return QStringLiteral("Provider=SQLOLEDB;Network Library=DBMSSOCN;Data Source=%1,%2;"
                          "Initial Catalog=%3;User Id=%4;Password=;")
        .arg(server)
        .arg(port)
        .arg(database, user);
}

ado::Connection Cluster::adminConnect() const {
    ado::Connection cn;
    cn.open(connectionString(QStringLiteral("postgres")));
    return cn;
}

void Cluster::adminExec(const QString& sql, const QVariantList& values) const {
    adminConnect().execute(sql, values);
}

TestDatabase::TestDatabase(const QString& catalogue) : catalogue_(catalogue) {
    QString why;
    auto cluster = Cluster::fromEnvironment(&why);
    if (!cluster)
        setupFailure(why);
    cluster_ = *cluster;
    static const QRegularExpression plain("^[a-z][a-z0-9_]*$");
    if (!plain.match(catalogue).hasMatch())
        setupFailure(QStringLiteral("\"%1\" is not a catalogue name").arg(catalogue));
    static std::atomic<int> counter{0};
    name_ = QStringLiteral("qbt_%1_%2_%3")
                .arg(QCoreApplication::applicationPid())
                .arg(++counter)
                .arg(QRandomGenerator::global()->generate() & 0xffffff, 6, 16, QChar('0'));
    const QString tpl = "qb_tpl_" + catalogue;
    try {
        // A file copy of the small template is about a third faster than the default
        // block-by-block copy through the log, and every database test pays it.
        admin_ = cluster_.adminConnect();
        admin_.execute(
            QStringLiteral("create database %1 template %2 strategy file_copy").arg(name_, tpl));
        // Settings are not copied from a template; the key is the run's own,
        // or the demo template's, whose rows were encrypted with it.
        admin_.execute(QStringLiteral("alter database %1 set qb.contacts_key = '%2'")
                           .arg(name_, templateKey(admin_, tpl).value_or(contactsKey())));
    } catch (const qb::RuntimeError& e) {
        setupFailure(QStringLiteral("Cannot create a test database from %1 (%2). Are the "
                                    "templates loaded (scripts/db.sh templates)?")
                         .arg(tpl, e.description()));
    }
}

TestDatabase::~TestDatabase() {
    setup_.close();
    const QString drop = QStringLiteral("drop database if exists %1 with (force)").arg(name_);
    try {
        admin_.execute(drop);
    } catch (const std::exception&) {
        // A test may have ended the session; one more try on a new one.
        try {
            cluster_.adminExec(drop);
        } catch (const std::exception&) {
            // The cluster is private to the run and goes with it.
        }
    }
}

QString TestDatabase::connectionString() const {
    return cluster_.connectionString(name_);
}

ado::Connection TestDatabase::connect() const {
    ado::Connection cn;
    cn.open(connectionString());
    return cn;
}

void TestDatabase::exec(const QString& sql, const QVariantList& values) const {
    if (!setup_.isOpen())
        setup_.open(connectionString());
    setup_.execute(sql, values);
}

BackendEnder::BackendEnder(const Cluster& cluster, int pid, int deadlineMs) {
    const QString server = cluster.host.isEmpty() ? cluster.socket : cluster.host;
    const QByteArray conninfo = QStringLiteral("host='%1' port=%2 user='%3' dbname=postgres")
                                    .arg(server)
                                    .arg(cluster.port)
                                    .arg(cluster.user)
                                    .toUtf8();
    thread_ = std::thread([this, conninfo, pid, deadlineMs] {
        PGconn* pg = PQconnectdb(conninfo.constData());
        const QByteArray id = QByteArray::number(pid);
        const char* values[] = {id.constData()};
        auto answer = [&](const char* sql) {
            PGresult* r = PQexecParams(pg, sql, 1, nullptr, values, nullptr, nullptr, 0);
            const bool yes = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 &&
                             QByteArray(PQgetvalue(r, 0, 0)) == "t";
            PQclear(r);
            return yes;
        };
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
        while (PQstatus(pg) == CONNECTION_OK && std::chrono::steady_clock::now() < deadline) {
            if (answer(
                    "select exists (select 1 from pg_locks where pid = $1::int and not granted)")) {
                ended_ = answer("select pg_terminate_backend($1::int)");
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        PQfinish(pg);
    });
}

BackendEnder::~BackendEnder() {
    wait();
}

void BackendEnder::wait() {
    if (thread_.joinable())
        thread_.join();
}

void DatabaseTest::SetUp() {
    QB_REQUIRE_DATABASE();
    db_ = std::make_unique<TestDatabase>(catalogue());
    cn_ = db_->connect();
}

void DatabaseTest::TearDown() {
    cn_.close();
    db_.reset();
}

} // namespace qbtest

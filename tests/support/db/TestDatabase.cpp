/*
 * Gives a test its own database, copied from a template in the cluster that the environment names,
 * and drops it afterwards. Cluster turns the variables into connection strings for the owner or
 * the console user. Databases are created and dropped over one kept session per thread, while a
 * test's own statements go over setup_, opened at first use. Further helpers make writes or
 * commits fail, record the calls of a procedure, or watch from a thread for a lock wait and then
 * act on it. DatabaseTest ties the database to SetUp and TearDown.
 */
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
    // Each setting is kept as one `name=value` text in an array, so the rows are unnested and the
    // prefix up to the equals sign is cut off. setrole = 0 picks settings made for the database as
    // a whole, and the escaped underscore matches only itself.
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
    // Made once per process, so every database of the run gets the same key. Four numbers of 64
    // bits, each padded to 16 hex digits, give 64 digits; without the padding a number with
    // leading zeros would shorten the key.
    static const QString key = [] {
        QString hex;
        for (int i = 0; i < 4; ++i)
            hex += QString::number(QRandomGenerator::system()->generate64(), 16)
                       .rightJustified(16, '0');
        return hex;
    }();
    return key;
}

// Empty when the cluster is configured.
QString missingClusterMessage() {
    QString why;
    return Cluster::fromEnvironment(&why) ? QString() : why;
}

void requireCluster() {
    if (const QString missing = missingClusterMessage(); !missing.isEmpty())
        setupFailure(missing);
}

// Collects all that is missing before it gives up, so one message names both the server and the
// port. `why` may be null.
std::optional<Cluster> Cluster::fromEnvironment(QString* why) {
    Cluster c;
    c.host = env("QB_PGHOST");
    c.socket = env("QB_PGSOCKET");
    c.user = env("QB_PGUSER");
    bool ok = false;
    // An empty or non-numeric port leaves ok false and is reported in the same way as one that is
    // not set.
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
    // Without the variable, consoleUser keeps the value it has from its declaration.
    if (const QString console = env("QB_PGCONSOLEUSER"); !console.isEmpty())
        c.consoleUser = console;
    return c;
}

namespace {
QString ConnectionText(const Cluster& cluster, const QString& database, const QString& user) {
    // The host wins when both a host and a socket directory are set.
    const QString server = cluster.host.isEmpty() ? cluster.socket : cluster.host;
    return QStringLiteral("Provider=SQLOLEDB;Network Library=DBMSSOCN;Data Source=%1,%2;"
                          "Initial Catalog=%3;User Id=%4;Password=;")
        .arg(server)
        .arg(cluster.port)
        .arg(database, user);
}
} // namespace

QString Cluster::connectionString(const QString& database) const {
    return ConnectionText(*this, database, user);
}

QString Cluster::consoleConnectionString(const QString& database) const {
    return ConnectionText(*this, database, consoleUser);
}

ado::Connection Cluster::adminConnect() const {
    ado::Connection cn;
    cn.open(connectionString(QStringLiteral("postgres")));
    return cn;
}

void Cluster::adminExec(const QString& sql, const QVariantList& values) const {
    adminConnect().execute(sql, values);
}

namespace {
// One session to the maintenance database per process and thread creates and
// drops every test database: a new session costs the server more than either
// statement. Never destroyed, so no exit order can close it twice.
ado::Connection& AdminSession(const Cluster& cluster) {
    // Each thread has its own session, so the watcher threads and the test never share one.
    thread_local ado::Connection* session = nullptr;
    thread_local QString openedWith;
    const QString text = cluster.connectionString(QStringLiteral("postgres"));
    if (!session)
        session = new ado::Connection;
    // Also opened anew when the connection text has changed, so a session to one cluster is not
    // used for another.
    if (!session->isOpen() || openedWith != text) {
        session->close();
        session->open(text);
        openedWith = text;
    }
    return *session;
}

// Runs `work` on the shared session, once more on a new one when a test has
// ended the old one.
template <typename Work> void OnAdminSession(const Cluster& cluster, Work&& work) {
    // `work` can run twice, so it must bear being repeated after stopping halfway. An error on the
    // second run goes to the caller.
    try {
        work(AdminSession(cluster));
    } catch (const std::exception&) {
        // Closing makes the next AdminSession() call open a new session, even if the old one still
        // passed for open.
        AdminSession(cluster).close();
        work(AdminSession(cluster));
    }
}
} // namespace

TestDatabase::TestDatabase(const QString& catalogue) : catalogue_(catalogue) {
    QString why;
    auto cluster = Cluster::fromEnvironment(&why);
    if (!cluster)
        setupFailure(why);
    cluster_ = *cluster;
    static const QRegularExpression plain("^[a-z][a-z0-9_]*$");
    // The name becomes part of SQL text without quotes, so only lower-case letters, digits and
    // underscores are let through, with a letter first.
    if (!plain.match(catalogue).hasMatch())
        setupFailure(QStringLiteral("\"%1\" is not a catalogue name").arg(catalogue));
    static std::atomic<int> counter{0};
    // Process id, a number counted up within the process and 24 random bits as six hex digits, for
    // example qbt_4711_3_00a1f2. Parallel processes and threads thus get different names.
    name_ = QStringLiteral("qbt_%1_%2_%3")
                .arg(QCoreApplication::applicationPid())
                .arg(++counter)
                .arg(QRandomGenerator::global()->generate() & 0xffffff, 6, 16, QChar('0'));
    const QString tpl = "qb_tpl_" + catalogue;
    try {
        // A file copy of the small template is about a third faster than the default
        // block-by-block copy through the log, and every database test pays it.
        OnAdminSession(cluster_, [&](ado::Connection& admin) {
            // Makes the block repeatable: a database left by a first attempt that broke off is
            // removed before the second creates it.
            admin.execute(QStringLiteral("drop database if exists %1").arg(name_));
            admin.execute(QStringLiteral("create database %1 template %2 strategy file_copy")
                              .arg(name_, tpl));
            // Settings are not copied from a template; the key is the run's own,
            // or the demo template's, whose rows were encrypted with it.
            admin.execute(QStringLiteral("alter database %1 set qb.contacts_key = '%2'")
                              .arg(name_, templateKey(admin, tpl).value_or(contactsKey())));
        });
    } catch (const qb::RuntimeError& e) {
        // The server's own text is kept in the message, next to the hint about the templates.
        setupFailure(QStringLiteral("Cannot create a test database from %1 (%2). Are the "
                                    "templates loaded (scripts/db.sh templates)?")
                         .arg(tpl, e.description()));
    }
}

TestDatabase::~TestDatabase() {
    // The setup session is closed before the drop. `with (force)` ends any other session still
    // connected, which would otherwise make the drop fail.
    setup_.close();
    try {
        OnAdminSession(cluster_, [&](ado::Connection& admin) {
            admin.execute(QStringLiteral("drop database if exists %1 with (force)").arg(name_));
        });
    } catch (const std::exception&) {
        // The cluster is private to the run and goes with it.
    }
}

// Connections made from this text log in as the console user; ownerConnect(), exec() and
// ownerColumn() use the cluster's owner instead.
QString TestDatabase::connectionString() const {
    return cluster_.consoleConnectionString(name_);
}

ado::Connection TestDatabase::connect() const {
    ado::Connection cn;
    cn.open(connectionString());
    return cn;
}

ado::Connection TestDatabase::ownerConnect() const {
    ado::Connection cn;
    cn.open(cluster_.connectionString(name_));
    return cn;
}

// Opens the owner's session at first use and keeps it for later calls, so session settings made by
// one statement are still there for the next.
void TestDatabase::exec(const QString& sql, const QVariantList& values) const {
    if (!setup_.isOpen())
        setup_.open(cluster_.connectionString(name_));
    setup_.execute(sql, values);
}

QStringList TestDatabase::ownerColumn(const QString& sql, const QVariantList& values) const {
    if (!setup_.isOpen())
        setup_.open(cluster_.connectionString(name_));
    QStringList column;
    // Only the first column is read, and a null becomes a null QString, which also compares equal
    // to an empty text.
    for (ado::Recordset rs = setup_.execute(sql, values); !rs.eof(); rs.moveNext())
        column << (rs.field(0).isNull() ? QString() : rs.field(0).text());
    return column;
}

QString TestDatabase::actingToken(const QString& login, int stage) const {
    // value(0) gives an empty token if the function returned no row.
    return ownerColumn(QStringLiteral("select ua_mint_acting_token(?, ?)"), {login, stage})
        .value(0);
}

void TestDatabase::actAs(ado::Connection& cn, const QString& login, int stage) const {
    // The token is made over the owner's session and then set on `cn`, so only that one connection
    // acts as the login.
    cn.setSessionSetting(QStringLiteral("qb.acting_token"), actingToken(login, stage));
}

// From here each insert or update of a row that meets `when` fails at once with `message`. `when`
// is put into the SQL as it is and can refer to `new` only, as the trigger also fires on insert.
void TestDatabase::failWrites(const QString& table, const QString& when,
                              const QString& message) const {
    // Named after the table, so a second call for the same table replaces the first failure.
    const QString name = QStringLiteral("qb_t_fail_") + table;
    QString quoted = message;
    // Doubles the quotes for the SQL literal: can't becomes can''t.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    exec(QStringLiteral("create or replace function %1() returns trigger language plpgsql as "
                        "$f$ begin raise exception '%2'; end $f$; "
                        "drop trigger if exists %1 on %3; "
                        "create trigger %1 before insert or update on %3 for each row when (%4) "
                        "execute function %1()")
             .arg(name, quoted, table, when));
}

// Unlike failWrites, the write itself succeeds here: the constraint trigger is deferred and fires
// at commit. With endSession the server ends the session at that point, so the client loses its
// connection instead of getting `message`.
void TestDatabase::failCommits(const QString& table, bool endSession, const QString& when,
                               const QString& message) const {
    const QString name = QStringLiteral("qb_t_commit_") + table;
    QString quoted = message;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    // The sleep lets the session take its end before the commit goes on.
    const QString body = endSession
                             ? QStringLiteral("perform pg_terminate_backend(pg_backend_pid()); "
                                              "perform pg_sleep(10); return null;")
                             : QStringLiteral("raise exception '%1';").arg(quoted);
    exec(QStringLiteral("create or replace function %1() returns trigger language plpgsql as "
                        "$f$ begin %2 end $f$; "
                        "drop trigger if exists %1 on %3; "
                        "create constraint trigger %1 after insert or update on %3 "
                        "deferrable initially deferred for each row when (%4) "
                        "execute function %1()")
             .arg(name, body, table, when));
}

void TestDatabase::healWrites(const QString& table) const {
    // Drops whichever of the two triggers is there, so it may also be called for a table that has
    // none. The trigger functions stay behind, unused.
    exec(QStringLiteral("drop trigger if exists qb_t_fail_%1 on %1; "
                        "drop trigger if exists qb_t_commit_%1 on %1")
             .arg(table));
}

// Renames the procedure to qb_t_logged_<name> and puts a function with the same parameters and
// result under the old name, which writes its arguments to qb_t_calls and then calls the real one.
// With two parameters both the log row and the call get `$1, $2`. The new function runs with its
// owner's rights, so callers need none on the log table. The name must belong to a single
// function, and a second call for it fails because the renamed one exists.
void TestDatabase::logCalls(const QString& procedure) const {
    exec(R"(
        create table if not exists qb_t_calls (n serial, proc text, args text);
        create or replace function qb_t_log_calls(name text) returns void language plpgsql as $f$
        declare
            f oid := to_regproc(name);
            params text;
        begin
            select coalesce(string_agg('$' || i, ', '), '') into params
              from generate_series(1, (select pronargs from pg_proc where oid = f)) i;
            execute format('alter function %s rename to %I', f::regprocedure, 'qb_t_logged_' || name);
            execute format('create function %I(%s) returns %s language sql security definer as %L',
                           name, pg_get_function_arguments(f), pg_get_function_result(f),
                           format('insert into qb_t_calls (proc, args) values (%L, row(%s)::text); '
                                  'select * from %I(%s)', lower(name), params,
                                  'qb_t_logged_' || name, params));
            execute format('grant execute on function %I(%s) to public', name,
                           pg_get_function_identity_arguments(f));
        end $f$)");
    exec("select qb_t_log_calls(?)", {procedure.toLower()});
}

// One text for each call, oldest first, in PostgreSQL's row form, such as (T1,5).
QStringList TestDatabase::calls(const QString& procedure) const {
    return ownerColumn("select args from qb_t_calls where proc = ? order by n",
                       {procedure.toLower()});
}

OnLockWait::OnLockWait(const Cluster& cluster, int pid, std::function<bool()> action,
                       int deadlineMs) {
    start(cluster, pid, QString(), std::move(action), deadlineMs);
}

// Process id 0 stands for any session, so the first lock wait in this database sets off the
// action.
OnLockWait::OnLockWait(const TestDatabase& db, std::function<bool()> action, int deadlineMs) {
    start(db.cluster(), 0, db.name(), std::move(action), deadlineMs);
}

// The thread takes copies of all it needs, since the arguments may be gone before a wait is seen.
// It asks over its own libpq connection, because the test's session may be the one that is
// blocked.
void OnLockWait::start(const Cluster& cluster, int pid, const QString& database,
                       std::function<bool()> action, int deadlineMs) {
    const QString server = cluster.host.isEmpty() ? cluster.socket : cluster.host;
    const QByteArray conninfo = QStringLiteral("host='%1' port=%2 user='%3' dbname=postgres")
                                    .arg(server)
                                    .arg(cluster.port)
                                    .arg(cluster.user)
                                    .toUtf8();
    thread_ = std::thread(
        [this, conninfo, pid, name = database.toUtf8(), deadlineMs, action = std::move(action)] {
            PGconn* pg = PQconnectdb(conninfo.constData());
            const QByteArray id = QByteArray::number(pid);
            const char* values[] = {id.constData(), name.constData()};
            auto waiting = [&] {
                // An id of 0 or an empty database name switches that condition off. A lock not yet
                // granted marks a waiting session.
                PGresult* r = PQexecParams(
                    pg,
                    "select l.pid from pg_locks l join pg_stat_activity a on a.pid = l.pid "
                    "where not l.granted and ($1::int = 0 or l.pid = $1::int) "
                    "and ($2::text = '' or a.datname = $2::text) limit 1",
                    2, nullptr, values, nullptr, nullptr, 0);
                const bool yes = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1;
                // Stored before the action runs, because the actions of the derived classes ask
                // waiter() for the session to stop.
                if (yes)
                    waiter_ = QByteArray(PQgetvalue(r, 0, 0)).toInt();
                PQclear(r);
                return yes;
            };
            const auto deadline =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
            // If the connection fails or the time runs out, the thread ends without calling the
            // action and acted_ is left as it was.
            while (PQstatus(pg) == CONNECTION_OK && std::chrono::steady_clock::now() < deadline) {
                if (waiting()) {
                    try {
                        acted_ = action();
                    } catch (const std::exception&) {
                        // An exception that left the thread function would end the whole process,
                        // so it counts as an action that failed.
                        acted_ = false;
                    }
                    // The action runs once at most, whatever its result.
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            PQfinish(pg);
        });
}

OnLockWait::~OnLockWait() {
    // The thread writes to members of this object, so it has to end first. This can take until the
    // deadline if no wait is ever seen.
    wait();
}

void OnLockWait::wait() {
    // Once joined the thread is no longer joinable, so a test may call wait() and the destructor
    // may call it again.
    if (thread_.joinable())
        thread_.join();
}

namespace {

// Ends the whole session, and its client loses the connection. True means the server sent the
// signal, not that the session is already gone.
bool Terminate(const Cluster& cluster, int pid) {
    ado::Connection admin = cluster.adminConnect();
    ado::Recordset rs = admin.execute(QStringLiteral("select pg_terminate_backend(?)"), {pid});
    return !rs.eof() && rs.field(0).toBool();
}

// Cancels only the running statement; the session stays and its client gets an error for that
// statement.
bool CancelStatement(const Cluster& cluster, int pid) {
    ado::Connection admin = cluster.adminConnect();
    ado::Recordset rs = admin.execute(QStringLiteral("select pg_cancel_backend(?)"), {pid});
    return !rs.eof() && rs.field(0).toBool();
}

} // namespace

// The blocked client sees its statement cancelled, with the connection still usable.
LockWaitTimeout::LockWaitTimeout(const TestDatabase& db, int deadlineMs)
    : OnLockWait(
          db, [this, cluster = db.cluster()] { return CancelStatement(cluster, waiter()); },
          deadlineMs) {}

// Watches one session only; the constructor for a database takes whichever session there waits
// first.
BackendEnder::BackendEnder(const Cluster& cluster, int pid, int deadlineMs)
    : OnLockWait(
          cluster, pid, [this, cluster] { return Terminate(cluster, waiter()); }, deadlineMs) {}

BackendEnder::BackendEnder(const TestDatabase& db, int deadlineMs)
    : OnLockWait(
          db, [this, cluster = db.cluster()] { return Terminate(cluster, waiter()); }, deadlineMs) {
}

void DatabaseTest::SetUp() {
    QB_REQUIRE_DATABASE();
    db_ = std::make_unique<TestDatabase>(catalogue());
    cn_ = db_->connect();
}

// Tells the two reasons for a missing database apart: without a cluster the message names the
// missing variables, otherwise it points to the failure reported earlier.
TestDatabase& DatabaseTest::db() {
    if (!db_)
        requireCluster();
    if (!db_)
        setupFailure(QStringLiteral("The test's database was not made (see the failure above)."));
    return *db_;
}

// The test's connection is closed before the database is dropped. Both steps also work after a
// SetUp that stopped before making them.
void DatabaseTest::TearDown() {
    cn_.close();
    db_.reset();
}

} // namespace qbtest

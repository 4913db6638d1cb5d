#pragma once
// A private database per test, copied from the template of a catalogue
// (qb_tpl_<catalogue>, loaded by scripts/db.sh) on the run's cluster, and
// dropped when the object goes. The cluster comes from the environment that
// scripts/test.sh exports: QB_PGHOST, QB_PGPORT, QB_PGSOCKET, QB_PGUSER.
//
// The console connects as its own role, as it does in production: the
// connection string and connect() use qb_console_test (no superuser, the
// rights the schemas grant qb_console), so a grant the console misses fails
// its test. Setup rows and stubs (exec) and the checks that need more
// (ownerConnect) go through the cluster's superuser.
//
// Usage:
//
//   #include "qbtest/TestDatabase.h"
//
//   TEST(Lookup, FindsTrader)
//   {
//       QB_REQUIRE_DATABASE();            // fails the test clearly without a cluster
//       qbtest::TestDatabase db("trading");
//       ado::Connection cn = db.connect(); // open, on the fresh database
//       db.exec("insert into CommonData values ('ConfigServers', '127.0.0.2')");
//       settings.productionDB = db.connectionString(); // Provider=SQLOLEDB;Data Source=...
//       ...
//   }
//
//   // or as a fixture: db() and cn() are ready in every test
//   class MyTest : public qbtest::DatabaseTest {};   // catalogue "trading"
//
// Tests are independent: each database has a unique name, so ctest -j runs them
// side by side.
#include "ado/Ado.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <thread>

namespace qbtest {

// The run's cluster, from the environment.
struct Cluster {
    QString host;   // QB_PGHOST
    int port = 0;   // QB_PGPORT
    QString socket; // QB_PGSOCKET (the folder of the Unix socket)
    QString user;   // QB_PGUSER, the superuser
    QString consoleUser = QStringLiteral("qb_console_test"); // the console's login

    // nullopt, with the reason in *why, when the variables are missing.
    static std::optional<Cluster> fromEnvironment(QString* why = nullptr);
    // A connection string in the console's form for a database of the
    // cluster, as the superuser or as the console's login.
    QString connectionString(const QString& database) const;
    QString consoleConnectionString(const QString& database) const;
    // A new connection to the cluster's maintenance database ("postgres").
    ado::Connection adminConnect() const;
    // Runs one statement on the maintenance database through a new connection.
    void adminExec(const QString& sql, const QVariantList& values = {}) const;
};

class TestDatabase {
public:
    // Creates the database from qb_tpl_<catalogue>. Throws qb::RuntimeError when
    // the cluster is missing or the template does not exist.
    explicit TestDatabase(const QString& catalogue = "trading");
    ~TestDatabase(); // drops the database (its open sessions are ended first)
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const QString& name() const { return name_; }
    const QString& catalogue() const { return catalogue_; }
    const Cluster& cluster() const { return cluster_; }
    // Provider=SQLOLEDB;Data Source=host,port;Initial Catalog=name;User Id=<the
    // console's login>;Password=;
    QString connectionString() const;
    // A new connection as the console's login, open on this database.
    ado::Connection connect() const;
    // A new connection as the superuser, for what the console may not do.
    ado::Connection ownerConnect() const;
    // Runs SQL on the database through a connection of its own (setup rows),
    // opened on the first call and kept: a new session costs the server more
    // than most statements of a test.
    void exec(const QString& sql, const QVariantList& values = {}) const;
    // The first column of every row as text ("" for NULL), read the same way,
    // as the superuser: for what the console's role may not read.
    QStringList ownerColumn(const QString& sql, const QVariantList& values = {}) const;
    // From now on every call of the procedure is logged, its arguments as one
    // text ("(ALICE,frmTrade)"): a stand-in of the same signature logs the
    // call and passes it on to the procedure, renamed.
    void logCalls(const QString& procedure) const;
    QStringList calls(const QString& procedure) const; // the arguments of each, in order
    // A failure injected at one step of an operation: from now on each
    // insert or update of `table` for which `when` (a condition on NEW)
    // holds raises `message`, until healWrites(table).
    void failWrites(const QString& table, const QString& when = QStringLiteral("true"),
                    const QString& message = QStringLiteral("injected failure")) const;
    // The same at the last step instead: a transaction that wrote a row of
    // `table` for which `when` holds fails as it commits, its commit refused
    // with `message`, or its session ended by the server (endSession), until
    // healWrites(table).
    void failCommits(const QString& table, bool endSession = false,
                     const QString& when = QStringLiteral("true"),
                     const QString& message = QStringLiteral("injected failure")) const;
    void healWrites(const QString& table) const;
    // A token by which the console's sessions act for the administrator, as
    // his password check mints one (stage 2 acts fully, 1 only changes his
    // own password); present it with actAs() or Session::SetActingToken.
    QString actingToken(const QString& login, int stage = 2) const;
    // Has the console's connection act for the administrator.
    void actAs(ado::Connection& cn, const QString& login, int stage = 2) const;

private:
    Cluster cluster_;
    QString catalogue_;
    QString name_;
    mutable ado::Connection setup_;
};

// Runs an action as soon as one server process of the cluster waits on a
// lock (process `pid`, or any process of database `db`: an operation's own
// connection), from a thread of its own while the statement waits (ending
// that process, or committing the transaction that holds the lock). wait()
// joins; acted() tells whether the action ran before the deadline and
// answered true; waiter() names the process that waited.
class OnLockWait {
public:
    OnLockWait(const Cluster& cluster, int pid, std::function<bool()> action,
               int deadlineMs = 60000);
    OnLockWait(const TestDatabase& db, std::function<bool()> action, int deadlineMs = 60000);
    ~OnLockWait();
    OnLockWait(const OnLockWait&) = delete;
    OnLockWait& operator=(const OnLockWait&) = delete;
    void wait();
    bool acted() const { return acted_; }
    int waiter() const { return waiter_; }

private:
    void start(const Cluster& cluster, int pid, const QString& database,
               std::function<bool()> action, int deadlineMs);
    std::thread thread_;
    std::atomic<bool> acted_{false};
    std::atomic<int> waiter_{0};
};

// Ends the process (pg_terminate_backend) as soon as it waits on a lock
// (or the first process of database `db` that does).
class BackendEnder : public OnLockWait {
public:
    BackendEnder(const Cluster& cluster, int pid, int deadlineMs = 60000);
    explicit BackendEnder(const TestDatabase& db, int deadlineMs = 60000);
    bool ended() const { return acted(); }
};

// Cancels the statement of the first process of database `db` that waits on
// a lock, as an expired command timeout does: its caller gets "Query timeout
// expired" and the connection stays up.
class LockWaitTimeout : public OnLockWait {
public:
    explicit LockWaitTimeout(const TestDatabase& db, int deadlineMs = 60000);
    bool timedOut() const { return acted(); }
};

// Fixture: a fresh database of catalogue() per test and an open connection.
class DatabaseTest : public ::testing::Test {
protected:
    virtual QString catalogue() const { return QStringLiteral("trading"); }
    void SetUp() override;
    void TearDown() override;
    TestDatabase& db(); // throws when SetUp made none
    ado::Connection& cn() { return cn_; }

private:
    std::unique_ptr<TestDatabase> db_;
    ado::Connection cn_;
};

// The key every test database is given as its setting qb.contacts_key (the
// contacts' web passwords are encrypted with it): random, one per process.
QString contactsKey();

// The message shown when the cluster's variables are missing; empty when present.
QString missingClusterMessage();
// Throws that message when it is not empty.
void requireCluster();

} // namespace qbtest

// Fails the current test with a clear message when no cluster is configured.
// It throws, so a fixture's SetUp that called it (through a helper or a base
// fixture) goes no further than the failure.
#define QB_REQUIRE_DATABASE() qbtest::requireCluster()

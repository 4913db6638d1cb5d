// A closed connection's session taken by the next open with the same settings.
#include "ado/Ado.h"
#include "qbtest/TestDatabase.h"

#include <QDeadlineTimer>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

using namespace ado;

namespace {

class SessionPool : public qbtest::DatabaseTest {
protected:
    // The backend of a connection opened, used by `use` and closed.
    int closedSession(const std::function<void(Connection&)>& use = {}) {
        Connection cn = db().connect();
        const int pid = cn.backendProcessId();
        if (use)
            use(cn);
        cn.close();
        return pid;
    }
};

} // namespace

TEST_F(SessionPool, TheNextOpenTakesTheClosedSessionWithNothingLeftOfItsUse) {
    const int pid = closedSession([](Connection& cn) {
        cn.execute("select pg_advisory_lock(4712)");
        cn.execute("create temporary table qb_t_scratch (n integer)");
        cn.execute("set work_mem = '7MB'");
        cn.execute("set datestyle = 'German'");
    });
    Connection next = db().connect();
    EXPECT_EQ(next.backendProcessId(), pid);
    EXPECT_EQ(next.execute("select count(*) from pg_locks where locktype = 'advisory' and "
                           "pid = pg_backend_pid()")
                  .field(0)
                  .toInt(),
              0);
    EXPECT_TRUE(
        next.execute("select to_regclass('pg_temp.qb_t_scratch') is null").field(0).toBool());
    // Back to the settings the connection opens with, not the server's defaults.
    EXPECT_EQ(next.execute("show work_mem").field(0).text(), "4MB");
    EXPECT_EQ(next.execute("show datestyle").field(0).text(), "ISO, MDY");
}

// Closing waits for nothing: the kept session is cleaned in the first flush
// of its next use, so the server has seen nothing since its last statement.
TEST_F(SessionPool, ClosingSendsNothingAndTheNextUseCleansFirst) {
    const int pid = closedSession([](Connection& cn) { cn.execute("select 'qb_t_last'"); });
    EXPECT_EQ(db().ownerColumn("select query from pg_stat_activity where pid = ?", {pid}),
              QStringList{"select 'qb_t_last'"});
    Connection next = db().connect();
    ASSERT_EQ(next.backendProcessId(), pid);
    EXPECT_EQ(db().ownerColumn("select query from pg_stat_activity where pid = ?", {pid}),
              QStringList{"select 'qb_t_last'"}); // taking it sent nothing either
    next.execute("set work_mem = '7MB'");
    next.close();
    next = db().connect();
    EXPECT_EQ(next.execute("show work_mem").field(0).text(), "4MB");
}

TEST_F(SessionPool, ASessionEndedWhileKeptGivesWayToANewOne) {
    const int pid = closedSession();
    db().cluster().adminExec("select pg_terminate_backend(?, 10000)", {pid});
    Connection next = db().connect();
    EXPECT_NE(next.backendProcessId(), pid);
    EXPECT_EQ(next.execute("select 41 + 1").field(0).toInt(), 42);
}

TEST_F(SessionPool, ASessionClosedInsideATransactionEndsWithItsWorkUndone) {
    db().exec("create table qb_t_pool (n integer)");
    const int pid = closedSession([](Connection& cn) {
        cn.beginTrans();
        cn.execute("insert into qb_t_pool values (1)");
    });
    Connection next = db().connect();
    EXPECT_NE(next.backendProcessId(), pid);
    EXPECT_EQ(next.execute("select count(*) from qb_t_pool").field(0).toInt(), 0);
}

TEST_F(SessionPool, OtherSettingsNeverShareASession) {
    const int pid = closedSession();
    Connection owner = db().ownerConnect(); // another login
    EXPECT_NE(owner.backendProcessId(), pid);
}

TEST_F(SessionPool, AnotherConnectTimeoutTakesTheSameSession) {
    const int pid = closedSession();
    Connection next;
    next.setConnectionTimeout(7); // only a new session waits for its server
    next.open(db().connectionString());
    EXPECT_EQ(next.backendProcessId(), pid);
}

TEST_F(SessionPool, SessionsOpenedAheadServeTheNextOpens) {
    // The console's sessions idle and never used, as the openers leave them.
    const auto keptSessions = [this] {
        const QStringList pids = db().ownerColumn(
            "select pid::text from pg_stat_activity where datname = current_database() "
            "and usename = ? and state = 'idle' and query = ''",
            {db().cluster().consoleUser});
        return QSet<QString>(pids.begin(), pids.end());
    };
    const QSet<QString> before = keptSessions();
    OpenSessionsAhead(db().connectionString(), 2);
    QDeadlineTimer deadline(30000);
    QSet<QString> ahead;
    while ((ahead = keptSessions() - before).size() < 2 && !deadline.hasExpired())
        QThread::msleep(20);
    ASSERT_EQ(ahead.size(), 2);
    QThread::msleep(50); // kept a moment after the server saw them idle

    Connection first = db().connect();
    Connection second = db().connect();
    EXPECT_EQ(QSet<QString>({QString::number(first.backendProcessId()),
                             QString::number(second.backendProcessId())}),
              ahead);
}

TEST_F(SessionPool, OpeningAheadOnAServerThatRefusesLeavesTheFailureToTheOpen) {
    const QString nobody =
        "Provider=SQLOLEDB;Data Source=127.0.0.1,1;Initial Catalog=none;User Id=x;";
    OpenSessionsAhead(nobody);
    ClosePooledSessions(); // waits for the attempt
    Connection cn;
    EXPECT_THROW(cn.open(nobody), std::exception);
}

// A closed connection's session taken by the next open with the same settings.
#include "ado/Ado.h"
#include "qbtest/TestDatabase.h"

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

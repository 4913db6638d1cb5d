#include "Failure.h"
#include "ado/Ado.h"
#include "qbtest/TestDatabase.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace ado;

namespace {

// A session ended by the server while the console holds it, as after a restart.
class LostConnection : public qbtest::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        db().exec("create table qb_t_saves (n integer)");
        db().exec("create function qb_t_save(n integer, out return_value integer) "
                  "language plpgsql as $$ begin insert into qb_t_saves values (n); "
                  "return_value := n; end $$");
    }
    // Ends the session as a restart does (the same message), and waits until it is gone.
    int endSession(Connection& cn) {
        const int pid = cn.backendProcessId();
        db().cluster().adminExec("select pg_terminate_backend(?, 10000)", {pid});
        return pid;
    }
    int endSession() { return endSession(cn()); }
    long saved() {
        Connection other = db().connect();
        return other.execute("select count(*) from qb_t_saves").field(0).toInt();
    }
    // Runs `use` while `cn`'s next statement waits on a lock: the server ends
    // that session then, and the session that held the lock, so that a
    // second try does not wait.
    void cutOffWhileWaiting(Connection& cn, const std::function<void()>& use) {
        Connection locker = db().connect();
        locker.beginTrans();
        locker.execute("lock table qb_t_saves");
        const int lockerPid = locker.backendProcessId();
        qbtest::OnLockWait ender(db().cluster(), cn.backendProcessId(), [&] {
            db().cluster().adminExec("select pg_terminate_backend(?, 10000)",
                                     {cn.backendProcessId()});
            db().cluster().adminExec("select pg_terminate_backend(?, 10000)", {lockerPid});
            return true;
        });
        use();
        ender.wait();
        EXPECT_TRUE(ender.acted());
    }
};

} // namespace

// Nothing was sent when the server ended the session: the command runs on a
// new one at once, writes included, and nothing reports a failure.
TEST_F(LostConnection, ACommandOnASessionEndedWhileIdleRunsOnANewOneAtTheFirstTry) {
    struct Case {
        const char* name;
        std::function<void(Connection&)> write;
    };
    const std::vector<Case> cases = {
        {"procedure", [](Connection& cn) { cn.call("qb_t_save", {7}); }},
        {"text", [](Connection& cn) { cn.execute("insert into qb_t_saves values (?)", {7}); }},
        {"text of two statements",
         [](Connection& cn) { cn.execute("insert into qb_t_saves values (7); select 1"); }},
        {"command with outputs",
         [](Connection& cn) {
             Command cmd(cn);
             cmd.setCommandText("qb_t_save");
             cmd.setCommandType(adCmdStoredProc);
             cmd.addParameter("@RETURN_VALUE", adInteger, adParamReturnValue);
             cmd.addParameter("@n", adInteger, adParamInput, 0, 7);
             cmd.execute(nullptr, adExecuteNoRecords);
             EXPECT_EQ(cmd.returnValue().toInt(), 7);
         }},
        {"transaction",
         [](Connection& cn) {
             cn.beginTrans();
             cn.execute("insert into qb_t_saves values (7)");
             cn.commitTrans();
         }},
        {"texts sent together",
         [](Connection& cn) {
             cn.executeEach(
                 {"insert into qb_t_saves values (7)"},
                 [](int, const Rows&, std::exception_ptr failure) { EXPECT_FALSE(failure); });
         }},
        {"asynchronous command",
         [](Connection& cn) {
             Command cmd(cn);
             cmd.setCommandText("insert into qb_t_saves values (7)");
             cmd.executeAsync();
             while (cmd.state() & adStateExecuting)
                 QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
             EXPECT_FALSE(cmd.asyncError().has_value());
         }},
    };
    long expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int old = endSession();
        EXPECT_EQ(saved(), expected);
        c.write(cn());
        EXPECT_EQ(saved(), ++expected);
        EXPECT_NE(cn().backendProcessId(), old);
        EXPECT_TRUE(cn().errors().isEmpty());
    }
}

// A command already sent when the connection went: a read runs again (in a
// read-only transaction, on a new session) and gives its rows; a write fails
// saying it was not done, and is not done, and the next one works.
TEST_F(LostConnection, ACommandCutOffOnItsWayIsReadAgainOrFailsClearly) {
    db().exec("insert into qb_t_saves values (1)");
    Recordset rs;
    cutOffWhileWaiting(cn(), [&] { rs = cn().execute("select n from qb_t_saves"); });
    EXPECT_EQ(rs.field("n").toInt(), 1);

    struct Case {
        const char* name;
        std::function<void(Connection&)> write;
    };
    const std::vector<Case> writes = {
        {"procedure", [](Connection& cn) { cn.call("qb_t_save", {7}); }},
        {"text", [](Connection& cn) { cn.execute("insert into qb_t_saves values (?)", {7}); }},
        {"read that writes", [](Connection& cn) { cn.execute("select qb_t_save(7)"); }},
    };
    for (const Case& c : writes) {
        SCOPED_TRACE(c.name);
        qb::RuntimeError e(0, {});
        cutOffWhileWaiting(cn(), [&] { e = failure([&] { c.write(cn()); }); });
        EXPECT_EQ(e.number(), err::Fail);
        EXPECT_TRUE(e.description().startsWith(
            "The connection to the server was lost: the command was not done ("))
            << e.description().toStdString();
        ASSERT_FALSE(cn().errors().isEmpty());
        EXPECT_EQ(cn().errors().last().description, e.description());
        EXPECT_EQ(saved(), 1); // neither the lost try nor a second one wrote
    }
    cn().call("qb_t_save", {7});
    EXPECT_EQ(saved(), 2);
}

// Every connection and kept session of a process is renewed the same way:
// several connections ended together, each then writes at its first try.
TEST_F(LostConnection, EveryConnectionEndedTogetherWritesAtItsFirstTry) {
    std::vector<Connection> connections(3);
    for (Connection& cn : connections)
        cn = db().connect();
    Connection kept = db().connect();
    kept.close(); // waits in the pool
    db().cluster().adminExec("select pg_terminate_backend(pid, 10000) from pg_stat_activity "
                             "where datname = ? and usename = ?",
                             {db().name(), db().cluster().consoleUser});
    for (Connection& cn : connections)
        cn.call("qb_t_save", {1});
    Connection reopened = db().connect();
    reopened.call("qb_t_save", {1});
    EXPECT_EQ(saved(), 4);
}

TEST_F(LostConnection, ATransactionLostWithItsConnectionIsReportedNotCommitted) {
    cn().beginTrans();
    cn().execute("insert into qb_t_saves values (1)");
    endSession();
    const auto lost = failure([&] { cn().execute("insert into qb_t_saves values (2)"); });
    EXPECT_EQ(lost.number(), err::Fail);
    EXPECT_TRUE(lost.description().contains("rolled back")) << lost.description().toStdString();
    // Still inside the caller's transaction: no new session until it ends.
    EXPECT_EQ(failure([&] { cn().execute("select 1"); }).number(), err::Fail);
    const auto e = failure([&] { cn().commitTrans(); });
    EXPECT_TRUE(e.description().contains("rolled back")) << e.description().toStdString();
    EXPECT_FALSE(cn().inTransaction());
    EXPECT_EQ(saved(), 0);

    cn().beginTrans();
    cn().execute("insert into qb_t_saves values (3)");
    endSession();
    cn().rollbackTrans(); // the server has already undone it
    cn().execute("insert into qb_t_saves values (4)");
    EXPECT_EQ(saved(), 1);

    // Begun, with nothing sent yet: nothing was lost, the statement goes on a new session.
    cn().beginTrans();
    endSession();
    cn().execute("insert into qb_t_saves values (5)");
    cn().commitTrans();
    EXPECT_EQ(saved(), 2);
}

TEST_F(LostConnection, AClosedConnectionIsNotReopened) {
    endSession();
    cn().close();
    EXPECT_EQ(failure([&] { cn().execute("select 1"); }).number(), err::ObjectClosed);
}

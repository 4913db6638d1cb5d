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
                  "return_value := 0; end $$");
    }
    int endSession() {
        const int pid = cn().backendProcessId();
        db().cluster().adminExec("select pg_terminate_backend(?, 10000)", {pid});
        return pid;
    }
    long saved() {
        Connection other = db().connect();
        return other.execute("select count(*) from qb_t_saves").field(0).toInt();
    }
};

} // namespace

TEST_F(LostConnection, AReadIsRunAgainOnceOnANewConnection) {
    const int old = endSession();
    Recordset rs = cn().execute("select UserKey from CommonData where UserKey = ? union all "
                                "select 'x'",
                                {QString("none")});
    EXPECT_EQ(rs.field(0).text(), "x");
    const int renewed = cn().backendProcessId();
    EXPECT_NE(renewed, old);

    // A procedure that reads, then a write: both on that one new session.
    EXPECT_EQ(cn().call("UAD_LookupTrader_V3", {"NOBODY", 5, "admin"}).recordCount(), 0);
    cn().call("qb_t_save", {1});
    EXPECT_EQ(cn().backendProcessId(), renewed);
    EXPECT_EQ(saved(), 1);
}

TEST_F(LostConnection, AWriteFailsOnceSaysItWasNotDoneAndTheNextOneWorks) {
    struct Case {
        const char* name;
        std::function<void(Connection&)> write;
    };
    const std::vector<Case> cases = {
        {"procedure", [](Connection& cn) { cn.call("qb_t_save", {7}); }},
        {"text", [](Connection& cn) { cn.execute("insert into qb_t_saves values (?)", {7}); }},
        {"text without values",
         [](Connection& cn) { cn.execute("insert into qb_t_saves values (7); select 1"); }},
        {"read that writes", [](Connection& cn) { cn.execute("select qb_t_save(7)"); }},
    };
    long expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        endSession();
        const auto e = failure([&] { c.write(cn()); });
        EXPECT_EQ(e.number(), err::Fail);
        EXPECT_TRUE(e.description().contains("the command was not done"))
            << e.description().toStdString();
        ASSERT_FALSE(cn().errors().isEmpty());
        EXPECT_EQ(cn().errors().last().description, e.description());
        EXPECT_EQ(saved(), expected); // neither the lost try nor a second one wrote
        c.write(cn());
        EXPECT_EQ(saved(), ++expected);
    }
}

TEST_F(LostConnection, ATransactionLostWithItsConnectionIsReportedNotCommitted) {
    cn().beginTrans();
    cn().execute("insert into qb_t_saves values (1)");
    endSession();
    EXPECT_EQ(failure([&] { cn().execute("insert into qb_t_saves values (2)"); }).number(),
              err::Fail);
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
}

TEST_F(LostConnection, AnAsynchronousCommandReportsTheLossAndTheNextRunWorks) {
    endSession();
    Command cmd(cn());
    cmd.setCommandText("select 5 as n");
    auto wait = [&] {
        while (cmd.state() & adStateExecuting)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    Recordset first = cmd.executeAsync();
    wait();
    ASSERT_TRUE(cmd.asyncError().has_value());
    EXPECT_EQ(cmd.asyncError()->number(), err::Fail);
    Recordset second = cmd.executeAsync();
    wait();
    EXPECT_FALSE(cmd.asyncError().has_value());
    EXPECT_EQ(second.field("n").toInt(), 5);
}

TEST_F(LostConnection, AClosedConnectionIsNotReopened) {
    endSession();
    cn().close();
    EXPECT_EQ(failure([&] { cn().execute("select 1"); }).number(), err::ObjectClosed);
}

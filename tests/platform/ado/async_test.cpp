/*
 * Checks commands that run while the interface's event loop keeps turning. executeAsync returns at
 * once with a recordset that is still executing; the test then pumps events until the state
 * changes and reads the outcome from the Command, its parameters and that same recordset. Failures
 * during the run do not throw but are kept in asyncError, while a value that does not fit still
 * throws at the start. The connection is busy until the run has ended.
 */
#include "ado/Ado.h"
#include "qbtest/TestDatabase.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

using namespace ado;

namespace {

class AsyncCommand : public qbtest::DatabaseTest {
protected:
    // The wait window's loop: keep the interface's events running while executing.
    static void waitWhileExecuting(Command& cmd) {
        // The state is tested as a bit. WaitForMoreEvents sleeps until something happens instead
        // of spinning, so the loop relies on the end of the command arriving as an event.
        while (cmd.state() & adStateExecuting)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
};

} // namespace

// Cancels a procedure that would sleep for a minute. The cancel must end the run without counting
// as an error, leave older errors listed and free the connection.
TEST_F(AsyncCommand, CancelStopsTheCommandWhileTheEventLoopRuns) {
    db().exec("create function qb_t_slow(out return_value int, out rs refcursor) "
              "language plpgsql as $$ begin perform pg_sleep(60); open rs for select 1 as a; "
              "return_value := 0; end $$");
    // An earlier failure's errors, which the cancel must leave as they are.
    EXPECT_THROW(cn().execute("select x"), qb::RuntimeError);
    Command cmd(cn());
    cmd.setCommandText("qb_t_slow");
    cmd.setCommandType(adCmdStoredProc);
    cmd.addParameter("@RETURN_VALUE", adInteger, adParamReturnValue);

    int ticks = 0;
    bool done = false;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ++ticks;
        if (ticks == 3)
            cmd.cancel(); // as the Cancel button does, from inside the event loop
    });
    // With a tick every 5 ms the third comes after about 15 ms, long before the 60 second sleep
    // could end by itself.
    ticker.start(5);

    // The recordset returned here is not filled yet; it shares the command's executing state until
    // the run is over.
    Recordset result = cmd.executeAsync([&] { done = true; });
    EXPECT_EQ(cmd.state(), adStateExecuting);
    EXPECT_EQ(result.state(), adStateExecuting);
    EXPECT_THROW(cn().execute("select 1"), qb::RuntimeError) << "the connection is busy";
    waitWhileExecuting(cmd);
    ticker.stop();

    EXPECT_GE(ticks, 3);
    EXPECT_TRUE(done);
    EXPECT_TRUE(cmd.wasCanceled());
    EXPECT_FALSE(cmd.asyncError().has_value());
    EXPECT_FALSE(result.isOpen());
    ASSERT_EQ(cn().errors().size(), 1);
    // 42703, an undefined column, is from the select x before the run, so the cancel added nothing
    // and removed nothing.
    EXPECT_EQ(cn().errors()[0].sqlState, "42703");
    EXPECT_FALSE(cn().inTransaction());
    Recordset after = cn().execute("select 41 + 1 as n");
    EXPECT_EQ(after["n"].toInt(), 42);
}

// Runs a query, a procedure and a failing statement to their end on one connection, each only
// after the one before has finished.
TEST_F(AsyncCommand, FinishedAndFailedRunsReportThroughTheCommand) {
    db().exec("insert into CommonData values ('K', 'v')");
    Command cmd(cn());
    cmd.setCommandText("select UserValue from CommonData where UserKey = ?");
    cmd.addParameter("@k", adVarChar, adParamInput, 30, "k");
    Recordset rs = cmd.executeAsync();
    waitWhileExecuting(cmd);
    ASSERT_TRUE(rs.isOpen());
    EXPECT_EQ(rs["uservalue"].text(), "v");
    EXPECT_FALSE(cmd.wasCanceled());
    cmd.cancel(); // after the end: nothing happens
    EXPECT_FALSE(cmd.wasCanceled());

    // A procedure's result sets come back the same way; its name alone as the text will do.
    Command proc(cn());
    proc.setCommandText("qb_test_Convention");
    proc.addParameter("@Key", adVarChar, adParamInput, 30, "K");
    proc.addParameter("@Factor", adInteger, adParamInput, 0, 2);
    proc.addParameter("@Counter", adInteger, adParamInputOutput, 0, 0);
    proc.addParameter("@RETURN_VALUE", adInteger, adParamReturnValue);
    rs = proc.executeAsync();
    waitWhileExecuting(proc);
    EXPECT_EQ(proc.returnValue(), 0);
    // The in-out parameter went in as 0 and holds 1 only once the wait is over.
    EXPECT_EQ(proc.parameter("@Counter").value(), 1);
    EXPECT_EQ(proc.recordsAffected(), 1);
    EXPECT_EQ(rs["UserValue"].text(), "v");
    EXPECT_EQ(rs.nextRecordset().recordCount(), 3);

    Command bad(cn());
    // With 1 bound the divisor is 1 - 1 = 0, so the server raises 22012, division by zero, during
    // the run.
    bad.setCommandText("select 1 / (? - 1)");
    bad.addParameter("@one", adInteger, adParamInput, 0, 1);
    rs = bad.executeAsync();
    while (rs.state() & adStateExecuting) // the recordset can be polled too
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ASSERT_TRUE(bad.asyncError().has_value());
    EXPECT_EQ(bad.asyncError()->number(), err::ErrorsInCommand);
    EXPECT_FALSE(rs.isOpen());
    ASSERT_EQ(cn().errors().size(), 1);
    EXPECT_EQ(cn().errors()[0].sqlState, "22012");

    // A value that does not fit fails before anything starts.
    Command tooLong(cn());
    tooLong.setCommandText("select ?");
    tooLong.addParameter("@v", adVarChar, adParamInput, 2, "abc");
    EXPECT_THROW(tooLong.executeAsync(), qb::RuntimeError);
    // "abc" exceeds the size of 2, so the command never entered the executing state and needs no
    // wait.
    EXPECT_EQ(tooLong.state(), adStateClosed);
}

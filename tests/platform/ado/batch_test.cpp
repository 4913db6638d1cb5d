// What a call's first flush may hold.
#include "Failure.h"
#include "ado/Ado.h"
#include "qbtest/TestDatabase.h"

#include <gtest/gtest.h>

using namespace ado;

namespace {

class Flushing : public qbtest::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        db().exec("insert into CommonData values ('K1', 'v1'), ('K2', 'v2')");
        db().exec("create table qb_t_saves (n integer)");
    }
    long saved() {
        return db().connect().execute("select count(*) from qb_t_saves").field(0).toInt();
    }
};

} // namespace

// A procedure whose results were seen without cursors ends its transaction in
// the call's own flush. Recreated with cursors, its next call still gives
// their rows; one that writes says that it was done and its rows were lost.
TEST_F(Flushing, AProcedureThatReturnsCursorsSinceItsLastCallLosesNoRows) {
    db().exec("create function qb_t_shape(n integer, out return_value integer) language sql "
              "as $$ select n $$");
    EXPECT_EQ(cn().call("qb_t_shape", {1}).state(), adStateClosed);
    cn().call("qb_t_shape", {1}); // known now
    db().exec("drop function qb_t_shape(integer)");
    db().exec("create function qb_t_shape(n integer, out return_value integer, "
              "out rs refcursor) language plpgsql as $$ begin "
              "open rs for select g from generate_series(1, n) g; return_value := n; end $$");
    EXPECT_EQ(cn().call("qb_t_shape", {3}).recordCount(), 3);
    EXPECT_EQ(cn().call("qb_t_shape", {2}).recordCount(), 2); // learned again

    db().exec("create function qb_t_writer(n integer) returns void language sql "
              "as $$ insert into qb_t_saves values (n) $$");
    cn().call("qb_t_writer", {1});
    db().exec("drop function qb_t_writer(integer)");
    db().exec("create function qb_t_writer(n integer, out return_value integer, out rs refcursor) "
              "language plpgsql as $$ begin insert into qb_t_saves values (n); "
              "open rs for select n; return_value := 0; end $$");
    const auto e = failure([&] { cn().call("qb_t_writer", {2}); });
    EXPECT_EQ(e.number(), err::ErrorsInCommand);
    EXPECT_EQ(e.description(),
              "Procedure qb_t_writer was done, but the result sets it returns now could not be "
              "read");
    EXPECT_EQ(saved(), 2); // done once
    EXPECT_EQ(cn().call("qb_t_writer", {3}).recordCount(), 1);
}

// Outputs the procedure does not have are refused after it ran: its work is
// undone, whether it was called before or not.
TEST_F(Flushing, ARefusedResultUndoesTheProcedure) {
    db().exec("create function qb_t_noout(n integer, out return_value integer) language plpgsql "
              "as $$ begin insert into qb_t_saves values (n); return_value := 0; end $$");
    for (int run = 0; run < 2; ++run) {
        Command cmd(cn());
        cmd.setCommandText("qb_t_noout");
        cmd.setCommandType(adCmdStoredProc);
        cmd.addParameter("@n", adInteger, adParamInput, 0, run);
        cmd.addParameter("@Missing", adInteger, adParamOutput);
        const auto e = failure([&] { cmd.execute(nullptr, adExecuteNoRecords); });
        EXPECT_TRUE(e.description().contains("has no output parameter")) << run;
    }
    EXPECT_EQ(saved(), 0);
    cn().call("qb_t_noout", {7});
    EXPECT_EQ(saved(), 1);
}

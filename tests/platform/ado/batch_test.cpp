// What a call's first flush may hold, and calls sent together in one.
#include "Failure.h"
#include "ado/Ado.h"
#include "qbtest/TestDatabase.h"

#include <QThread>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>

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
    void expectCallsInOrderEachFailingAlone();
    static QStringList keys(Recordset& rs) {
        QStringList values;
        for (; !rs.eof(); rs.moveNext())
            values << rs.field(0).text();
        return values;
    }
};

Deferred<QStringList> valuesOf(Batch& batch, const QString& like) {
    return {batch.execute("select UserValue from CommonData where qb_like(UserKey, ?) order by 1",
                          {like}),
            [](Recordset& rs) {
                QStringList values;
                for (; !rs.eof(); rs.moveNext())
                    values << rs.field(0).text();
                return values;
            }};
}

} // namespace

namespace {
// The benchmarks' way of sending (each statement alone), while it lives.
struct EachStatementAlone {
    EachStatementAlone() { SetEachStatementAlone(true); }
    ~EachStatementAlone() { SetEachStatementAlone(false); }
};
} // namespace

void Flushing::expectCallsInOrderEachFailingAlone() {
    Command convention(cn());
    convention.setCommandText("qb_test_Convention");
    convention.setCommandType(adCmdStoredProc);
    convention.addParameter("@Key", adVarChar, adParamInput, 30, "K1");
    convention.addParameter("@Factor", adInteger, adParamInput, 0, 2);
    Parameter counter = convention.addParameter("@Counter", adInteger, adParamInputOutput, 0, 5);
    convention.addParameter("@RETURN_VALUE", adInteger, adParamReturnValue);

    Batch batch(cn());
    Queued read = batch.execute(
        "select UserKey from CommonData where qb_like(UserKey, ?) order by 1", {QString("K%")});
    Queued written = batch.execute("insert into qb_t_saves values (1)");
    Queued failed = batch.execute("select 1 / (n - 2) from generate_series(1, 3) n");
    Queued cursors = batch.execute(convention);
    Queued after = batch.call("qb_test_Convention", {QString("K2"), 1, 0});
    Queued writtenAfter = batch.execute("insert into qb_t_saves values (2)");
    EXPECT_FALSE(read.ran());
    EXPECT_EQ(failure([&] { read.recordset(); }).number(), err::ObjectClosed);
    EXPECT_EQ(batch.size(), 6);
    batch.run();
    EXPECT_EQ(batch.size(), 0);

    Recordset rs = read.recordset();
    EXPECT_EQ(keys(rs), (QStringList{"K1", "K2"}));
    EXPECT_EQ(written.recordsAffected(), 1);
    EXPECT_FALSE(written.recordset().isOpen());
    ASSERT_TRUE(failed.failure());
    const auto e = failure([&] { failed.recordset(); });
    EXPECT_EQ(e.number(), err::ErrorsInCommand);
    EXPECT_TRUE(e.description().contains("division by zero"));
    ASSERT_EQ(cn().errors().size(), 1); // the failure's, as reading it says
    EXPECT_EQ(cn().errors()[0].sqlState, "22012");
    EXPECT_EQ(LastFailureErrors().size(), 1);

    EXPECT_EQ(counter.value(), 6); // the command's outputs
    EXPECT_EQ(convention.returnValue(), 0);
    rs = cursors.recordset();
    EXPECT_EQ(rs["UserValue"].text(), "v1");
    EXPECT_EQ(rs.nextRecordset().recordCount(), 3);
    EXPECT_EQ(after.recordset()["UserValue"].text(), "v2");
    EXPECT_EQ(saved(), 2); // each write stands on its own

    // Typed calls written for batches, together and alone.
    Batch typed(cn());
    const Deferred<QStringList> one = valuesOf(typed, "K1");
    const Deferred<QStringList> all = valuesOf(typed, "K%");
    typed.run();
    EXPECT_EQ(one.get(), QStringList{"v1"});
    EXPECT_EQ(all.get(), (QStringList{"v1", "v2"}));
    EXPECT_EQ(RunAlone(cn(), [](Batch& b) { return valuesOf(b, "K2"); }), QStringList{"v2"});
    Batch none(cn());
    none.run(); // nothing queued: nothing sent
}

TEST_F(Flushing, CallsComeBackInOrderAndAFailureEndsOnlyItsOwn) {
    expectCallsInOrderEachFailingAlone();
}

// Sent one statement at a time, everything comes out the same: a batch,
// a stream, and a transaction of the caller's.
TEST_F(Flushing, EachStatementAloneGivesTheSameResults) {
    EachStatementAlone alone;
    expectCallsInOrderEachFailingAlone();

    long rows = 0;
    EXPECT_TRUE(cn().stream("select n from generate_series(1, 1200) n", {}, [&](const Rows& batch) {
        rows += batch.rowCount();
        return true;
    }));
    EXPECT_EQ(rows, 1200);

    cn().beginTrans();
    cn().execute("insert into qb_t_saves values (3)");
    Recordset inside = cn().call("qb_test_Convention", {QString("K1"), 1, 0});
    EXPECT_EQ(inside["UserValue"].text(), "v1");
    cn().rollbackTrans();
    EXPECT_EQ(saved(), 2);
}

TEST_F(Flushing, InTheConnectionsTransactionAFailureEndsTheCallsAfterIt) {
    cn().beginTrans();
    Batch batch(cn());
    Queued first = batch.execute("insert into qb_t_saves values (1)");
    Queued failed = batch.execute("select 1 / 0");
    Queued after = batch.execute("insert into qb_t_saves values (2)");
    batch.run();
    EXPECT_FALSE(first.failure());
    EXPECT_TRUE(failed.failure());
    EXPECT_EQ(failure([&] { after.recordset(); }).number(), err::ErrorsInCommand);
    EXPECT_TRUE(failure([&] { cn().commitTrans(); }).description().contains("rolled back"));
    EXPECT_EQ(saved(), 0);
}

TEST_F(Flushing, ABatchRunsOnTheThreadThatOwnsItsConnection) {
    QStringList values;
    std::thread worker([&] {
        Connection own = cn().twin();
        own.open();
        Batch batch(own);
        const Deferred<QStringList> all = valuesOf(batch, "K%");
        batch.run();
        values = all.get();
    });
    worker.join();
    EXPECT_EQ(values, (QStringList{"v1", "v2"}));
}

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

// A cursor that fails when read ends its own call: its transaction does not
// stay open, aborted, under the calls sent after it in the same flush.
TEST_F(Flushing, ACursorThatFailsWhenReadEndsOnlyItsOwnCall) {
    db().exec("create function qb_t_badcursor(out return_value integer, out rs refcursor) "
              "language plpgsql as $$ begin "
              "open rs for select 1 / (g - 2) from generate_series(1, 3) g; "
              "return_value := 0; end $$");
    Batch batch(cn());
    Queued failed = batch.call("qb_t_badcursor");
    Queued after = batch.call("qb_test_Convention", {QString("K2"), 1, 0});
    Queued written = batch.execute("insert into qb_t_saves values (1)");
    batch.run();

    const auto e = failure([&] { failed.recordset(); });
    EXPECT_TRUE(e.description().contains("division by zero")) << e.description().toStdString();
    EXPECT_FALSE(after.failure());
    EXPECT_EQ(after.recordset()["UserValue"].text(), "v2");
    EXPECT_FALSE(written.failure());
    EXPECT_EQ(saved(), 1); // done, outside any transaction left behind

    // The session goes on outside a transaction.
    cn().execute("insert into qb_t_saves values (2)");
    EXPECT_EQ(saved(), 2);
    EXPECT_EQ(cn().call("qb_test_Convention", {QString("K1"), 1, 0})["UserValue"].text(), "v1");
}

// A call outside a transaction reads its cursors and ends its transaction
// together: its work is committed with rows read whole, and rolled back when
// a cursor fails as it is read.
TEST_F(Flushing, ACallsWorkStandsOnlyWithItsCursorsRead) {
    db().exec("create function qb_t_wrote(n integer, out return_value integer, out rs refcursor) "
              "language plpgsql as $$ begin "
              "insert into qb_t_saves values (n); "
              "open rs for select 10 / (g - n) from generate_series(1, 3) g; "
              "return_value := 0; end $$");
    Recordset read = cn().call("qb_t_wrote", {5});
    EXPECT_EQ(read.recordCount(), 3);
    EXPECT_FALSE(cn().inTransaction());
    EXPECT_EQ(saved(), 1);

    const auto e = failure([&] { cn().call("qb_t_wrote", {2}); });
    EXPECT_TRUE(e.description().contains("division by zero")) << e.description().toStdString();
    EXPECT_EQ(saved(), 1);
    cn().execute("insert into qb_t_saves values (9)");
    EXPECT_EQ(saved(), 2);
}

// Calls that return cursors, run together, read them in one flush; whichever
// of them fails, when called, when its cursor is read or when its work is
// committed, fails alone: the others give their rows and their work is done
// once, as each alone would.
TEST_F(Flushing, CursorCallsRunTogetherEachFailAlone) {
    db().exec("create table qb_t_parent (id integer primary key)");
    db().exec("create table qb_t_child (p integer references qb_t_parent "
              "deferrable initially deferred)");
    db().exec(R"(create function qb_t_wcursor(n integer, fail text, out return_value integer,
        out rs refcursor) language plpgsql as $$ begin
        insert into qb_t_saves values (n);
        if fail = 'call' then raise exception 'qb_t call % failed', n; end if;
        if fail = 'commit' then insert into qb_t_child values (n); end if;
        if fail = 'read' then open rs for select 1 / (g - 2) from generate_series(1, 3) g;
        else open rs for select n * 10 as v; end if;
        return_value := 0; end $$)");
    const struct {
        const char* fail;
        const char* message;
    } places[] = {{"call", "qb_t call"}, {"read", "division by zero"}, {"commit", "foreign key"}};
    for (const auto& place : places)
        for (int failing = 1; failing <= 3; ++failing) {
            const std::string at = std::string(place.fail) + " " + std::to_string(failing);
            db().exec("delete from qb_t_saves");
            Batch batch(cn());
            std::vector<Queued> calls;
            for (int n = 1; n <= 3; ++n)
                calls.push_back(
                    batch.call("qb_t_wcursor", {n, QString(n == failing ? place.fail : "none")}));
            Queued written = batch.execute("insert into qb_t_saves values (4)");
            batch.run();
            for (int n = 1; n <= 3; ++n) {
                if (n == failing) {
                    const auto e = failure([&] { calls[n - 1].recordset(); });
                    EXPECT_TRUE(e.description().contains(place.message))
                        << at << ": " << e.description().toStdString();
                } else {
                    EXPECT_FALSE(calls[n - 1].failure()) << at << " " << n;
                    EXPECT_EQ(calls[n - 1].recordset().field(0).toInt(), n * 10) << at;
                }
            }
            EXPECT_FALSE(written.failure()) << at;
            Recordset rs = db().connect().execute(
                "select string_agg(n::text, ',' order by n) from qb_t_saves");
            QStringList expected;
            for (int n = 1; n <= 4; ++n)
                if (n != failing)
                    expected << QString::number(n);
            EXPECT_EQ(rs.field(0).text(), expected.join(',')) << at;
            // No transaction is left open on the session.
            EXPECT_EQ(db().connect()
                          .execute("select state from pg_stat_activity where pid = ?",
                                   {cn().backendProcessId()})
                          .field(0)
                          .text(),
                      "idle")
                << at;
        }
}

// The caller's transaction can end with its batch: the commit goes with the
// rows of the cursors, and a failure anywhere in the batch turns it into the
// rollback of everything, which the commit reports.
TEST_F(Flushing, ATransactionEndsWithItsBatchAndARollbackIsReportedAsSuch) {
    db().exec("create function qb_t_badcursor(out return_value integer, out rs refcursor) "
              "language plpgsql as $$ begin "
              "open rs for select 1 / (g - 2) from generate_series(1, 3) g; "
              "return_value := 0; end $$");
    struct Case {
        const char* failing; // what fails in the batch, if anything
        bool committed;
    };
    for (const Case& c : {Case{"", true}, Case{"select 1 / 0", false}, Case{"cursor", false}}) {
        SCOPED_TRACE(c.failing);
        db().exec("truncate qb_t_saves");
        cn().beginTrans();
        Batch batch(cn());
        batch.execute("insert into qb_t_saves values (1)");
        if (QByteArray(c.failing) == "cursor")
            batch.call("qb_t_badcursor");
        else if (*c.failing)
            batch.execute(c.failing);
        Queued read = batch.call("qb_test_Convention", {QString("K2"), 1, 0});
        Queued committed = batch.commitTrans();
        batch.run();
        EXPECT_FALSE(cn().inTransaction());
        if (c.committed) {
            EXPECT_FALSE(committed.failure());
            EXPECT_EQ(read.recordset()["UserValue"].text(), "v2");
        } else {
            const auto e = failure([&] { committed.recordset(); });
            EXPECT_TRUE(e.description().contains("rolled back")) << e.description().toStdString();
        }
        EXPECT_EQ(saved(), c.committed ? 1 : 0);
        EXPECT_EQ(cn().execute("select 7").field(0).toInt(), 7);
    }
    Batch outside(cn());
    EXPECT_EQ(failure([&] { outside.commitTrans(); }).number(), err::InvalidArgument);
}

TEST_F(Flushing, ABatchThatOnlyEndsATransactionWithNothingInItSendsNothing) {
    cn().beginTrans();
    Batch batch(cn());
    Queued committed = batch.commitTrans();
    batch.run();
    EXPECT_FALSE(committed.failure());
    EXPECT_FALSE(committed.recordset().isOpen());
    EXPECT_FALSE(cn().inTransaction());
}

// A write whose outputs decide what comes next runs with reads whose cursor
// rows are left for the next run; those rows come with the calls queued in
// between and the COMMIT. A failure in the first run is found before anything
// else is sent, and the rollback undoes the lot.
TEST_F(Flushing, RowsLeftForTheNextRunComeWithTheCallsQueuedInBetween) {
    for (const bool alone : {false, true}) {
        for (const bool fails : {false, true}) {
            SCOPED_TRACE(std::string(alone ? "each statement alone" : "pipelined") +
                         (fails ? ", a failure in the first run" : ""));
            std::optional<EachStatementAlone> oneByOne;
            if (alone)
                oneByOne.emplace();
            db().exec("truncate qb_t_saves");
            cn().beginTrans();
            Batch batch(cn());
            Queued first = batch.execute("insert into qb_t_saves values (1)");
            Queued read = batch.call("qb_test_Convention", {QString("K2"), 1, 0});
            if (fails)
                batch.execute("select 1 / 0");
            batch.runLeavingRows();
            EXPECT_TRUE(first.ran());
            if (fails) {
                EXPECT_EQ(failure([&] { batch.throwFirstFailure(); }).number(),
                          err::ErrorsInCommand);
                cn().rollbackTrans();
                EXPECT_EQ(saved(), 0);
                EXPECT_EQ(cn().execute("select 7").field(0).toInt(), 7);
                continue;
            }
            batch.throwFirstFailure();
            EXPECT_FALSE(read.ran());
            Queued second = batch.execute("insert into qb_t_saves values (2)");
            Queued committed = batch.commitTrans();
            batch.run();
            EXPECT_FALSE(committed.failure());
            EXPECT_FALSE(second.failure());
            EXPECT_EQ(read.recordset()["UserValue"].text(), "v2");
            EXPECT_FALSE(cn().inTransaction());
            EXPECT_EQ(saved(), 2);
        }
    }
}

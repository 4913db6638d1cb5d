#include "Failure.h"
#include "ado/Ado.h"
#include "qbtest/TestDatabase.h"

#include <gtest/gtest.h>
#include <limits>

using namespace ado;

namespace {

class Stream : public qbtest::DatabaseTest {};

struct Received {
    std::vector<long> sizes;
    Rows all;
    std::function<bool(const Rows&)> taker(long stopAfter = -1) {
        return [this, stopAfter](const Rows& batch) {
            sizes.push_back(batch.rowCount());
            all.append(batch);
            return stopAfter < 0 || all.rowCount() < stopAfter;
        };
    }
};

} // namespace

TEST_F(Stream, RowsArriveInGrowingBatchesAsTheServerSentThem) {
    Received got;
    EXPECT_TRUE(cn().stream("select n, 'T' || n as name, null::int as nothing, "
                            "timestamp '2026-03-01 09:30:00' + n * interval '1 day' as stamp "
                            "from generate_series(1, ?) n where n % ? = 0",
                            {12000, 1}, got.taker(), 100, 4000));
    EXPECT_EQ(got.sizes, (std::vector<long>{100, 400, 1600, 4000, 4000, 1900}));
    ASSERT_EQ(got.all.rowCount(), 12000);
    EXPECT_EQ(got.all.columnIndex("NAME"), 1);
    EXPECT_EQ(got.all.columnType(0), adInteger);
    EXPECT_EQ(got.all.value(11999, 0).toInt(), 12000);
    EXPECT_EQ(got.all.text(5000, 1), "T5001");
    EXPECT_TRUE(got.all.isNull(7, 2));
    EXPECT_EQ(got.all.text(7, 2), "");
    EXPECT_EQ(got.all.text(0, 3), "3/2/2026 9:30:00 AM");
    EXPECT_EQ(got.all.value(0, 3).toDateTime(), QDateTime(QDate(2026, 3, 2), QTime(9, 30)));

    // An empty result still gives its columns.
    Received none;
    EXPECT_TRUE(cn().stream("select 1 as a where false", {}, none.taker()));
    ASSERT_EQ(none.sizes, std::vector<long>{0});
    EXPECT_EQ(none.all.columnName(0), "a");
}

TEST_F(Stream, StoppingOrFailingLeavesTheConnectionReady) {
    Received part;
    EXPECT_FALSE(
        cn().stream("select n from generate_series(1, 100000) n", {}, part.taker(600), 500, 500));
    EXPECT_EQ(part.all.rowCount(), 1000);

    Received failed;
    try {
        cn().stream("select 1 / (n - 700) from generate_series(1, 5000) n", {}, failed.taker(),
                    500);
        ADD_FAILURE() << "no error";
    } catch (const qb::RuntimeError& e) {
        EXPECT_EQ(e.number(), err::ErrorsInCommand);
        EXPECT_TRUE(e.description().contains("division by zero"));
    }
    EXPECT_EQ(failed.all.rowCount(), 500); // the batch before the failing one

    // Inside the caller's transaction: its cursor is closed, the next stream works.
    cn().beginTrans();
    Received first, second;
    EXPECT_FALSE(cn().stream("select n from generate_series(1, 10000) n", {}, first.taker(10), 10));
    EXPECT_TRUE(cn().stream("select n from generate_series(1, 30) n", {}, second.taker(), 10));
    cn().commitTrans();
    EXPECT_EQ(second.all.rowCount(), 30);
    EXPECT_EQ(cn().execute("select 7").field(0).toInt(), 7);
}

// The first rows are asked for with the opening: when the opening fails,
// what was asked for with it is read away, alone or in the caller's transaction.
TEST_F(Stream, AStreamThatCannotOpenLeavesTheConnectionReady) {
    for (const bool inTransaction : {false, true}) {
        if (inTransaction)
            cn().beginTrans();
        Received none;
        const auto e = failure([&] {
            cn().stream("select qb_no_such_column from generate_series(1, 10)", {}, none.taker());
        });
        EXPECT_TRUE(e.description().contains("qb_no_such_column")) << e.description().toStdString();
        EXPECT_TRUE(none.sizes.empty());
        if (inTransaction)
            cn().rollbackTrans();
        Received next;
        EXPECT_TRUE(cn().stream("select n from generate_series(1, 30) n", {}, next.taker(), 10));
        EXPECT_EQ(next.sizes, (std::vector<long>{10, 20}));
        EXPECT_EQ(cn().execute("select 7").field(0).toInt(), 7);
    }
}

TEST_F(Stream, AProcedureStreamsItsFirstCursorWithItsOutputs) {
    db().exec(R"(create function qb_t_listing(n integer, out return_value integer,
        out total integer, out rs1 refcursor, out rs2 refcursor) language plpgsql as $$
        begin open rs1 for select g as id from generate_series(1, n) g;
              open rs2 for select 'other' as x;
              total := n; return_value := 3; end $$)");
    Command cmd(cn());
    cmd.setCommandText("qb_t_listing");
    cmd.setCommandType(adCmdStoredProc);
    cmd.addParameter("@RETURN_VALUE", adInteger, adParamReturnValue);
    cmd.addParameter("@n", adInteger, adParamInput, 0, 2500);
    cmd.addParameter("@total", adInteger, adParamOutput);
    Received got;
    EXPECT_TRUE(cmd.stream(got.taker(), 1000, 1000));
    EXPECT_EQ(got.sizes, (std::vector<long>{1000, 1000, 500}));
    EXPECT_EQ(got.all.value(2499, 0).toInt(), 2500);
    EXPECT_EQ(cmd.returnValue().toInt(), 3);
    EXPECT_EQ(cmd.parameter("@total").value().toInt(), 2500);
}

TEST_F(Stream, ATwinOpensLikeItsConnectionAndRecordsetRowsShareTheResult) {
    Connection twin = cn().twin();
    EXPECT_FALSE(twin.isOpen());
    twin.open();
    EXPECT_NE(twin.backendProcessId(), cn().backendProcessId());
    EXPECT_EQ(twin.catalog(), cn().catalog());

    Recordset rs = cn().execute("select n, 'x' || n as t from generate_series(1, 3) n");
    rs.setSort("n desc");
    const Rows rows = rs.rows(); // in the order received, whatever the sort
    EXPECT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.text(0, 1), "x1");
    EXPECT_EQ(rs.field("t").text(), "x3");
}

TEST_F(Stream, TimestampPartsAreWhatTheValueShows) {
    Received got;
    EXPECT_TRUE(cn().stream("select timestamp '2026-03-01 09:30:05.250' as plain, "
                            "timestamp '2026-11-01 01:30:00' as late, "
                            "timestamptz '2026-03-01 09:30:00+02' as zoned, "
                            "null::timestamp as nothing, 'infinity'::timestamp as endless, "
                            "timestamp '0044-03-15 12:00:00 BC' as ancient, "
                            "'2026-03-01 09:30:00'::text as written",
                            {}, got.taker()));
    ASSERT_EQ(got.all.rowCount(), 1);
    for (int column : {0, 1}) {
        QDate date;
        QTime time;
        ASSERT_TRUE(got.all.localDateTime(0, column, &date, &time)) << column;
        const QDateTime value = got.all.value(0, column).toDateTime();
        EXPECT_EQ(date, value.date());
        EXPECT_EQ(time, value.time());
    }
    // The value is the one to ask for a zone, NULL, a text or a form the
    // value keeps as text.
    for (int column : {2, 3, 4, 5, 6}) {
        QDate date;
        QTime time;
        EXPECT_FALSE(got.all.localDateTime(0, column, &date, &time)) << column;
    }
}

TEST_F(Stream, TextsSentTogetherComeBackInOrderAndAFailureEndsOnlyItsOwn) {
    cn().setCommandTimeout(7);
    struct Got {
        int index;
        long rows;
        QString first;
        int error;
    };
    std::vector<Got> got;
    auto take = [&](int index, const Rows& rows, std::exception_ptr thrown) {
        int error = 0;
        try {
            if (thrown)
                std::rethrow_exception(thrown);
        } catch (const qb::RuntimeError& e) {
            error = e.number();
            EXPECT_TRUE(e.description().contains("division by zero"));
            ASSERT_FALSE(cn().errors().isEmpty());
            EXPECT_EQ(cn().errors().last().description, e.description());
        }
        // The connection is busy with the texts still to come.
        EXPECT_EQ(failure([&] { cn().execute("select 1"); }).number(), err::StillExecuting);
        got.push_back(
            {index, rows.rowCount(), rows.rowCount() ? rows.text(0, 0) : QString(), error});
    };
    cn().executeEach({"select n from generate_series(1, 3000) n",
                      "select 1 / (n - 2) from generate_series(1, 5) n", "show statement_timeout",
                      "select 'x' where false"},
                     take);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].rows, 3000);
    EXPECT_EQ(got[0].first, "1");
    EXPECT_EQ(got[1].error, err::ErrorsInCommand);
    EXPECT_EQ(got[1].rows, 0);
    EXPECT_EQ(got[2].first, "7s"); // the command timeout holds for each
    EXPECT_EQ(got[3].rows, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(got[i].index, i);

    // A caller's error stops the handing over and leaves the connection ready.
    int calls = 0;
    EXPECT_THROW(cn().executeEach({"select 1", "select 2", "select 3"},
                                  [&](int, const Rows&, std::exception_ptr) {
                                      ++calls;
                                      throw std::runtime_error("stop");
                                  }),
                 std::runtime_error);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(cn().execute("select 7").field(0).toInt(), 7);

    // A closed connection says so, as execute does.
    Connection closed;
    EXPECT_EQ(failure([&] { closed.executeEach({"select 1"}, take); }).number(), err::ObjectClosed);
}

// A short list's rows and the end of its transaction go in the flush that
// opens it: nothing stays locked once the rows are in, and what the text
// wrote is committed.
TEST_F(Stream, AShortListComesWithTheEndOfItsTransaction) {
    db().exec("create table qb_t_listed (n integer)");
    db().exec("insert into qb_t_listed select g from generate_series(1, 3000) g");
    db().exec(R"(create function qb_t_note(n integer) returns integer language sql as
        $$ insert into qb_t_listed values (-n); select n $$)");
    const int pid = cn().backendProcessId();
    Received got;
    EXPECT_TRUE(cn().streamShortList("select n from qb_t_listed where n > ? order by n", {0},
                                     got.taker(), 100));
    EXPECT_EQ(got.sizes, (std::vector<long>{100, 1000, 1000, 900}));
    EXPECT_EQ(got.all.value(2999, 0).toInt(), 3000);
    EXPECT_EQ(db().ownerColumn("select state from pg_stat_activity where pid = ?", {pid}),
              QStringList{"idle"});
    db().exec("set lock_timeout = '5s'; alter table qb_t_listed add column x integer");

    Received noted;
    EXPECT_TRUE(cn().streamShortList("select qb_t_note(5) as n", {}, noted.taker()));
    EXPECT_EQ(noted.sizes, (std::vector<long>{1}));
    EXPECT_EQ(db().ownerColumn("select count(*) from qb_t_listed where n = -5"), QStringList{"1"});
}

// A failure in the rows rolls the list back: the rows before it were
// handed over, the list fails, the next command does not.
TEST_F(Stream, AShortListThatFailsIsRolledBackAndTheNextCommandIsItsOwn) {
    Received failed;
    const auto e = failure([&] {
        cn().streamShortList("select 1 / (n - 300) from generate_series(1, 1000) n", {},
                             failed.taker(), 100);
    });
    EXPECT_TRUE(e.description().contains("division by zero")) << e.description().toStdString();
    EXPECT_EQ(failed.sizes, (std::vector<long>{100, 199}));
    cn().clearErrors();
    EXPECT_EQ(cn().execute("select 41 + 1").field(0).toInt(), 42);
    EXPECT_TRUE(cn().errors().isEmpty());
    EXPECT_FALSE(cn().inTransaction());
}

// A procedure's short list: its first batch, then the rest asked for at once
// with the end of the transaction, handed over in slices as it arrives.
TEST_F(Stream, AProceduresShortListComesInSlicesWithItsTransactionEnded) {
    db().exec(R"(create function qb_t_short(n integer, out return_value integer,
        out rs1 refcursor) language plpgsql as $$
        begin open rs1 for select g from generate_series(1, n) g; return_value := 4; end $$)");
    const int pid = cn().backendProcessId();
    auto run = [&](int n, Received& got) {
        Command cmd(cn());
        cmd.setCommandText("qb_t_short");
        cmd.setCommandType(adCmdStoredProc);
        cmd.addParameter("@RETURN_VALUE", adInteger, adParamReturnValue);
        cmd.addParameter("@n", adInteger, adParamInput, 0, n);
        EXPECT_TRUE(cmd.streamShortList(got.taker(), 10));
        EXPECT_EQ(cmd.returnValue().toInt(), 4);
    };
    Received got, few;
    run(2500, got);
    EXPECT_EQ(got.sizes, (std::vector<long>{10, 1000, 1000, 490}));
    EXPECT_EQ(got.all.value(2499, 0).toInt(), 2500);
    EXPECT_EQ(db().ownerColumn("select state from pg_stat_activity where pid = ?", {pid}),
              QStringList{"idle"});
    run(3, few);
    EXPECT_EQ(few.sizes, (std::vector<long>{3}));
}

// A procedure's list read whole: its first batch, then the rest asked for
// with the end of the transaction and handed over in slices of the size
// asked for. Stopped or failing midway, the session goes on outside a
// transaction.
TEST_F(Stream, AProceduresWholeListComesInSlicesWithItsTransactionEnded) {
    db().exec(R"(create function qb_t_whole(n integer, out return_value integer,
        out rs1 refcursor) language plpgsql as $$
        begin open rs1 for select 30000 / (30000 - g) as q, g from generate_series(1, n) g;
        return_value := 4; end $$)");
    const int pid = cn().backendProcessId();
    auto run = [&](int n, Received& got, long stopAfter = -1) {
        Command cmd(cn());
        cmd.setCommandText("qb_t_whole");
        cmd.setCommandType(adCmdStoredProc);
        cmd.addParameter("@RETURN_VALUE", adInteger, adParamReturnValue);
        cmd.addParameter("@n", adInteger, adParamInput, 0, n);
        return cmd.streamWhole(got.taker(stopAfter), 100, 10000);
    };
    Received got;
    EXPECT_TRUE(run(25000, got));
    EXPECT_EQ(got.sizes, (std::vector<long>{100, 1000, 10000, 10000, 3900}));
    EXPECT_EQ(got.all.value(24999, 1).toInt(), 25000);
    EXPECT_EQ(db().ownerColumn("select state from pg_stat_activity where pid = ?", {pid}),
              QStringList{"idle"});

    Received stopped;
    EXPECT_FALSE(run(25000, stopped, 5000));
    EXPECT_EQ(stopped.all.value(4999, 1).toInt(), 5000);
    EXPECT_FALSE(cn().inTransaction());
    EXPECT_EQ(cn().execute("select 7").field(0).toInt(), 7);

    Received failed;
    const auto e = failure([&] { run(40000, failed); });
    EXPECT_TRUE(e.description().contains("division by zero")) << e.description().toStdString();
    EXPECT_FALSE(cn().inTransaction());
    EXPECT_EQ(cn().execute("select 7").field(0).toInt(), 7);
}

// The rest of a short list is handed over in slices while it arrives; the
// rows are read across the slices' bounds as they were sent.
TEST_F(Stream, AShortListsRestComesInSlicesAsItArrives) {
    const QString text = "select n, 'T' || n as name from generate_series(1, ?) n";
    const struct {
        int rows;
        std::vector<long> sizes;
    } cases[] = {
        {2600, {100, 1000, 1000, 500}},
        {2100, {100, 1000, 1000}}, // no empty slice after a full one
        {0, {0}},                  // no row still gives the columns
    };
    for (const auto& c : cases) {
        Received got;
        EXPECT_TRUE(cn().streamShortList(text, {c.rows}, got.taker(), 100));
        EXPECT_EQ(got.sizes, c.sizes) << c.rows;
        ASSERT_EQ(got.all.rowCount(), c.rows);
        EXPECT_EQ(got.all.columnName(1), "name");
        for (long row : {99L, 100L, 1099L, 1100L, long(c.rows) - 1})
            if (row >= 0 && row < c.rows) {
                EXPECT_EQ(got.all.value(row, 0).toLongLong(), row + 1);
                EXPECT_EQ(got.all.text(row, 1), "T" + QString::number(row + 1));
            }
    }
}

// Stopped midway, a list read in the caller's transaction leaves it going;
// a list whose taker fails, or whose connection is lost midway, fails with
// the rows before handed over whole.
TEST_F(Stream, AShortListEndedMidwayLeavesTheConnectionReady) {
    db().exec("create table qb_t_kept (n integer)");
    const QString text = "select n, repeat('x', 100) as pad from generate_series(1, ?) n";
    cn().beginTrans();
    cn().execute("insert into qb_t_kept values (1)");
    Received stopped;
    EXPECT_FALSE(cn().streamShortList(text, {30000}, stopped.taker(20000), 100));
    EXPECT_EQ(stopped.all.rowCount(), 20100);
    cn().execute("insert into qb_t_kept values (2)");
    cn().commitTrans();
    EXPECT_EQ(db().ownerColumn("select count(*) from qb_t_kept"), QStringList{"2"});

    long taken = 0;
    EXPECT_THROW(cn().streamShortList(text, {30000},
                                      [&](const Rows& batch) {
                                          if ((taken += batch.rowCount()) > 10000)
                                              throw std::runtime_error("taker failed");
                                          return true;
                                      }),
                 std::runtime_error);
    EXPECT_FALSE(cn().inTransaction());
    EXPECT_EQ(cn().execute("select 7").field(0).toInt(), 7);

    const int pid = cn().backendProcessId();
    Received cut;
    const auto e = failure([&] {
        // More than the sockets between them hold: the server is still sending.
        cn().streamShortList(
            text, {300000},
            [&](const Rows& batch) {
                if (cut.all.rowCount() == 100)
                    db().exec("select pg_terminate_backend(?)", {pid});
                return cut.taker()(batch);
            },
            100);
    });
    EXPECT_EQ(e.number(), err::Fail) << e.description().toStdString();
    ASSERT_GT(cut.all.rowCount(), 100);
    EXPECT_LT(cut.all.rowCount(), 300000);
    const long last = cut.all.rowCount() - 1;
    EXPECT_EQ(cut.all.value(last, 0).toLongLong(), last + 1);
    EXPECT_EQ(cut.all.text(last, 1).size(), 100);
    EXPECT_EQ(cn().execute("select 7").field(0).toInt(), 7);
}

// A list read whole comes in slices copied from its rows one by one: every
// value, NULL and type as sent, in order across the slices' bounds.
TEST_F(Stream, AWholeListComesInSlicesWithEveryValueInOrder) {
    Received got;
    EXPECT_TRUE(cn().streamWhole(
        "select n, 'T' || n as name, case when n % 3 = 0 then null else n end as third, "
        "timestamp '2026-03-01 09:30:00' + n * interval '1 second' as stamp "
        "from generate_series(1, ?) n order by n",
        {25000}, got.taker(), 100, 10000));
    EXPECT_EQ(got.sizes, (std::vector<long>{100, 10000, 10000, 4900}));
    ASSERT_EQ(got.all.rowCount(), 25000);
    EXPECT_EQ(got.all.columnName(2), "third");
    EXPECT_EQ(got.all.columnType(0), adInteger);
    for (long row : {0L, 99L, 100L, 10099L, 10100L, 24999L}) {
        const long n = row + 1;
        EXPECT_EQ(got.all.value(row, 0).toLongLong(), n);
        EXPECT_EQ(got.all.text(row, 1), "T" + QString::number(n));
        EXPECT_EQ(got.all.isNull(row, 2), n % 3 == 0) << row;
        EXPECT_EQ(got.all.value(row, 3).toDateTime(),
                  QDateTime(QDate(2026, 3, 1), QTime(9, 30)).addSecs(n));
    }

    Received none;
    EXPECT_TRUE(cn().streamWhole("select 1 as a where false", {}, none.taker()));
    ASSERT_EQ(none.sizes, std::vector<long>{0});
    EXPECT_EQ(none.all.columnName(0), "a");
}

// Stopped midway, a list that would never end is ended on the server; a
// failure midway hands over the rows before it, then fails. The connection
// goes on either way.
TEST_F(Stream, AWholeListStoppedOrFailingMidwayLeavesTheConnectionReady) {
    Received stopped;
    EXPECT_FALSE(cn().streamWhole(
        "with recursive s(n) as (select 1 union all select n + 1 from s) select n from s", {},
        stopped.taker(1000), 500, 500));
    EXPECT_EQ(stopped.all.rowCount(), 1000);
    EXPECT_EQ(stopped.all.value(999, 0).toInt(), 1000);
    EXPECT_EQ(cn().execute("select 7").field(0).toInt(), 7);

    Received failed;
    const auto e = failure([&] {
        cn().streamWhole("select 30000 / (30000 - n) as q from generate_series(1, 40000) n", {},
                         failed.taker(), 100, 10000);
    });
    EXPECT_EQ(e.number(), err::ErrorsInCommand);
    EXPECT_TRUE(e.description().contains("division by zero")) << e.description().toStdString();
    EXPECT_EQ(failed.sizes, (std::vector<long>{100, 10000, 10000, 9899}));
    EXPECT_EQ(failed.all.value(29998, 0).toInt(), 30000);
    EXPECT_FALSE(cn().inTransaction());
    EXPECT_EQ(cn().execute("select 7").field(0).toInt(), 7);
}

TEST_F(Stream, BatchSizesUpToTheLargestIntGrowWithoutOverflow) {
    const int largest = std::numeric_limits<int>::max();
    for (const int first : {largest / 4 + 1, largest / 2, largest}) {
        SCOPED_TRACE(first);
        Received got;
        EXPECT_TRUE(
            cn().stream("select n from generate_series(1, 50) n", {}, got.taker(), first, largest));
        EXPECT_EQ(got.all.rowCount(), 50);
    }
}

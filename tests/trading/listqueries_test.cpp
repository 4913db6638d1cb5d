// The trade and ticket query classes against the database: what the
// procedures receive, the boxes of a missing connection and of errors, and
// Cancel while a query runs.
#include "TradeListFixture.h"
#include "qb/Forms.h"
#include "qb/ListQueries.h"
#include "qb/frmPleaseWait.h"
#include "qbtest/TestSession.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace qb;

namespace {

// This text serves twice: as the signature of the replaced function and, through argList, as the
// source of the argument names. PostgreSQL replaces a function only when the argument types match.
// With other types it would add an overload beside the existing procedure, and with other names it
// would refuse the statement.
const char* const kTradeParams =
    "startDate timestamp, endDate timestamp, startTime varchar(12), endTime varchar(12), "
    "TraderID varchar(8), Symbol varchar(35), MMID varchar(6), execQuantity integer, "
    "execPrice qb_money, Action varchar(6), execMarket varchar(6), TKID integer, "
    "RepCode varchar(3), ParentAccount varchar(8), RuxaID varchar(15), IsUnsolicited char(1), "
    "AccountType integer, SecurityType varchar(10), Firm char(4), Underlyer varchar(35), "
    "Liquidity varchar(1)";
const char* const kTicketParams =
    "startDate timestamp, endDate timestamp, startTime varchar(12), endTime varchar(12), "
    "TraderID varchar(8), Symbol varchar(35), tkPref varchar(6), tkQuantity integer, "
    "tkPrice qb_money, tkAction varchar(6), tkMarket varchar(6), Pending char(1), "
    "TKID integer, RepCode varchar(3), ParentAccount varchar(8), RuxaID varchar(15), "
    "IsUnsolicited char(1), AccountType integer, SecurityType varchar(10), Firm char(4), "
    "Underlyer varchar(35), OrderyType varchar(50), TIF integer";

} // namespace

// Tests swap a search procedure with replace(), run a query through execute(), and read what
// arrived with captured(). Failures that keep a query from starting are collected in notStarted,
// while boxes shown during a run go to the fixture's dialogs.
class ListQueryTest : public TradeListTest {
protected:
    // Replaces a search procedure by one that records its arguments (or runs
    // `body` first) and returns no row.
    void replace(const char* procedure, const char* params, const char* body = "") {
        // Replacing twice in one database must not fail on the existing table.
        db().exec("create table if not exists captured (args text)");
        // The arguments are stored as the text of a row value, where a null is an empty place
        // between commas and a text with blanks is quoted. `body` runs before the insert, so one
        // that raises an error leaves nothing captured. The cursor is opened on a select without
        // rows because the callers expect a result set back.
        db().exec(QStringLiteral("create or replace function %1(%2) returns setof refcursor "
                                 "language plpgsql as $$ declare c refcursor; begin %3 "
                                 "insert into captured select row(%4)::text; "
                                 "open c for select 1 as x where false; return next c; end $$")
                      .arg(procedure, params, body, argList(params)));
    }
    static QString argList(const char* params) {
        QStringList names;
        // Takes the first word of each parameter, so "startDate timestamp, endDate timestamp"
        // becomes "startDate, endDate". The list must therefore be separated by exactly a comma
        // and one blank.
        for (const QString& p : QString::fromLatin1(params).split(", "))
            names.append(p.section(' ', 0, 0));
        return names.join(", ");
    }
    // Reads one row without any ordering, so a test that runs several queries has to empty the
    // table in between. The result is an empty string when the procedure recorded nothing.
    QString captured() {
        ado::Recordset rs = cn().execute("select args from captured");
        return rs.eof() ? QString() : rs.field("args").text();
    }
    long rowsSeen = 0;
    QStringList notStarted;
    BackgroundQuery::Receiver counter() {
        return [this](const ado::Rows& batch) { rowsSeen += batch.rowCount(); };
    }
    // Starts the query and waits for its end; false when it was not started,
    // its class's text of the failure kept in notStarted.
    template <class Query, class Args>
    bool execute(Query& query, const Args& args, frmPleaseWait& wait,
                 BackgroundQuery::Receiver receiver = {}) {
        // Set by the end callback, which runs from the event loop; qWaitFor below keeps that loop
        // turning.
        bool ended = false;
        const Outcome<Nothing> started = query.ExecuteQuery(
            args, wait.Waiter(), receiver ? receiver : counter(), [&ended] { ended = true; });
        // A query that can't start reports it in the returned outcome, and no end is waited for.
        // The true returned further down means that the query started, not that it succeeded.
        if (started.isFailed()) {
            notStarted << query.ErrorText(started.failure());
            return false;
        }
        EXPECT_FALSE(ended) << "told before the events ran";
        EXPECT_TRUE(QTest::qWaitFor([&ended] { return ended; }, 40000));
        return true;
    }
};

TEST_F(ListQueryTest, TradeCriteriaReachTheProcedureAsTypedValuesAndNulls) {
    replace("UA_TradesQuery_V13", kTradeParams);
    GetTrades query(Access::Of(qbtest::TestSession()));
    query.Init(3);
    ASSERT_TRUE(query.ready());
    TradeQueryArgs a;
    // A date goes out as a timestamp at midnight, as the expected text shows.
    a.startDate = QDate(2026, 3, 1);
    a.endDate = QDate(2026, 3, 11);
    a.StartTime = "03:00:00";
    a.TraderId = "ALICE";
    a.Symbol = "  ";                                 // blanks are sent as they are
    a.Size = 0;                                      // no criterion
    a.price = Currency::parse("1234567890123.4567"); // a double sent ...4568
    a.action = "Z";
    a.TKID = "42";
    // Arrives as Y in the IsUnsolicited argument.
    a.IsSolicited = "Unsolicited";
    a.AccountType = 0; // sent as 0
    a.SecurityType = "All";
    a.Liquidity = "A";
    frmPleaseWait wait;
    EXPECT_TRUE(execute(query, a, wait));
    // An empty place is a null, since an empty string would show as a quoted pair. After ALICE
    // come the two blanks of the symbol, then nulls for MMID and for the size of 0, then the price
    // with all four decimals. The account type's 0 is kept, unlike the size's.
    EXPECT_EQ(captured(), "(\"2026-03-01 00:00:00\",\"2026-03-11 00:00:00\",03:00:00,,ALICE,\"  "
                          "\",,,1234567890123.4567,Z,,42,,,,Y,0,All,,,A)");
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(ListQueryTest, TicketPendingAndTimeInForce) {
    replace("UA_TicketsQuery_V14", kTicketParams);
    // Each tail is the end of the captured row, from the nulls before Pending to TIF. Pending is
    // sent as 1 or as null, never as 0. A TIF of -1 becomes null, whereas 0 is a real value and is
    // sent. The 0 in the middle is the account type, which these cases leave at its default.
    const std::tuple<bool, int32_t, const char*> cases[] = {
        {true, -1, ",,,,1,,,,,,0,,,,,)"},
        {false, 0, ",,,,,,,,,,0,,,,,0)"},
        {false, 99996, ",,,,,,,,,,0,,,,,99996)"}};
    for (const auto& [pending, tif, tail] : cases) {
        // captured() reads a single row, so the previous case's row has to go first.
        db().exec("delete from captured");
        GetTickets query(Access::Of(qbtest::TestSession()));
        ASSERT_TRUE(query.Init(3));
        TicketQueryArgs a;
        a.startDate = a.endDate = QDate(2026, 3, 11);
        a.Pending = pending;
        a.TIF = tif;
        frmPleaseWait wait;
        EXPECT_TRUE(execute(query, a, wait));
        EXPECT_TRUE(captured().endsWith(QLatin1String(tail))) << captured().toStdString();
    }
}

// Init refuses the type without a box and leaves the connection text for the caller to show.
// Running the query all the same must come back as a failed outcome with the class's own text, not
// start anything.
TEST_F(ListQueryTest, AnUnknownDatabaseTypeIsNotReadyAndItsRunGivesTheClassBox) {
    {
        GetTrades trades(Access::Of(qbtest::TestSession()));
        trades.Init(2);
        EXPECT_FALSE(trades.ready());
        EXPECT_EQ(trades.ConnectFailedText(), "Can not open DB connection to get trades ");
        frmPleaseWait wait;
        EXPECT_FALSE(execute(trades, TradeQueryArgs{}, wait));
    }
    GetTickets tickets(Access::Of(qbtest::TestSession()));
    EXPECT_FALSE(tickets.Init(4));
    EXPECT_EQ(tickets.ConnectFailedText(), "Can not open DB connection to get tickets ");
    frmPleaseWait wait;
    EXPECT_FALSE(execute(tickets, TicketQueryArgs{}, wait));
    EXPECT_EQ(notStarted,
              QStringList({"GetTrades class\r\nError : 10024\r\nDescr : command object for Query "
                           "Trades was not initialized",
                           "GetTickets class\r\nError : 10024\r\nDescr : command object for Query "
                           "Tickets was not initialized"}));
}

TEST_F(ListQueryTest, ErrorBoxesOfTheClassesAndOfTheRun) {
    // An error inside ExecuteQuery: a ticket id that is no number.
    GetTrades trades(Access::Of(qbtest::TestSession()));
    trades.Init(3);
    TradeQueryArgs a;
    a.startDate = a.endDate = kToday;
    // The id is converted while the arguments are prepared, so the error is returned by
    // ExecuteQuery and no box appears.
    a.TKID = "12x";
    frmPleaseWait wait;
    EXPECT_FALSE(execute(trades, a, wait));
    EXPECT_EQ(notStarted, QStringList{"GetTrades class\r\nError : 13\r\nDescr : Type mismatch"});

    // A failure of the run itself: the wait window's box.
    replace("UA_TicketsQuery_V14", kTicketParams, "raise exception 'no tickets today';");
    GetTickets tickets(Access::Of(qbtest::TestSession()));
    ASSERT_TRUE(tickets.Init(3));
    TicketQueryArgs t;
    t.startDate = t.endDate = kToday;
    // The box comes up while execute() waits, so its answer must be queued beforehand. The
    // description is the message raised by the procedure, and the query still counts as started.
    dialogs.expect("GetTickets class\r\nError : -2147217900\r\nDescr : no tickets today");
    frmPleaseWait wait2;
    EXPECT_TRUE(execute(tickets, t, wait2));
    // Nothing left pending shows that the expected box really appeared.
    EXPECT_EQ(dialogs.pendingAnswers(), 0u);
}

TEST_F(ListQueryTest, CancelStopsASlowQuery) {
    // The sleep is longer than the 30 seconds waited below, so an end within that time can't be
    // the procedure finishing by itself.
    replace("UA_TradesQuery_V13", kTradeParams, "perform pg_sleep(60);");
    GetTrades query(Access::Of(qbtest::TestSession()));
    query.Init(3);
    TradeQueryArgs a;
    a.startDate = a.endDate = kToday;
    frmPleaseWait wait;
    bool ended = false;
    QElapsedTimer clock;
    clock.start();
    // Called directly because execute() would not return before the query's end, leaving no moment
    // to press Cancel.
    ASSERT_TRUE(
        query.ExecuteQuery(a, wait.Waiter(), counter(), [&ended] { ended = true; }).isDone());
    EXPECT_TRUE(wait.isVisible());
    QTest::mouseClick(wait.btnCancel, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&ended] { return ended; }, 30000));
    EXPECT_TRUE(wait.CommandCanceled);
    EXPECT_EQ(rowsSeen, 0);
    // The cancelled run must not surface as an error box.
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(ListQueryTest, TheHistoricDatabaseAnswersBothSearches) {
    // No procedure is replaced here: the searches run against a second database with one execution
    // and one ticket, both dated ten days back and so inside the range from twelve days to one day
    // ago.
    qbtest::TestDatabase historic("backoffice");
    qbtest::TestSession().sHistoricDB = historic.connectionString();
    // The execution and ticket rows below carry neither firm nor rep code. Both criteria can match
    // only through this user's row, by way of ALICE.
    historic.exec("insert into tblUser (TraderID, Firm, RepCode) values ('ALICE', 'QBTR', 'A01')");
    historic.exec("insert into tblExecutions (Executor, Shares, Price, TraderID, Symbol, Action, "
                  "Market, ExecTime) values (1, 100, 20.5, 'ALICE', 'MSFT', 'B', 'ISLD', ?)",
                  {at(kToday.addDays(-10), 9)});
    historic.exec("insert into tblTickets (tkUser, tkSymbol, tkAction, tkQuantity, tkEnteredDate) "
                  "values ('ALICE', 'MSFT', 'B', 300, ?)",
                  {at(kToday.addDays(-10), 9)});
    ado::Rows trades, tickets;
    {
        GetTrades query(Access::Of(qbtest::TestSession()));
        query.Init(5);
        TradeQueryArgs a;
        a.startDate = kToday.addDays(-12);
        a.endDate = kToday.addDays(-1);
        a.RepCode = "A01";
        frmPleaseWait wait;
        // Rows are delivered in batches, so they are appended rather than assigned.
        EXPECT_TRUE(execute(query, a, wait, [&](const ado::Rows& b) { trades.append(b); }));
    }
    GetTickets query(Access::Of(qbtest::TestSession()));
    ASSERT_TRUE(query.Init(5));
    TicketQueryArgs t;
    t.startDate = kToday.addDays(-12);
    t.endDate = kToday.addDays(-1);
    t.firm = "QBTR";
    frmPleaseWait wait;
    EXPECT_TRUE(execute(query, t, wait, [&](const ado::Rows& b) { tickets.append(b); }));
    ASSERT_EQ(trades.rowCount(), 1);
    EXPECT_EQ(trades.text(0, trades.columnIndex("newrep")), "A01");
    ASSERT_EQ(tickets.rowCount(), 1);
    EXPECT_EQ(tickets.text(0, tickets.columnIndex("Firm")), "QBTR");
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(ListQueryTest, ClosingTheListDuringItsQueryStopsTheQueryFirst) {
    replace("UA_TradesQuery_V13", kTradeParams, "perform pg_sleep(60);");
    // Set before the form is opened, because Open itself is given no report mode.
    CurrentReportMode(qbtest::TestSession()) = ReportMode::Trades();
    list_ = static_cast<frmTradeList*>(forms::Open(
        qbtest::TestSession(), QStringLiteral("frmTradeList"), forms::Mode::NewModeless));
    // The wait window is a child of the list and is destroyed with it; the guarded pointer then
    // turns null instead of dangling.
    QPointer<frmPleaseWait> wait;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            wait = list_->findChild<frmPleaseWait*>();
            return wait && wait->isVisible();
        },
        20000));
    QElapsedTimer clock;
    clock.start();
    // Closing marks the wait window as cancelled at once, but the list outlives the call until the
    // query has ended.
    list_->close();
    EXPECT_TRUE(wait->CommandCanceled);
    EXPECT_FALSE(list_.isNull()); // until the query has ended
    EXPECT_TRUE(QTest::qWaitFor([this] { return list_.isNull(); }, 40000));
    EXPECT_LT(clock.elapsed(), 40000); // not the query's minute
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(ListQueryTest, AListOpenedWhileAnotherQueriesLeavesTheFirstToEndOnItsOwn) {
    // The first query waits for the gate (half a minute at most), the second
    // sleeps for a minute.
    db().exec("create sequence calls");
    db().exec("create table gate (opened boolean)");
    db().exec("insert into gate values (false)");
    // The sequence tells the two calls apart: the first gets 1 and polls the gate, the second gets
    // 2 and sleeps. The loop sees the later update because each statement in a volatile function
    // takes a fresh snapshot under read committed. Its limit works because clock_timestamp() moves
    // on while statement_timestamp() stays fixed.
    replace("UA_TradesQuery_V13", kTradeParams,
            "if nextval('calls') = 1 then "
            "while not (select opened from gate) and "
            "clock_timestamp() < statement_timestamp() + interval '30 seconds' loop "
            "perform pg_sleep(0.02); end loop; "
            "else perform pg_sleep(60); end if;");
    // Counts the server sessions busy with the search. This connection has to be left out, since
    // the text of its own statement contains the procedure's name too.
    const auto running = [this] {
        return cn()
            .execute("select count(*) as n from pg_stat_activity where datname = "
                     "current_database() and state = 'active' and pid <> pg_backend_pid() and "
                     "query ilike '%UA_TradesQuery_V13%'")
            .field("n")
            .toInt();
    };
    const auto open = [] {
        CurrentReportMode(qbtest::TestSession()) = ReportMode::Trades();
        return QPointer<frmTradeList>(static_cast<frmTradeList*>(forms::Open(
            qbtest::TestSession(), QStringLiteral("frmTradeList"), forms::Mode::NewModeless)));
    };
    list_ = open();
    // The second list may open only once the first query is running; otherwise the second might
    // draw number 1 and wait at the gate in its place.
    ASSERT_TRUE(QTest::qWaitFor([&] { return running() == 1; }, 20000));
    const QPointer<frmTradeList> second = open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return running() == 2; }, 20000));

    db().exec("update gate set opened = true");
    // Print comes back once a list's load has ended.
    ASSERT_TRUE(QTest::qWaitFor([this] { return list_->cmdPrint->isEnabled(); }, 20000));
    // The replaced procedure returns no row, so a load that ended normally shows zero.
    EXPECT_EQ(list_->Label8->text(), "0 records");
    ASSERT_FALSE(second.isNull());
    // The first list's end must not touch the second, whose query is still asleep: its Print stays
    // disabled and its own wait window stays up.
    EXPECT_FALSE(second->cmdPrint->isEnabled());
    auto* secondWait = second->findChild<frmPleaseWait*>();
    ASSERT_NE(secondWait, nullptr);
    EXPECT_TRUE(secondWait->isVisible());

    // Ends the second query early; the wait below is shorter than its minute of sleep.
    second->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.isNull(); }, 40000));
    EXPECT_TRUE(dialogs.boxes().empty());
}

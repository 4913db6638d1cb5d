/*
 * Drives the corporate actions window against databases created for each test: one holds the
 * pending actions, the others hold price history. A test picks the charting hosts by filling the
 * session before it opens the window, ticks rows, announces each message box with dialogs.expect,
 * and then clicks Approve or Reject. The outcome is read from five places: the activity log, the
 * audit trail, the action's status, the price rows and the reloaded list. Most of the cases are
 * about runs that reach only some hosts, where an action has to stay pending without being applied
 * twice to the same database. The last test calls the read and reject functions directly, without
 * a window.
 */
#include "RefdataFixture.h"
#include "qb/Async.h"
#include "qb/CorporateActionRun.h"
#include "qb/StopAtBox.h"
#include "qb/frmCorporateActions.h"
#include "qbtest/Operations.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

using namespace qb;

namespace {

// Stands alone when a status call fails, but is only the first paragraph of the box when an action
// reached some of the databases and not others.
const char* const kApplyFailed =
    "An error occurred while updating the charting databases.\r\n"
    "Some of your approvals could not be processed.  Please try again.";
// Used both for a load that breaks off halfway and for a refresh after the first connection
// failed; that first failure has a text of its own.
const char* const kLoadFailed = "Could not retrieve corporate actions from database.";

// The host appears exactly as it is listed in the session, including a port or anything after a
// semicolon, so tests pass the same string they put in the list.
QString unreachable(const QString& host) {
    return "Could not connect to charting database on " + host + ".\r\nDo you wish to proceed?";
}

// The corporate-actions database and two Charting databases of the test
// cluster, listed with a third host that refuses connections.
class CorporateActionsTest : public RefdataTest {
protected:
    // The databases are created anew for each test, so a test may alter tables, add triggers or
    // replace functions in them without affecting the next one. Both charting databases get the
    // same rows, and a difference between them after a run therefore comes from the run.
    void SetUp() override {
        RefdataTest::SetUp();
        corp = std::make_unique<qbtest::TestDatabase>("corpactions");
        chart1 = std::make_unique<qbtest::TestDatabase>("charting");
        chart2 = std::make_unique<qbtest::TestDatabase>("charting");
        session().sCorpActionsDB = corp->connectionString();
        // Each reachable entry names its own database after the slash, as hostOf builds it. This
        // default is a name neither charting database has, so a run that ignored the name in the
        // entry would not find the seeded prices.
        session().sChartingDBName = "unused_default";
        session().sChartingDBUsername = corp->cluster().user;
        session().sChartingDBPassword.clear();
        // The unreachable host comes last on purpose: both good connections are already made and
        // logged when its question appears, and the tests check what happens to them.
        session().aChartingDatabases = {hostOf(*chart1), hostOf(*chart2), kUnreachable};
        // Five rows of which the window lists three: IDs 1, 2 and 4. ID 3 repeats the LUMQ split
        // with a lower-case event code and ID 5 has the code DIV, and neither is shown. Tests that
        // look up a status by ID rely on these numbers.
        corp->exec("insert into tblCorporateActions (ID, Event, Symbol, NewSymbol, Exchange, "
                   "NewExchange, Factor, EffectiveDate) values "
                   "(1, 'SYM', 'HALO', 'HALX', 'NYSE', 'ARCA', 0, '2026-03-10'), "
                   "(2, 'SPLT', 'LUMQ', '', 'NASDAQ', 'NASDAQ', 2, '2026-03-05'), "
                   "(3, 'splt', 'LUMQ', '', 'NASDAQ', 'NASDAQ', 2, '2026-03-05'), "
                   "(4, 'SPLR', 'BRVX', '', 'NYSE', 'NYSE', 0.5, '2026-03-05'), "
                   "(5, 'DIV', 'BRVX', '', 'NYSE', 'NYSE', 0, '2026-03-05')");
        // LUMQ has a price on each side of its split date, 2026-03-05. A split by 2 turns the
        // close of 81 on 03-02 into 40.5 and the volume of 5000 into 10000, while the row of 03-06
        // has to keep its 42.
        for (auto* chart : {chart1.get(), chart2.get()})
            chart->exec("insert into tblPriceHistory values "
                        "('HALO', '2026-03-02', 40, 41, 39, 40.5, 1000), "
                        "('LUMQ', '2026-03-02', 80, 82, 79, 81, 5000), "
                        "('LUMQ', '2026-03-06', 42, 43, 41, 42, 9000), "
                        "('BRVX', '2026-03-02', 3, 3.5, 2.5, 3.25, 700)");
    }

    // These settings name databases that belong to this fixture, so they are not left in the
    // session once the test is over.
    void TearDown() override {
        RefdataTest::TearDown();
        session().aChartingDatabases.clear();
        session().sCorpActionsDB.clear();
        session().sChartingDBName.clear();
        session().sChartingDBUsername.clear();
    }

    // Builds the entry format of the session's host list: host h, port 5 and database d give
    // "h,5/d". Log lines, boxes and audit texts repeat the entry unchanged, which is why the
    // expectations are built from this function too.
    static QString hostOf(const qbtest::TestDatabase& chart) {
        return chart.cluster().host + "," + QString::number(chart.cluster().port) + "/" +
               chart.name();
    }
    // Port 1 of the local machine, where nothing is expected to listen, so the connection is
    // refused. There is no database part because the attempt never gets that far.
    static constexpr const char* kUnreachable = "127.0.0.1,1";

    frmCorporateActions* window() { return open<frmCorporateActions>(); }

    // Uses the keyboard because a key press makes the box emit clicked, which setChecked does not
    // do. A handler attached to that signal would be missed otherwise.
    static void toggle(QCheckBox* box) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
    }

    // Text that ends in a line break splits into a last empty entry, which is dropped. An empty
    // log splits into one empty string and so comes out as an empty list, as the test without any
    // reachable host needs.
    static QStringList logLines(frmCorporateActions* form) {
        QStringList lines = form->txtActivityLog->toPlainText().split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    // Only adds ticks: rows that are already checked stay so, and a symbol that is not in the list
    // is passed over without an error.
    static void check(frmCorporateActions* form, const QStringList& symbols) {
        for (int i = 0; i < form->lvwActions->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = form->lvwActions->topLevelItem(i);
            if (symbols.contains(row->text(0)))
                row->setCheckState(0, Qt::Checked);
        }
    }
    // Reads through a connection taken from the test database, apart from the window's own, so it
    // sees what a run has committed. No row and a null both give an empty string; the eof test
    // comes first because without a row there is no field to read.
    static QString scalarOf(const qbtest::TestDatabase& on, const QString& sql) {
        ado::Recordset rs = on.connect().execute(sql);
        return rs.eof() || rs.field(0).isNull() ? QString() : rs.field(0).text();
    }
    // LUMQ's close before the split date and HALO's row count, on one database.
    static QString chartState(const qbtest::TestDatabase& chart) {
        // Puts both effects into one string. The seeded state reads "81 HALO=1", a rename alone
        // gives "81 HALO=0", and a rename plus the split by 2 gives "40.5 HALO=0". The cast to
        // float8 drops trailing zeros, so the text does not depend on the column's scale.
        return scalarOf(chart, "select ClosePrice::float8 from tblPriceHistory where Symbol = "
                               "'LUMQ' and TradeDate = '2026-03-02'") +
               " HALO=" +
               scalarOf(chart, "select count(*) from tblPriceHistory where Symbol = "
                               "'HALO'");
    }
    // Gives the status, a space and the user: "1 ADMIN" once approved, "-1 ADMIN" once rejected. A
    // pending action gives "0 " with the space at the end. The coalesce is needed because joining
    // a null user in SQL would make the whole text null, and scalarOf would return it as empty.
    QString statusOf(int id) {
        return scalarOf(*corp, QStringLiteral("select Status || ' ' || coalesce(StatusUser, '') "
                                              "from tblCorporateActions where ID = %1")
                                   .arg(id));
    }
    QString connected(const qbtest::TestDatabase& chart) {
        return "Connected to charting database on " + hostOf(chart);
    }

    std::unique_ptr<qbtest::TestDatabase> corp, chart1, chart2;
};

} // namespace

TEST_F(CorporateActionsTest, ListsTheKnownEventCodesWithTheirActions) {
    frmCorporateActions* form = window();
    EXPECT_EQ(texts(form->lvwActions), QStringList({"HALO", "LUMQ", "BRVX"}));
    EXPECT_EQ(texts(form->lvwActions, 1),
              QStringList({"New Symbol: HALX", "Split Factor: 2", "Split Factor: 0.5"}));
    EXPECT_EQ(texts(form->lvwActions, 3), QStringList({"NYSE", "NASDAQ", "NYSE"}));
    EXPECT_EQ(texts(form->lvwActions, 4), QStringList({"ARCA", "NASDAQ", "NYSE"}));
    // Only the date is compared; nine characters cover "3/10/2026", and whatever follows it in the
    // cell is left out.
    EXPECT_EQ(form->lvwActions->topLevelItem(0)->text(2).left(9), "3/10/2026");

    toggle(form->chkSelectAll);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(form->lvwActions->topLevelItem(i)->checkState(0), Qt::Checked);
    // One row is changed by hand between the two toggles of the box. The second toggle still has
    // to clear all three rows, whatever route their ticks came by.
    form->lvwActions->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    form->lvwActions->topLevelItem(1)->setCheckState(0, Qt::Checked); // by hand
    toggle(form->chkSelectAll);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(form->lvwActions->topLevelItem(i)->checkState(0), Qt::Unchecked);
}

// The second of three rows carries the bad ID. Row D after it is sound but must not appear, which
// shows that the load stops at the bad row instead of skipping it, while row A from before it
// stays listed.
TEST_F(CorporateActionsTest, ANullOrRepeatedIdEndsTheLoadKeepingEarlierRows) {
    for (const char* bad : {"null", "1"}) {
        SCOPED_TRACE(bad);
        // PostgreSQL does not let "create or replace" change the return type of an existing
        // function, so the column list here has to stay the same as the function's own.
        corp->exec(QStringLiteral(
                       "create or replace function UAD_LoadCorporateActions() returns table (ID "
                       "integer, Event varchar, Symbol varchar, NewSymbol varchar, Exchange "
                       "varchar, NewExchange varchar, Factor numeric, EffectiveDate date) "
                       "language sql as $$ values (1, 'SYM', 'A', 'B', 'X', 'Y', 0, "
                       "'2026-03-02'::date), (%1, 'SPLT', 'C', '', 'X', 'Y', 2, '2026-03-02'), "
                       "(7, 'SPLT', 'D', '', 'X', 'Y', 2, '2026-03-02') $$")
                       .arg(bad));
        dialogs.expect(kLoadFailed);
        frmCorporateActions* form = window();
        EXPECT_EQ(dialogs.boxes().back().title, "Error");
        EXPECT_EQ(texts(form->lvwActions), QStringList({"A"}));
    }
}

// The connection attempt belongs to opening the window, so its box is announced before window() is
// called. The window opens all the same with an empty list, and a later refresh reports the
// general load failure instead of the connection text.
TEST_F(CorporateActionsTest, AnUnreachableDatabaseIsReportedAndLaterLoadsFail) {
    session().sCorpActionsDB = "Provider=SQLOLEDB;Data Source=127.0.0.1,1;Initial Catalog=x;";
    dialogs.expect("A connection could not be established with the corporate actions database.");
    frmCorporateActions* form = window();
    EXPECT_EQ(form->lvwActions->topLevelItemCount(), 0);
    dialogs.expect(kLoadFailed);
    click(form->cmdRefresh);
}

// With no row ticked the run still goes through its whole course: connect, close, reload. The
// blank entries in the host list are passed over without a question or a log line.
TEST_F(CorporateActionsTest, ApprovingNothingConnectsEveryHostClosesAndReloads) {
    session().aChartingDatabases = {hostOf(*chart1), "", hostOf(*chart2), ""};
    frmCorporateActions* form = window();
    // Changed directly in the database after the window has loaded, so HALO can leave the list
    // only through a reload.
    corp->exec("update tblCorporateActions set Status = 1 where ID = 1");
    click(form->cmdApprove);
    EXPECT_EQ(logLines(form), QStringList({connected(*chart1), connected(*chart2),
                                           "Connections to charting databases closed"}));
    EXPECT_EQ(texts(form->lvwActions), QStringList({"LUMQ", "BRVX"}));
}

// Covers an empty list, a list of blanks and a single host that cannot be reached. All three end
// in the same box, and the ticked action keeps its status "0 ".
TEST_F(CorporateActionsTest, NoHostListedOrReachableGivesItsBoxAndNoLogLine) {
    for (const QStringList& hosts :
         {QStringList(), QStringList({"", ""}), QStringList({"db host;Password=x"})}) {
        session().aChartingDatabases = hosts;
        frmCorporateActions* form = window();
        check(form, {"HALO"});
        // value(0) gives an empty string for an empty list too, so only the third case expects the
        // question. Even after Yes there is nothing to go on with, and the second box follows.
        if (!hosts.value(0).isEmpty())
            dialogs.expect(unreachable("db host;Password=x"), vbYes);
        dialogs.expect("Connections could not be established with any of the charting databases.");
        click(form->cmdApprove);
        EXPECT_TRUE(logLines(form).isEmpty());
        EXPECT_EQ(statusOf(1), "0 ");
    }
}

// Both good connections exist by the time No is given. They are closed and logged as closed, but
// prices, status and audit trail stay as seeded.
TEST_F(CorporateActionsTest, NoAtTheUnreachableHostAppliesNothing) {
    frmCorporateActions* form = window();
    check(form, {"HALO", "LUMQ"});
    dialogs.expect(unreachable(kUnreachable), vbNo);
    click(form->cmdApprove);
    EXPECT_EQ(dialogs.boxes().back().title, "Warning");
    EXPECT_EQ(logLines(form), QStringList({connected(*chart1), connected(*chart2),
                                           "Connections to charting databases closed"}));
    EXPECT_EQ(chartState(*chart1), "81 HALO=1");
    EXPECT_EQ(chartState(*chart2), "81 HALO=1");
    EXPECT_EQ(statusOf(1), "0 ");
    EXPECT_TRUE(auditTrail().isEmpty());
    EXPECT_EQ(form->lvwActions->topLevelItemCount(), 3);
}

// Each Charting connection is logged as it is made: the question about the
// one that failed comes with the earlier ones already in the log.
TEST_F(CorporateActionsTest, TheLogShowsEachConnectionBeforeTheRunAsks) {
    frmCorporateActions* form = window();
    check(form, {"HALO"});
    QStringList logAtBox;
    // Copies the log at the moment the box is raised. Reading it after the click would not show
    // whether the lines were there before the question.
    dialogs.onBox = [&](const test::RecordedBox&) { logAtBox = logLines(form); };
    dialogs.expect(unreachable(kUnreachable), vbNo);
    click(form->cmdApprove);
    // The hook refers to local variables of this test and must be gone before they are.
    dialogs.onBox = nullptr;
    EXPECT_EQ(logAtBox, QStringList({connected(*chart1), connected(*chart2)}));
    EXPECT_TRUE(form->cmdApprove->isEnabled());
}

// Exit names an approval while it runs; its Stop, given at the question
// about the unreachable host, applies nothing and still closes the
// connections made.
TEST_F(CorporateActionsTest, ExitsStopAppliesNothingAndClosesTheConnections) {
    frmCorporateActions* form = window();
    check(form, {"HALO", "LUMQ"});
    // Gives the stop while the box is open. The box itself is answered with Yes, so it is the stop
    // and not the answer that keeps the actions from being applied.
    test::StopAtBox stop(dialogs);
    dialogs.expect(unreachable(kUnreachable), vbYes);
    click(form->cmdApprove);
    // Returning from the click does not prove that the run has ended; the checks below need the
    // finished operation.
    ASSERT_TRUE(qbtest::WaitForOperations());
    EXPECT_EQ(stop.named(), QStringList{"An approval of corporate actions"});
    EXPECT_TRUE(async::Unfinished().isEmpty());
    EXPECT_EQ(logLines(form), QStringList({connected(*chart1), connected(*chart2),
                                           "Connections to charting databases closed"}));
    EXPECT_EQ(chartState(*chart1), "81 HALO=1");
    EXPECT_EQ(chartState(*chart2), "81 HALO=1");
    EXPECT_EQ(statusOf(1), "0 ");
    EXPECT_TRUE(auditTrail().isEmpty());
    EXPECT_TRUE(form->cmdApprove->isEnabled());
}

// When an action reaches each listed database, the log and audit lines carry no host names. The
// lists of hosts appear only for actions that got to some of them.
TEST_F(CorporateActionsTest, ApprovedActionsChangeEveryListedDatabase) {
    session().aChartingDatabases = {hostOf(*chart1), "", hostOf(*chart2)};
    frmCorporateActions* form = window();
    check(form, {"HALO", "LUMQ"});
    click(form->cmdApprove);
    EXPECT_EQ(logLines(form), QStringList({connected(*chart1), connected(*chart2),
                                           "Symbol changed from HALO to HALX",
                                           "Stock split affected for LUMQ by "
                                           "factor 2",
                                           "Connections to charting databases closed"}));
    for (auto* chart : {chart1.get(), chart2.get()}) {
        EXPECT_EQ(chartState(*chart), "40.5 HALO=0");
        // The earliest LUMQ row is the one before the split date: its volume of 5000 is multiplied
        // by the factor as its price is divided by it.
        EXPECT_EQ(scalarOf(*chart, "select Volume from tblPriceHistory where Symbol = 'LUMQ' "
                                   "order by TradeDate limit 1"),
                  "10000");
        EXPECT_EQ(scalarOf(*chart, "select ClosePrice::float8 from tblPriceHistory where "
                                   "Symbol = 'LUMQ' and TradeDate = '2026-03-06'"),
                  "42"); // on and after the effective date: unchanged
    }
    EXPECT_EQ(auditTrail(),
              QStringList({"96 Symbol changed from HALO to HALX for charting data",
                           "96 Stock split affected for LUMQ by factor 2 for charting data"}));
    EXPECT_EQ(statusOf(1), "1 ADMIN");
    EXPECT_EQ(statusOf(2), "1 ADMIN");
    EXPECT_EQ(texts(form->lvwActions), QStringList({"BRVX"}));
}

// One of three Charting databases takes no connection: Yes applies the
// checked actions to the other two, and each stays pending, with the third
// named in the log, the audit and the box. Once it takes connections again,
// a new approval applies them there only.
TEST_F(CorporateActionsTest, AnActionOneDatabaseMissedStaysPendingUntilItGetsThere) {
    // Gets the same HALO and LUMQ rows as the other two, so chartState can be compared across all
    // three databases.
    qbtest::TestDatabase chart3("charting");
    chart3.exec("insert into tblPriceHistory values "
                "('HALO', '2026-03-02', 40, 41, 39, 40.5, 1000), "
                "('LUMQ', '2026-03-02', 80, 82, 79, 81, 5000)");
    // Shuts the database at the cluster while its data stays in place. The statement goes through
    // the cluster's admin connection, since the closed database could not be reached to open it
    // again.
    const auto allowConnections = [&](bool allowed) {
        chart3.cluster().adminExec(QStringLiteral("alter database %1 with allow_connections %2")
                                       .arg(chart3.name(), allowed ? "true" : "false"));
    };
    const QString h1 = hostOf(*chart1), h2 = hostOf(*chart2), h3 = hostOf(chart3);
    session().aChartingDatabases = {h1, h2, h3};
    // Has to come after the seeding above, which needs a connection to this database.
    allowConnections(false);
    frmCorporateActions* form = window();
    check(form, {"HALO", "LUMQ"});
    dialogs.expect(unreachable(h3), vbYes)
        .expect("These actions did not reach every charting database and stay pending:\r\n"
                "HALO (New Symbol: HALX): not on " +
                h3 + "\r\nLUMQ (Split Factor: 2): not on " + h3 +
                "\r\nApprove them again once those databases can be reached: only they will "
                "be updated.");
    click(form->cmdApprove);
    EXPECT_EQ(dialogs.boxes().back().title, "Warning");
    // The ending shared by the log and audit lines of the first run: the hosts reached, then the
    // one missed.
    const QString first = " on " + h1 + ", " + h2 + "; not on " + h3 + ", still pending";
    EXPECT_EQ(logLines(form), QStringList({connected(*chart1), connected(*chart2),
                                           "Symbol changed from HALO to HALX" + first,
                                           "Stock split affected for LUMQ by factor 2" + first,
                                           "Connections to charting databases closed"}));
    EXPECT_EQ(
        auditTrail(),
        QStringList({"96 Symbol changed from HALO to HALX for charting data" + first,
                     "96 Stock split affected for LUMQ by factor 2 for charting data" + first}));
    EXPECT_EQ(statusOf(1), "0 ");
    EXPECT_EQ(statusOf(2), "0 ");
    EXPECT_EQ(texts(form->lvwActions), QStringList({"HALO", "LUMQ", "BRVX"})); // still pending
    EXPECT_EQ(chartState(*chart1), "40.5 HALO=0");
    EXPECT_EQ(chartState(*chart2), "40.5 HALO=0");

    // Opened before the next check, which connects to the database itself and finds it untouched
    // by the first run.
    allowConnections(true);
    EXPECT_EQ(chartState(chart3), "81 HALO=1");
    check(form, {"HALO", "LUMQ"});
    click(form->cmdApprove);
    const QString second = " on " + h3 + "; every charting database has it now";
    // The log keeps growing over both approvals in this window. The first run left five lines: two
    // connections, two actions and the closing line.
    EXPECT_EQ(logLines(form).mid(5),
              QStringList({connected(*chart1), connected(*chart2), connected(chart3),
                           "Symbol changed from HALO to HALX" + second,
                           "Stock split affected for LUMQ by factor 2" + second,
                           "Connections to charting databases closed"}));
    // The first two audit records come from the partial run; they stay, and the second run adds
    // its own.
    EXPECT_EQ(
        auditTrail().mid(2),
        QStringList({"96 Symbol changed from HALO to HALX for charting data" + second,
                     "96 Stock split affected for LUMQ by factor 2 for charting data" + second}));
    // A second split on the first two databases would have left 20.25 instead of 40.5.
    for (const qbtest::TestDatabase* chart : {chart1.get(), chart2.get(), &chart3})
        EXPECT_EQ(chartState(*chart), "40.5 HALO=0"); // each split once
    EXPECT_EQ(statusOf(1), "1 ADMIN");
    EXPECT_EQ(statusOf(2), "1 ADMIN");
    // Two actions times three databases: one record for each pair, collected over both runs.
    EXPECT_EQ(scalarOf(*corp, "select count(*) from tblCorporateActionApplied"), "6");
    EXPECT_EQ(texts(form->lvwActions), QStringList({"BRVX"}));
}

// The constraint accepts the seeded volumes, the highest being 9000, and fails only when the split
// doubles 5000 to 10000. The symbol change passes it, so the second database takes the first
// action and refuses the second.
TEST_F(CorporateActionsTest, AFailureMidRunStopsThereAndARetryFillsOnlyTheGap) {
    session().aChartingDatabases = {hostOf(*chart1), hostOf(*chart2)};
    // The split of LUMQ cannot be applied on the second database.
    chart2->exec("alter table tblPriceHistory add constraint small check (Volume < 10000)");
    frmCorporateActions* form = window();
    // Selecting all rows puts BRVX behind the failing split, so the test can show that the run
    // does not go on to it.
    toggle(form->chkSelectAll);
    const QString partly =
        " on " + hostOf(*chart1) + "; not on " + hostOf(*chart2) + ", still pending";
    // One box holds both the failure and the list of pending actions. BRVX is not named there
    // because the run never started on it.
    dialogs.expect(QString(kApplyFailed) +
                   "\r\n\r\nThese actions did not reach every charting database and stay "
                   "pending:\r\nLUMQ (Split Factor: 2): not on " +
                   hostOf(*chart2) +
                   "\r\nApprove them again once those databases can be reached: only they "
                   "will be updated.");
    click(form->cmdApprove);
    EXPECT_EQ(logLines(form), QStringList({connected(*chart1), connected(*chart2),
                                           "Symbol changed from HALO to HALX",
                                           "Stock split affected for LUMQ by factor 2" + partly,
                                           "Connections to charting databases closed"}));
    EXPECT_EQ(chartState(*chart1), "40.5 HALO=0");
    EXPECT_EQ(chartState(*chart2), "81 HALO=0");
    // Applying the factor of 0.5 would have changed the close to 6.5.
    EXPECT_EQ(scalarOf(*chart1, "select ClosePrice::float8 from tblPriceHistory where Symbol = "
                                "'BRVX'"),
              "3.25"); // the third action untouched
    EXPECT_EQ(
        auditTrail(),
        QStringList({"96 Symbol changed from HALO to HALX for charting data",
                     "96 Stock split affected for LUMQ by factor 2 for charting data" + partly}));
    EXPECT_EQ(statusOf(1), "1 ADMIN");
    EXPECT_EQ(statusOf(2), "0 ");
    EXPECT_EQ(form->lvwActions->topLevelItemCount(), 3); // not reloaded

    chart2->exec("alter table tblPriceHistory drop constraint small");
    // The failed run did not reload the list, so HALO is still shown until this refresh although
    // it is already approved.
    click(form->cmdRefresh);
    check(form, {"LUMQ"});
    click(form->cmdApprove);
    // The last line reports the closing of the connections, so the action's line is the one before
    // it.
    EXPECT_EQ(logLines(form).at(logLines(form).size() - 2),
              "Stock split affected for LUMQ by factor 2 on " + hostOf(*chart2) +
                  "; every charting database has it now");
    EXPECT_EQ(chartState(*chart1), "40.5 HALO=0"); // not divided twice
    EXPECT_EQ(chartState(*chart2), "40.5 HALO=0");
    EXPECT_EQ(statusOf(2), "1 ADMIN");
    EXPECT_EQ(texts(form->lvwActions), QStringList({"BRVX"}));
}

// Setting the status by hand makes the approval's status call fail after the symbol has already
// been changed in the charting database, which is why HALO's rows are gone below. The run then
// ends without starting on LUMQ, and the connections are still closed.
TEST_F(CorporateActionsTest, AFailedStatusCallEndsTheRunLikeAFailedApply) {
    session().aChartingDatabases = {hostOf(*chart1)};
    frmCorporateActions* form = window();
    check(form, {"HALO", "LUMQ"});
    corp->exec("update tblCorporateActions set Status = -1 where ID = 1"); // decided elsewhere
    dialogs.expect(kApplyFailed);
    click(form->cmdApprove);
    EXPECT_EQ(logLines(form).last(), "Connections to charting databases closed");
    EXPECT_EQ(chartState(*chart1), "81 HALO=0"); // the split was never reached
    EXPECT_EQ(statusOf(2), "0 ");
}

TEST_F(CorporateActionsTest, RejectTouchesNoChartingDatabase) {
    // The only listed host refuses connections. If rejecting tried to connect, its question would
    // come up and the log would not hold just the two rejection lines.
    session().aChartingDatabases = {"127.0.0.1,1"};
    frmCorporateActions* form = window();
    check(form, {"HALO", "BRVX"});
    click(form->cmdReject);
    EXPECT_EQ(logLines(form), QStringList({"Symbol change rejected for HALO to HALX",
                                           "Stock split rejected for BRVX by factor 0.5"}));
    EXPECT_EQ(auditTrail(),
              QStringList({"96 Symbol change rejected for HALO to HALX for charting data",
                           "96 Stock split rejected for BRVX by factor 0.5 for charting data"}));
    EXPECT_EQ(statusOf(1), "-1 ADMIN");
    EXPECT_EQ(statusOf(4), "-1 ADMIN");
    EXPECT_EQ(texts(form->lvwActions), QStringList({"LUMQ"}));
}

// The decision stands when its audit record cannot be written: the step is
// done, logged, and names the audit as its failed part for the window's box.
TEST_F(CorporateActionsTest, ARejectionWhoseAuditFailsIsMarkedAndNamesTheAudit) {
    // The trigger sits on the audit table in the main database, while the status is kept in the
    // corporate-actions database. Only the audit insert fails, and the decision can stand without
    // it.
    db().exec("create function qb_no_audit() returns trigger language plpgsql as $$ begin "
              "raise exception 'the audit log is full'; end $$");
    db().exec("create trigger qb_no_audit before insert on tblAudit for each row "
              "execute function qb_no_audit()");
    const Access access = Access::Of(session());
    const Outcome<CorporateActionList> list = ReadCorporateActions(access);
    ASSERT_TRUE(list.isDone());
    const QList<CorporateAction>& actions = list.value().actions;
    const auto halo = std::find_if(actions.begin(), actions.end(),
                                   [](const CorporateAction& a) { return a.Symbol == "HALO"; });
    // Checked with ASSERT because halo is dereferenced below.
    ASSERT_NE(halo, actions.end());

    const Outcome<RejectionStep> step = RejectCorporateAction(access, *halo);
    ASSERT_TRUE(step.isDone());
    EXPECT_EQ(step.value().logText, "Symbol change rejected for HALO to HALX");
    // A failed audit does not stop the pass, so further ticked rows could still be rejected after
    // this one.
    EXPECT_FALSE(step.value().stopsPass);
    ASSERT_EQ(step.failedParts().size(), 1);
    // Looked up by part, with null meaning that this part did not fail; the test must not go on to
    // read the description in that case.
    const DbFailure* audit = step.failedParts().of(CorporateActionPart::Audit);
    ASSERT_NE(audit, nullptr);
    EXPECT_TRUE(audit->description.contains("the audit log is full"));
    EXPECT_EQ(statusOf(1), "-1 ADMIN");
    EXPECT_TRUE(auditTrail().isEmpty());
}

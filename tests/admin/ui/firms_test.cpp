// The firm limits, kill switch and users windows on a fresh trading database:
// ADMIN's firms are KSTR, QBPS, QBTR and ZETA; the messaging service talks
// to loopback listeners of the test's own address.
#include "AdminFixture.h"
#include "qb/Async.h"
#include "qb/Forms.h"
#include "qb/NetListeners.h"
#include "qb/RowsModel.h"
#include "qb/ServerMessaging.h"
#include "qb/ServiceBoxes.h"
#include "qb/StopAtBox.h"
#include "qb/cRegistry.h"
#include "qb/frmAccountMgmt.h"
#include "qb/frmKillSwitch.h"
#include "qb/frmViewUsers.h"
#include "qbtest/Operations.h"
#include "qbtest/TestSession.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

using namespace qb;
using qb::test::TcpListener;
using qb::test::UdpListener;

namespace {

// Builds on AdminTest's database: SetUp adds firms, limits and balances that the tests below read
// back literally, and grants ADMIN both rights of the limits window. Tests drive the window
// through limits(), then compare the grid with tblTraderThreshold and with the audit records of
// code 10. The kill switch and users fixtures derive from this class and reuse its seed, its
// clean-up and shown().
class FirmsTest : public AdminTest {
protected:
    void SetUp() override {
        AdminTest::SetUp();
        // The rows are chosen for their gaps. ZETA has no threshold row and KSTR has a null
        // MaxOrderSize, so both kinds of missing limit occur. NONE is a firm without traders and
        // without a place in ADMIN's list. T1, T3 and T5 are QBTR's traders and start at 7000, so
        // a kill that zeroes them can be seen.
        db().exec(R"(
            insert into tblMPID (MPID, ClearingFirm, ClearingCode) values
                ('QBTR', 'Apex', '0158'), ('KSTR', 'Apex', '0159'), ('QBPS', 'Own', '9901'),
                ('ZETA', 'Apex', '0160'), ('NONE', 'Apex', '0161');
            insert into tblTraderThreshold (MPID, MaxBP, MaxOrderSize, MaxFloatingBP) values
                ('QBTR', 5000000, 50000, 10), ('KSTR', 1000000, null, 4), ('QBPS', 1, 2, 3);
            insert into tblUser (TraderID, AccountCode, Firm, Name, BeginningBalance) values
                ('P1', 'NYC01', 'QBPS', 'Pat Own', 100), ('Z1', 'BOS01', 'ZETA', 'Zed', 2500.5);
            update tblUser set BeginningBalance = 7000 where TraderID in ('T1', 'T3', 'T5');
        )");
        // Full rights are the default; a test that needs fewer calls grant() again before the
        // window is loaded.
        grant({"btnOk", "btnKillSwitch"});
    }
    // Windows still open would outlive the test and its database, so they are deleted before
    // AdminTest::TearDown runs. frmAdminUser is skipped here.
    void TearDown() override {
        for (QWidget* window : forms::Loaded(qbtest::TestSession()))
            if (window->objectName() != "frmAdminUser")
                delete window;
        AdminTest::TearDown();
    }

    // Replaces ADMIN's rights on frmAccountMgmt rather than adding to them: the delete comes
    // first, so an empty list leaves none. A window already loaded has to be deleted and loaded
    // again to show the change.
    void grant(const QStringList& rights) {
        db().exec("delete from UA2_UserObject where UserID = 'ADMIN' and ObjectID in "
                  "(select ObjectID from UA2_Object where FormName = 'frmAccountMgmt')");
        // The insert selects from UA2_Object, so a name without a row there inserts nothing and
        // raises no error. A misspelt right therefore looks like a right that was not granted.
        for (const QString& right : rights)
            cn().execute("insert into UA2_UserObject (UserID, ObjectID, Rights) select 'ADMIN', "
                         "ObjectID, 'F' from UA2_Object where FormName = 'frmAccountMgmt' and "
                         "ObjectName = ?",
                         {right});
    }

    // The window's single instance, loaded and shown at the first call.
    template <class T> static T& shown(QPointer<T>& window) {
        // The QPointer turns null when the window is deleted, so a call after the window has
        // closed loads a new one. Tests that wait for closing must look at the pointer itself, not
        // call the accessor again.
        if (!window) {
            window = &forms::Load<T>(qbtest::TestSession());
            window->show();
            window->activateWindow();
            // Waits for the reads started by loading, so callers find the lists and grids filled.
            // It is an EXPECT because ASSERT needs a function that returns void.
            EXPECT_TRUE(qbtest::WaitForOperations());
        }
        return *window;
    }
    frmAccountMgmt& limits() { return shown(limits_); }
    // Rows count from 0. A cell without an item gives "(none)", which keeps it apart from an empty
    // text and from the "Null" the window shows for a missing limit.
    static QStringList row(const QTableWidget* grid, int r) {
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c)
            cells << (grid->item(r, c) ? grid->item(r, c)->text() : "(none)");
        return cells;
    }
    static QStringList header(const QTableWidget* grid) {
        QStringList names;
        for (int c = 0; c < grid->columnCount(); ++c)
            names << grid->horizontalHeaderItem(c)->text();
        return names;
    }
    // visualRect gives coordinates of the viewport, so the mouse events go to the viewport and not
    // to the table around it.
    void doubleClick(int r, int c) {
        QTableWidget* grid = limits().grdData;
        const QRect cell = grid->visualRect(grid->model()->index(r, c));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Double-clicks a cell, replaces the editor's text and presses Enter.
    void edit(int r, int c, const QString& text) {
        // ASSERT leaves only this helper when the editor does not open; the calling test goes on
        // and fails at its own checks.
        doubleClick(r, c);
        ASSERT_TRUE(limits().txtEdit->isVisible());
        clearBox(limits().txtEdit);
        typeInto(limits().txtEdit, text, Qt::Key_Return);
    }
    // Reads what is stored, not what the grid shows. A database null comes back as "NULL" where
    // the grid writes "Null", and a firm without a threshold row gives an empty list, so the two
    // cases can be told apart.
    QStringList limitsOf(const QString& mpid) {
        ado::Recordset rs = cn().execute(
            "select MaxBP, MaxOrderSize, MaxFloatingBP from tblTraderThreshold where MPID = ?",
            {mpid});
        QStringList values;
        for (int c = 0; c < 3 && !rs.eof(); ++c)
            values << (rs.field(c).isNull() ? "NULL" : rs.field(c).text());
        return values;
    }
    // The firm limits procedure runs these plpgsql statements first.
    void runBeforeEachSave(const QString& statements) {
        // The real procedure moves to test_populate and a wrapper with the same name and
        // parameters takes its place, so the window calls the wrapper unawares. The statements are
        // spliced in as text and must end with a semicolon. If they raise, the real save is not
        // reached. A second call in one test fails, because test_populate then exists already.
        db().exec("alter function UA_PopulateTraderThreshold(varchar, integer, integer, integer) "
                  "rename to test_populate;");
        db().exec("create function UA_PopulateTraderThreshold(MPID varchar(4), MaxBP integer, "
                  "MaxOrderSize integer, MaxFloatingBP integer) returns void language plpgsql as "
                  "$$ begin " +
                  statements +
                  " perform test_populate(MPID, MaxBP, MaxOrderSize, MaxFloatingBP); end $$;");
    }
    // Sorting by auditID makes the list follow the order of writing, which the tests compare as a
    // whole.
    QStringList details(int code) {
        return column("select auditDetails from tblAudit where auditCode = ? order by auditID",
                      {code});
    }

    // Becomes null when the window deletes itself, which is how the tests see that OK or Cancel
    // closed it.
    QPointer<frmAccountMgmt> limits_;
};

// ------------------------------------------------------------- firm limits

TEST_F(FirmsTest, LimitsGridShowsEveryFirmButQBPS) {
    QTableWidget* grid = limits().grdData;
    EXPECT_EQ(header(grid), (QStringList{"MPID", "MaxBP", "MaxOrderSize", "MaxFloatingBP"}));
    // Three rows from four firms: QBPS has a threshold row in the seed and is still left out.
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(row(grid, 0), (QStringList{"KSTR", "1000000", "Null", "4"}));
    EXPECT_EQ(row(grid, 1), (QStringList{"QBTR", "5000000", "50000", "10"}));
    // ZETA has no row in tblTraderThreshold, yet it is listed, with Null for each limit, so that
    // limits can be entered for it.
    EXPECT_EQ(row(grid, 2), (QStringList{"ZETA", "Null", "Null", "Null"}));
    // The width checked next is rounded to the nearest pixel: 2034 / 15 = 135.6, which gives 136.
    EXPECT_TRUE(grid->horizontalHeader()->font().bold());
    // (8535 - 400) / 4 twips = 2034 twips, 15 twips a pixel.
    EXPECT_EQ(grid->columnWidth(0), 136);
    // The right to btnOk is granted here, so the button is off because nothing has been edited
    // yet.
    EXPECT_FALSE(limits().btnOk->isEnabled());
}

TEST_F(FirmsTest, RightsShowTheNoticeAllowEditingAndTheKillSwitch) {
    struct Case {
        QStringList rights;
        bool edits, kills;
    };
    // The four combinations show that the two rights work independently: btnOk governs the notice
    // and the editor, btnKillSwitch the kill switch button.
    for (const Case& c :
         {Case{{"btnOk", "btnKillSwitch"}, true, true}, Case{{"btnOk"}, true, false},
          Case{{"btnKillSwitch"}, false, true}, Case{{}, false, false}}) {
        const std::string label = c.rights.join(',').toStdString();
        grant(c.rights);
        // The window of the previous case still shows the old rights. Deleting it clears limits_,
        // and the call to limits() below loads one that sees the new grant.
        if (limits_)
            delete limits_.data();
        limits();
        EXPECT_EQ(limits().lblNotice->isVisible(), c.edits) << label;
        EXPECT_EQ(limits().btnKillSwitch->isEnabled(), c.kills) << label;
        EXPECT_TRUE(limits().btnViewUsers->isEnabled()) << label;
        EXPECT_TRUE(limits().btnCancel->isEnabled()) << label;
        // Row 0, column 1 is KSTR's MaxBP, a cell that can be edited when the right is there.
        doubleClick(0, 1);
        EXPECT_EQ(limits().txtEdit->isVisible(), c.edits) << label;
    }
    // The MPID column is never edited.
    doubleClick(0, 0);
    EXPECT_FALSE(limits().txtEdit->isVisible());

    click(limits().btnViewUsers);
    ASSERT_NE(forms::Find<frmViewUsers>(qbtest::TestSession()), nullptr);
    EXPECT_TRUE(forms::Find<frmViewUsers>(qbtest::TestSession())->isVisible());
    EXPECT_TRUE(limits().isVisible());
    click(limits().btnCancel);
    // The window goes away while events are processed, not within the click, hence the wait on the
    // pointer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return limits_.isNull(); }));
    EXPECT_EQ(audits(10), 0);
}

TEST_F(FirmsTest, TheEditorTakesWholeNumbersFromZeroAndNullOnly) {
    const QString refused = "Please input only numeric values";
    const QString rule = "MaxBP takes a whole number from 0 to 2147483647, or Null.";
    // Each key that would leave a text the limit can never take is refused as
    // typed, with the rule; Enter then refuses what is not a whole limit.
    struct Case {
        const char* typed;
        const char* held; // the editor's text after the typing
        int refusedKeys;
        bool taken; // Enter takes it
    };
    // A key is judged by the text it would produce. For "2147483648" the first nine digits pass
    // and the last 8 would exceed 2147483647, so 214748364 stays. For "null" the small n is
    // refused, and u, l and l then fail against an empty box, four refusals in all. "Nul" may
    // stand while typing because it can still become Null, but Enter refuses it.
    const Case cases[] = {
        {"abc", "", 3, false},
        {"", "", 0, false},
        {"Nul", "Nul", 0, false},
        {"null", "", 4, false},
        {"1.5", "15", 1, true},
        {"1e3", "13", 1, true},
        {"1,000", "1000", 1, true},
        {"2147483648", "214748364", 1, true},
        {"-2147483647", "2147483647", 1, true},
        {"4 2", "4 ", 1, true},
        {" 42 ", " 42 ", 0, true},
        {"Null", "Null", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Read anew for each case, since a case that is taken changes the cell the next one starts
        // from.
        const QString before = limits().grdData->item(1, 1)->text();
        doubleClick(1, 1);
        ASSERT_TRUE(limits().txtEdit->isVisible());
        clearBox(limits().txtEdit);
        dialogs.clearRecords();
        // Each refused key brings its own box, so one answer is queued for each before the typing
        // starts.
        for (int i = 0; i < c.refusedKeys; ++i)
            dialogs.expect(rule);
        // The final key 0 leaves Enter out, so the held text can be checked before it is
        // submitted.
        typeInto(limits().txtEdit, c.typed, 0);
        EXPECT_EQ(limits().txtEdit->text(), c.held);
        if (!c.taken)
            dialogs.expect(refused);
        QTest::keyClick(limits().txtEdit, Qt::Key_Return);
        EXPECT_FALSE(limits().txtEdit->isVisible());
        // Enter closes the editor in both outcomes. A text that is taken goes to the cell as
        // typed, blanks included, so " 42 " stays " 42 " there; a refused one leaves the earlier
        // value.
        EXPECT_EQ(limits().grdData->item(1, 1)->text(), c.taken ? QString(c.held) : before);
    }
    for (const auto& box : dialogs.boxes()) {
        if (box.text == rule) {
            EXPECT_EQ(box.icon(), vbExclamation);
        }
    }
    // Edited rows are numbered from 1, so grid row 1 is listed as 2. Eight of the cases changed
    // the cell, yet the row is listed once.
    EXPECT_EQ(limits().dictEditedRows(), QList<int>{2});
    EXPECT_TRUE(limits().btnOk->isEnabled());

    // Enter on the unchanged text keeps the editor open and marks nothing.
    doubleClick(0, 3);
    // The editor opens with the cell's own text, 4, and Enter is pressed without typing.
    QTest::keyClick(limits().txtEdit, Qt::Key_Return);
    EXPECT_TRUE(limits().txtEdit->isVisible());
    EXPECT_EQ(limits().dictEditedRows(), QList<int>{2});

    // Typed, then the focus leaves: dropped.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&limits()));
    limits().txtEdit->setFocus();
    clearBox(limits().txtEdit);
    QTest::keyClicks(limits().txtEdit, "77");
    // Moving the focus to the grid closes the editor without Enter: 77 is dropped, the cell keeps
    // 4 and row 1 does not join the edited rows.
    limits().grdData->setFocus();
    EXPECT_FALSE(limits().txtEdit->isVisible());
    EXPECT_EQ(limits().grdData->item(0, 3)->text(), "4");
    EXPECT_EQ(limits().dictEditedRows(), QList<int>{2});
    // OK was not pressed in this test, so edits in the grid alone must leave no audit record.
    EXPECT_EQ(audits(10), 0);
}

TEST_F(FirmsTest, ANegativeMaxOrderSizeCannotBeTypedOrPastedSoNoneIsStored) {
    EXPECT_EQ(limitsOf("QBTR"), (QStringList{"5000000", "50000", "10"}));
    const QString rule = "MaxOrderSize takes a whole number from 0 to 2147483647, or Null.";
    // Row 1, column 2 is QBTR's MaxOrderSize, stored as 50000.
    doubleClick(1, 2);
    ASSERT_TRUE(limits().txtEdit->isVisible());
    clearBox(limits().txtEdit);
    dialogs.expect(rule);
    QTest::keyClick(limits().txtEdit, Qt::Key_Minus);
    QApplication::clipboard()->setText("-5");
    dialogs.expect(rule);
    // A paste is taken or refused as a whole: "-5" brings one box and leaves the editor empty,
    // where typing the same characters would lose the minus and keep the 5.
    QTest::keyClick(limits().txtEdit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(limits().txtEdit->text(), "");
    // No box is queued for this paste, since 75 satisfies the rule.
    QApplication::clipboard()->setText("75");
    QTest::keyClick(limits().txtEdit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(limits().txtEdit, Qt::Key_Return);
    EXPECT_EQ(limits().grdData->item(1, 2)->text(), "75");
    click(limits().btnOk);
    EXPECT_EQ(limitsOf("QBTR"), (QStringList{"5000000", "75", "10"}));
    // The audit text lists all three limits of the firm, also the two that were not edited.
    EXPECT_EQ(details(10), QStringList{"Firm Account Management, Modified MPID: QBTR Values "
                                       "(MaxBP,MaxOrderSize,MaxFloatingBP): 5000000, 75, 10"});
}

TEST_F(FirmsTest, OkStoresEachEditedFirmInFirstEditOrderWithItsAudit) {
    // Each call notes how many audit records of code 10 were there before it.
    db().exec(R"(
        create table test_calls (n serial, call text);
    )");
    // MPID here is the wrapper's parameter. The count is taken before the save it belongs to, so
    // it tells whether the previous firm's audit was already written.
    runBeforeEachSave("insert into test_calls (call) select MPID || ' after ' || count(*) "
                      "from tblAudit where auditCode = 10;");
    // The blanks around the number are kept in the editor but not stored: the table and the audit
    // text below both have 250000.
    edit(2, 1, " 250000 ");
    edit(2, 3, "6");
    edit(0, 1, "Null");
    // ZETA, grid row 2, was edited first and twice, so 3 comes first and appears once. KSTR, grid
    // row 0, follows as 1.
    EXPECT_EQ(limits().dictEditedRows(), (QList<int>{3, 1}));
    click(limits().btnOk);

    // Save and audit alternate: "KSTR after 1" means that ZETA's record was written before KSTR
    // was saved. Saving both firms first would give "after 0" twice.
    EXPECT_EQ(calls(), (QStringList{"ZETA after 0", "KSTR after 1"}));
    EXPECT_EQ(details(10), (QStringList{"Firm Account Management, Modified MPID: ZETA Values "
                                        "(MaxBP,MaxOrderSize,MaxFloatingBP): 250000, Null, 6",
                                        "Firm Account Management, Modified MPID: KSTR Values "
                                        "(MaxBP,MaxOrderSize,MaxFloatingBP): Null, Null, 4"}));
    // ZETA had no threshold row before, so this save creates it. The MaxOrderSize nobody edited
    // goes in as null, not as 0.
    EXPECT_EQ(limitsOf("ZETA"), (QStringList{"250000", "NULL", "6"}));
    EXPECT_EQ(limitsOf("KSTR"), (QStringList{"NULL", "NULL", "4"}));
    EXPECT_EQ(limitsOf("QBTR"), (QStringList{"5000000", "50000", "10"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return limits_.isNull(); }));
}

TEST_F(FirmsTest, AnErrorMidSaveKeepsWhatWasStoredAndEveryEdit) {
    db().exec(R"(
        create table test_fail (MPID varchar);
        insert into test_fail values ('QBTR');
    )");
    // The firm is taken as $1 because a bare MPID inside the subquery could mean the parameter or
    // the column of test_fail, which plpgsql rejects as ambiguous.
    runBeforeEachSave("if exists (select 1 from test_fail f where f.MPID = $1) then "
                      "raise exception 'Firm % is locked', $1; end if;");
    edit(0, 1, "11");
    edit(1, 1, "22");
    edit(2, 1, "33");
    // Answers the error box whatever its text is; the text is checked afterwards.
    dialogs.answer();
    click(limits().btnOk);
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_TRUE(dialogs.boxes()[0].text.contains("Firm QBTR is locked"));
    // The firms are saved one by one without a common rollback. KSTR comes before the failure and
    // stays stored with its audit, QBTR keeps 5000000, and ZETA was not reached and still has no
    // row.
    EXPECT_EQ(limitsOf("KSTR").value(0), "11");
    EXPECT_EQ(limitsOf("QBTR").value(0), "5000000");
    EXPECT_TRUE(limitsOf("ZETA").isEmpty());
    EXPECT_EQ(audits(10), 1);
    EXPECT_TRUE(limits().isVisible());
    // KSTR stays listed although it is already stored, so the next OK saves it again.
    EXPECT_EQ(limits().dictEditedRows(), (QList<int>{1, 2, 3}));

    db().exec("delete from test_fail");
    click(limits().btnOk);
    EXPECT_EQ(limitsOf("KSTR").value(0), "11");
    EXPECT_EQ(limitsOf("QBTR").value(0), "22");
    EXPECT_EQ(limitsOf("ZETA").value(0), "33");
    // One record from the first attempt and three from the second, where KSTR is saved and audited
    // a second time.
    EXPECT_EQ(audits(10), 4);
}

TEST_F(FirmsTest, FirmLimitProceduresKeepNullsAndRefuseUnknownFirms) {
    ado::Recordset rs = cn().execute("exec UA_RetrieveFromTraderThreshold 'ADMIN'");
    QStringList firms;
    for (; !rs.eof(); rs.moveNext())
        firms << rs.field(0).name() + "=" + rs.field(0).text();
    // The procedure returns QBPS, which the limits grid leaves out.
    EXPECT_EQ(firms, (QStringList{"MPID=KSTR", "MPID=QBPS", "MPID=QBTR", "MPID=ZETA"}));
    // The quotes around MPID are needed: PostgreSQL folds an unquoted name to lower case, and this
    // column's name is in capitals. OPS gets a shorter list than ADMIN, so the result depends on
    // the user passed in.
    EXPECT_EQ(column("select \"MPID\" from UA_RetrieveFromTraderThreshold('OPS')"),
              (QStringList{"QBTR", "ZETA"}));

    // The firm is matched without regard to case: "zeta" writes the row of ZETA. Null arguments
    // are stored as null and not turned into 0.
    cn().execute("select UA_PopulateTraderThreshold('zeta', null, 5, null)");
    EXPECT_EQ(limitsOf("ZETA"), (QStringList{"NULL", "5", "NULL"}));
    // A firm missing from tblMPID raises an error, and the count below shows that no row was left
    // behind for it.
    EXPECT_THROW(cn().execute("select UA_PopulateTraderThreshold('GONE', 1, 2, 3)"),
                 std::exception);
    EXPECT_EQ(scalar("select count(*) from tblTraderThreshold where MPID = 'GONE'"), "0");
}

// --------------------------------------------------------------- kill switch

class KillSwitchTest : public FirmsTest {
protected:
    // Sets up one UDP listener for each broadcast channel and two configuration servers, one that
    // answers and one that refuses. The order matters: the address setting is written and the
    // listeners are bound before messaging opens its channels and links, and the test starts only
    // after the traffic of the opening has been received and cleared.
    void SetUp() override {
        FirmsTest::SetUp();
        address = test::OwnLoopbackAddress();
        SetRegistryText(HKEY_CURRENT_USER, kUserAdminSection, kBroadcastAddressValue, address);
        updateChannel = std::make_unique<UdpListener>(kUpdateBroadcastPort, address);
        adminChannel = std::make_unique<UdpListener>(kAdminMessageBroadcastPort, address);
        upServer = std::make_unique<TcpListener>(kConfigServerPort, address);
        downServer = std::make_unique<TcpListener>();
        ASSERT_TRUE(updateChannel->isBound() && adminChannel->isBound() && upServer->listen());
        // The server keeps an address to connect to but no longer listens there, so a connection
        // is refused at once instead of timing out.
        downServer->stopListening();
        // The servers are joined by "|" and keep their places as link indexes: 0 is the one that
        // is up, 1 the one that is down.
        qbtest::TestSession().sConfigServers = upServer->address() + "|" + downServer->address();
        ServerMessaging& messaging = *qbtest::TestSession().messaging;
        qbtest::TestSession().sLocalIP =
            messaging.PrepareBroadcastChannels(BroadcastAddressSetting());
        messaging.ConnectConfigServers(
            qbtest::TestSession().sConfigServers,
            ConsoleLinkWiring(qbtest::TestSession(), &SayConfigServerUnreached));
        ASSERT_TRUE(upServer->waitForConnections(1));
        const QString down = downServer->address();
        // Both links must have settled first. Otherwise a kill could run before the first link is
        // up, or meet the refusal of the second while it is still being reported.
        ASSERT_TRUE(test::WaitUntil([&] {
            return (*qbtest::TestSession().messaging).configLinks().state(0) ==
                       QAbstractSocket::ConnectedState &&
                   (*qbtest::TestSession().messaging).configLinks().refusalReported(down);
        }));
        // The empty datagrams of the opening have arrived once a marker sent after them has.
        ASSERT_TRUE(updateChannel->waitForMarker(
            [&](const QByteArray& marker) { messaging.SendUpdate(QString::fromLatin1(marker)); }));
        ASSERT_TRUE(adminChannel->waitForMarker([&](const QByteArray& marker) {
            messaging.SendAdminMessage(QString::fromLatin1(marker));
        }));
        // Drops the opening datagrams and the markers, so that tests can compare the complete list
        // of datagrams.
        updateChannel->clear();
        adminChannel->clear();
    }
    void TearDown() override {
        (*qbtest::TestSession().messaging).CloseConfigServers();
        // Emptied so that the session does not carry these addresses beyond the test.
        qbtest::TestSession().sConfigServers.clear();
        FirmsTest::TearDown();
    }

    frmKillSwitch& killSwitch() { return shown(kill_); }
    // Picks a firm and presses Kill.
    void kill(const QString& mpid) {
        // The question comes up during the click, so its answer and those for later boxes must be
        // queued in dialogs before this call. A window closed by an earlier kill is loaded again
        // here.
        clickRow(killSwitch().lstMPID, mpid);
        click(killSwitch().btnKill);
    }
    QString unreachable() const {
        return "Unable to send message to config server at " + downServer->address();
    }
    // A marker on both channels and to the server arrives alone.
    ::testing::AssertionResult nothingSent() {
        // Nothing can be proved by waiting for silence, so a marker is sent after the point in
        // question and must be the only arrival. Both UDP lists have to be empty beforehand, so
        // callers clear them after an earlier use. The server's bytes are compared with a copy
        // taken first and need no clearing.
        static const QByteArray marker = "#marker#";
        const QByteArray before = upServer->received();
        // The marker is also tried on the server that is down, which brings up its box.
        dialogs.expect(unreachable());
        (*qbtest::TestSession().messaging)
            .TellServers(QString::fromLatin1(marker), QString::fromLatin1(marker));
        if (!test::WaitUntil([&] {
                return updateChannel->datagrams().contains(marker) &&
                       adminChannel->datagrams().contains(marker) &&
                       upServer->received().endsWith(marker);
            }))
            return ::testing::AssertionFailure() << "the markers did not arrive";
        if (updateChannel->datagrams() != QList<QByteArray>{marker} ||
            adminChannel->datagrams() != QList<QByteArray>{marker} ||
            upServer->received() != before + marker)
            return ::testing::AssertionFailure() << "something was sent before the markers";
        return ::testing::AssertionSuccess();
    }

    static inline const QString kQuestion =
        "You are about to Zero Buying Power/Stop Trading for all User IDs within this Firm. Are "
        "you sure you want to do this?";
    QString address;
    std::unique_ptr<UdpListener> updateChannel, adminChannel;
    std::unique_ptr<TcpListener> upServer, downServer;
    // Null once the window has closed. Calling killSwitch() at that point would open a new one.
    QPointer<frmKillSwitch> kill_;
};

TEST_F(KillSwitchTest, EachTraderIsToldInRowOrderThenAudited) {
    // QBPS can be killed, although the limits grid does not list it.
    EXPECT_EQ(texts(killSwitch().lstMPID), (QStringList{"KSTR", "QBPS", "QBTR", "ZETA"}));
    EXPECT_FALSE(killSwitch().btnKill->isEnabled());

    // At each trader's box for the server that is down, his texts have gone
    // to the other and his own audit is still to come.
    QStringList seen;
    // Runs while a box is up, in the middle of the kill, and notes the number of audits and the
    // texts received at that moment.
    dialogs.onBox = [&](const test::RecordedBox& box) {
        if (box.text == unreachable())
            seen << QString::number(audits(10)) + " " + QString::fromLatin1(upServer->received());
    };
    clickRow(killSwitch().lstMPID, "QBTR");
    EXPECT_TRUE(killSwitch().btnKill->isEnabled());
    const QString down = downServer->address();
    // Three boxes for three traders, since the server that is down is tried again for each one;
    // the closing box then sums up who was missed.
    dialogs.expect(kQuestion, vbYes)
        .expect(unreachable())
        .expect(unreachable())
        .expect(unreachable())
        .expect("Buying power is zero and trading stopped for all User IDs within firm = QBTR, "
                "but these traders were not told of it:\r\n\r\n"
                "T1: not sent to config server " +
                down + "\r\nT3: not sent to config server " + down +
                "\r\nT5: not sent to config server " + down);
    // Taken before the click, because the kill closes the window.
    QPointer<frmKillSwitch> window = &killSwitch();
    click(killSwitch().btnKill);
    EXPECT_EQ(dialogs.boxes().back().icon(), vbExclamation);

    const QByteArray t1 = "T1|%BP|0|T1@", t3 = "T3|%BP|0|T3@", t5 = "T5|%BP|0|T5@";
    ASSERT_EQ(seen.size(), 3);
    // The firm's own record is written before the first trader is told, so the count starts at 1.
    // It grows by one per trader, which shows that each audit follows that trader's texts.
    EXPECT_TRUE(seen[0].startsWith("1 ")) << seen[0].toStdString();
    EXPECT_TRUE(seen[1].startsWith("2 ")) << seen[1].toStdString();
    EXPECT_TRUE(seen[2].startsWith("3 ")) << seen[2].toStdString();
    EXPECT_TRUE(upServer->waitForReceived(0, t1 + t3 + t5));
    ASSERT_TRUE(updateChannel->waitForDatagrams(3) && adminChannel->waitForDatagrams(3));
    // The update channel has its own message form, while the admin channel carries the same text
    // as the configuration server.
    EXPECT_EQ(updateChannel->datagrams(),
              (QList<QByteArray>{"T1@|BP@0@|", "T3@|BP@0@|", "T5@|BP@0@|"}));
    EXPECT_EQ(adminChannel->datagrams(), (QList<QByteArray>{t1, t3, t5}));
    // Each record names the server that did not get its text.
    const QString notSent = ", Buying Power = 0 saved but not sent to config server " + down;
    EXPECT_EQ(details(10),
              (QStringList{"Kill Switch, Zero killed firm = QBTR", "T1" + notSent + "\r\n",
                           "T3" + notSent + "\r\n", "T5" + notSent + "\r\n"}));
    EXPECT_EQ(column("select TraderID || ' ' || BeginningBalance::integer || ' ' || "
                     "coalesce(TradingStoppedBy, '-') from tblUser where Firm = 'QBTR' "
                     "order by TraderID"),
              (QStringList{"T1 0 ADMIN", "T3 0 ADMIN", "T5 0 ADMIN"}));
    EXPECT_EQ(scalar("select count(*) from tblUser where TradingStoppedAt is null and "
                     "Firm = 'QBTR'"),
              "0");
    // P1 belongs to QBPS, so a kill of QBTR must leave the balance at 100.
    EXPECT_EQ(scalar("select BeginningBalance::integer from tblUser where TraderID = 'P1'"), "100");
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }));
}

// The one configuration server reaches every text at first; then it resets
// its connection (and takes no new one): the next kill tells the traders on
// the broadcast channels, and each record and the closing box say the server
// did not get it.
TEST_F(KillSwitchTest, AServerThatResetsIsNamedInEachRecordAndTheClosingBox) {
    // The links are connected anew with a single server, so the first kill reaches every server
    // and ends with the success box.
    const QString up = upServer->address();
    (*qbtest::TestSession().messaging)
        .ConnectConfigServers(up,
                              ConsoleLinkWiring(qbtest::TestSession(), &SayConfigServerUnreached));
    ASSERT_TRUE(test::WaitUntil([] {
        return (*qbtest::TestSession().messaging).configLinks().state(0) ==
               QAbstractSocket::ConnectedState;
    }));
    dialogs.expect(kQuestion, vbYes)
        .expect("Successfully Zero Buying Power/Stop Trading for all User IDs within firm = KSTR.");
    kill("KSTR");
    // Without a server to name, the record takes its other form. The spelling in it is compared
    // literally.
    EXPECT_EQ(details(10), (QStringList{"Kill Switch, Zero killed firm = KSTR",
                                        "T2, Modi-flyed Buying Power = 0\r\n",
                                        "T4, Modi-flyed Buying Power = 0\r\n"}));
    EXPECT_TRUE(
        test::WaitUntil([&] { return upServer->received().endsWith("T2|%BP|0|T2@T4|%BP|0|T4@"); }));
    // The closing window must be gone before the next kill, or killSwitch() would hand out the old
    // one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return kill_.isNull(); }));

    // Listening stops before the connections are reset; in the reverse order the link could
    // connect again in between.
    upServer->stopListening();
    upServer->resetConnections();
    ASSERT_TRUE(test::WaitUntil([] {
        return (*qbtest::TestSession().messaging).configLinks().state(0) !=
               QAbstractSocket::ConnectedState;
    }));
    const QString lost = "Unable to send message to config server at " + up;
    dialogs.expect(kQuestion, vbYes)
        .expect(lost)
        .expect(lost)
        .expect(lost)
        .expect("Buying power is zero and trading stopped for all User IDs within firm = QBTR, "
                "but these traders were not told of it:\r\n\r\n"
                "T1: not sent to config server " +
                up + "\r\nT3: not sent to config server " + up +
                "\r\nT5: not sent to config server " + up);
    kill("QBTR");
    const QString notSent = ", Buying Power = 0 saved but not sent to config server " + up + "\r\n";
    // The first three records belong to the kill of KSTR: the firm, T2 and T4.
    EXPECT_EQ(details(10).mid(3), (QStringList{"Kill Switch, Zero killed firm = QBTR",
                                               "T1" + notSent, "T3" + notSent, "T5" + notSent}));
    // Two datagrams from the first kill and three from the second; mid(2) below skips the first
    // two.
    ASSERT_TRUE(updateChannel->waitForDatagrams(5));
    EXPECT_EQ(updateChannel->datagrams().mid(2),
              (QList<QByteArray>{"T1@|BP@0@|", "T3@|BP@0@|", "T5@|BP@0@|"}));
    EXPECT_EQ(column("select TraderID || ' ' || BeginningBalance::integer from tblUser "
                     "where Firm = 'QBTR' order by TraderID"),
              (QStringList{"T1 0", "T3 0", "T5 0"}));
}

// A configuration server that accepts every connection and resets it at
// once gets no text: both traders of the firm are named in the closing box
// and audited as not sent, also the first, whose text went out on a
// connection that the server reset only in the pass of events right after
// the write, before the link had seen it.
TEST_F(KillSwitchTest, AServerThatResetsEveryConnectionIsNamedForEveryTrader) {
    TcpListener resetting;
    resetting.resetEachConnection();
    // The system completes a TCP connection before the program accepts it, so the link counts as
    // connected although the server has not taken it yet.
    resetting.pauseAccepting();
    const QString reset = resetting.address(), up = upServer->address();
    (*qbtest::TestSession().messaging)
        .ConnectConfigServers(up + "|" + reset,
                              ConsoleLinkWiring(qbtest::TestSession(), &SayConfigServerUnreached));
    ASSERT_TRUE(test::WaitUntil([] {
        return (*qbtest::TestSession().messaging).configLinks().state(0) ==
                   QAbstractSocket::ConnectedState &&
               (*qbtest::TestSession().messaging).configLinks().state(1) ==
                   QAbstractSocket::ConnectedState;
    }));
    // The connection waits for the server until the first text has reached
    // the other one: it is taken and reset in the very pass after its write.
    dialogs.onBox = [&](const test::RecordedBox& box) {
        // The hook is set when the question appears, just before the kill begins. It lets the
        // resetting server accept once the other one has received the first trader's text.
        if (box.text == kQuestion)
            upServer->whenReceived([&] { resetting.resumeAccepting(); });
    };
    // Whether the link is up again at the second trader hangs on timing.
    dialogs.allow("Unable to send message to config server at " + reset);
    dialogs.expect(kQuestion, vbYes)
        .expect("Buying power is zero and trading stopped for all User IDs within firm = KSTR, "
                "but these traders were not told of it:\r\n\r\n"
                "T2: not sent to config server " +
                reset + "\r\nT4: not sent to config server " + reset);
    kill("KSTR");
    const QString notSent =
        ", Buying Power = 0 saved but not sent to config server " + reset + "\r\n";
    EXPECT_EQ(details(10), (QStringList{"Kill Switch, Zero killed firm = KSTR", "T2" + notSent,
                                        "T4" + notSent}));
    // Index 1 is the connection this test opened; index 0 is the one made in SetUp.
    EXPECT_TRUE(upServer->waitForReceived(1, "T2|%BP|0|T2@T4|%BP|0|T4@"));
    EXPECT_EQ(resetting.received(), QByteArray());
    // The hook refers to the local listener, which is destroyed at the end of the test while
    // upServer lives on with the fixture.
    upServer->whenReceived({});
}

// Exit names a kill while it runs; its Stop, given while the first trader is
// told, leaves the others untold and unrecorded, while the first, whose
// texts went out, is recorded; no closing box, and the window may close.
TEST_F(KillSwitchTest, ExitsStopLeavesTheTradersNotYetTold) {
    // Asks for the stop when the first trader's box for the server that is down appears, and keeps
    // the names Exit would show for the running work.
    test::StopAtBox stop(dialogs, unreachable());
    dialogs.expect(kQuestion, vbYes).expect(unreachable());
    QPointer<frmKillSwitch> window = &killSwitch();
    kill("QBTR");
    ASSERT_TRUE(qbtest::WaitForOperations());
    EXPECT_EQ(stop.named(), QStringList{"A kill switch of firm QBTR"});
    EXPECT_TRUE(async::Unfinished().isEmpty());
    // The question and one server box. T3 and T5 would have added further boxes, and so would the
    // closing summary.
    EXPECT_EQ(dialogs.boxes().size(), 2u);
    const QString notSent =
        ", Buying Power = 0 saved but not sent to config server " + downServer->address() + "\r\n";
    // The firm's record and T1's. T1 was already told on the other channels, so his record is
    // still written after the stop.
    EXPECT_EQ(details(10), (QStringList{"Kill Switch, Zero killed firm = QBTR", "T1" + notSent}));
    EXPECT_TRUE(upServer->waitForReceived(0, "T1|%BP|0|T1@"));
    ASSERT_TRUE(updateChannel->waitForDatagrams(1));
    EXPECT_EQ(updateChannel->datagrams(), QList<QByteArray>{"T1@|BP@0@|"});
    // A stopped kill leaves the window open and ready for use, unlike a finished one, which closes
    // it.
    EXPECT_TRUE(killSwitch().btnKill->isEnabled());
    window->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }));
}

TEST_F(KillSwitchTest, NoRefusalAndNoTraders) {
    // Kill without a firm does nothing; No sends and writes nothing.
    killSwitch().btnKill->setEnabled(true);
    // The button was enabled by hand above, because it is normally off until a firm is chosen;
    // this way the click reaches the window's own check. No answer is queued, as no question may
    // appear.
    click(killSwitch().btnKill);
    clickRow(killSwitch().lstMPID, "KSTR");
    dialogs.expect(kQuestion, vbNo);
    click(killSwitch().btnKill);
    EXPECT_TRUE(killSwitch().isVisible());
    EXPECT_EQ(audits(10), 0);
    EXPECT_EQ(scalar("select BeginningBalance::integer from tblUser where TraderID = 'T2'"), "0");
    EXPECT_TRUE(nothingSent());
    // The next part needs a list read from the database as it is now, so this window has to go.
    delete kill_.data();

    // The firm's traders left ADMIN's offices after the list was read: refused.
    killSwitch();
    // Done after the list was loaded, so ZETA can still be picked and the refusal has to come when
    // the kill runs.
    db().exec("update tblUser set AccountCode = 'DEN01' where Firm = 'ZETA'");
    QPointer<frmKillSwitch> window = kill_;
    dialogs.expect(kQuestion, vbYes)
        .expect("Firm = ZETA not allowed to Zero Buying Power/Stop Trading for all User IDs "
                "within.");
    clickRow(killSwitch().lstMPID, "ZETA");
    click(killSwitch().btnKill);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }));
    EXPECT_EQ(audits(10), 0);
    // The refusal comes before any balance is changed: Z1 keeps the seeded 2500.5.
    EXPECT_EQ(scalar("select BeginningBalance from tblUser where TraderID = 'Z1'"), "2500.5");
    // The markers of the first nothingSent() are still in both lists and would make the second one
    // fail.
    updateChannel->clear();
    adminChannel->clear();
    EXPECT_TRUE(nothingSent());

    // A kill that returns no trader still audits the firm and succeeds.
    db().exec(R"(
        create or replace function UA_KillSwitchByMPID(AdminUser varchar(15), IP varchar(16), MPID char(4),
                                                       out return_value integer, out rs1 refcursor)
        language plpgsql as $$
        begin open rs1 for select TraderID from tblUser where false; return_value := 0; end $$;
    )");
    dialogs.expect(kQuestion, vbYes)
        .expect("Successfully Zero Buying Power/Stop Trading for all User IDs within firm = QBPS.");
    window = nullptr;
    kill("QBPS");
    EXPECT_EQ(details(10), QStringList{"Kill Switch, Zero killed firm = QBPS"});
    updateChannel->clear();
    adminChannel->clear();
    EXPECT_TRUE(nothingSent());
}

TEST_F(KillSwitchTest, ATraderWhoCannotBeToldDoesNotStopTheOthers) {
    // The second trader's id cannot be read, the third's holds a separator of
    // the messages, the fourth's is too long for a datagram.
    db().exec(R"(
        create or replace function UA_KillSwitchByMPID(AdminUser varchar(15), IP varchar(16), MPID char(4),
                                                       out return_value integer, out rs1 refcursor)
        language plpgsql as $$
        begin
            update tblUser set BeginningBalance = 0 where Firm = $3::qb_id;
            open rs1 for select * from (values ('T1'::varchar), (null), ('T|X'), (repeat('Y', 70000)), ('T5')) v (id);
            return_value := 0;
        end $$;
    )");
    QString closing;
    dialogs.onBox = [&](const test::RecordedBox& box) {
        // Keeps the text of the last box with this icon, which is the closing one, because it
        // comes after every trader.
        if (box.icon() == vbExclamation)
            closing = box.text;
    };
    // Only T1 and T5 get as far as the server that is down. The other three fail earlier and bring
    // no box of their own.
    dialogs.expect(kQuestion, vbYes).expect(unreachable()).expect(unreachable()).answer();
    kill("QBTR");

    // T1 and T5 are told, but not by the server that is down.
    const QString down = ": not sent to config server " + downServer->address();
    // An id that cannot be read is listed as "?" with its reason, in its place between T1 and T|X.
    // Only the start of a failing text is printed, since the closing box also holds an id of 70000
    // characters.
    EXPECT_TRUE(closing.startsWith("Buying power is zero and trading stopped for all User IDs "
                                   "within firm = QBTR, but these traders were not told of it:"
                                   "\r\n\r\nT1" +
                                   down + "\r\n?: "))
        << closing.left(300).toStdString();
    const QString separator = "The trader id cannot contain \"|\": it separates the fields of a "
                              "message.";
    EXPECT_TRUE(closing.contains("\r\nT|X: " + separator + "\r\nYYYY"))
        << closing.left(300).toStdString();
    EXPECT_TRUE(closing.endsWith("\r\nT5" + down)) << closing.right(300).toStdString();
    ASSERT_TRUE(updateChannel->waitForDatagrams(2) && adminChannel->waitForDatagrams(2));
    EXPECT_EQ(updateChannel->datagrams(), (QList<QByteArray>{"T1@|BP@0@|", "T5@|BP@0@|"}));
    EXPECT_TRUE(upServer->waitForReceived(0, "T1|%BP|0|T1@T5|%BP|0|T5@"));
    const QStringList written = details(10);
    // The firm and four of the five traders. The one without a readable id is named in the closing
    // box but has no audit record.
    ASSERT_EQ(written.size(), 5);
    EXPECT_EQ(written[0], "Kill Switch, Zero killed firm = QBTR");
    const QString notSent =
        ", Buying Power = 0 saved but not sent to config server " + downServer->address() + "\r\n";
    EXPECT_EQ(written[1], "T1" + notSent);
    // Here the reason stands after "not sent:", whereas a text that failed at a server names that
    // server.
    EXPECT_EQ(written[2], "T|X, Buying Power = 0 saved but not sent: " + separator + "\r\n");
    EXPECT_TRUE(written[3].startsWith("YYYY")); // cut to the longest details
    EXPECT_EQ(written[4], "T5" + notSent);
}

// ------------------------------------------------------------ users of a firm

class ViewUsersTest : public FirmsTest {
protected:
    // shown() waits for the window's operations and WaitForLoads for the users of the chosen firm,
    // so the grid is complete when this returns. The call also sets users_ before it is
    // dereferenced.
    frmViewUsers& users() {
        EXPECT_TRUE(qbtest::WaitForLoads(shown(users_)));
        return *users_;
    }
    QStringList gridRow(int r) {
        QStringList cells;
        for (int c = 0; c < users().Users().columnCount(); ++c)
            cells << users().Users().text(r, c);
        return cells;
    }
    // Exports to the path and reads the file's bytes back.
    QByteArray exportTo(const QString& path) {
        // The path is queued before the click because the save dialog opens during it. The bytes
        // are returned undecoded so that encoding and line ends can be compared, and "(no file)"
        // tells a missing file from an empty one.
        dialogs.answerSave(path);
        click(users().cmdExport);
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
    }

    // The folder and the files exported to it are removed together with the fixture.
    QTemporaryDir dir;
    QPointer<frmViewUsers> users_;
};

TEST_F(ViewUsersTest, TheFirstFirmShowsAtOnceAndExportsAsCsv) {
    // The name holds a comma, quotes and an accented letter, the three things the export has to
    // treat specially.
    db().exec("update tblUser set Name = 'Fiv\u00e9, \"Ted\"' where TraderID = 'T5'");
    EXPECT_EQ(texts(users().lstMPID), (QStringList{"KSTR", "QBPS", "QBTR", "ZETA"}));
    EXPECT_EQ(users().Users().columnCount(), 3);
    // No firm was clicked: the two rows are the traders of KSTR, first in the list.
    EXPECT_EQ(users().Users().rowCount(), 2);
    EXPECT_EQ(gridRow(0), (QStringList{"T2", "Tom Two", "0"}));
    EXPECT_EQ(gridRow(1), (QStringList{"T4", "Tara Four", "0"}));
    // The width below rounds down this time: 2032 / 15 = 135.47, which gives 135.
    EXPECT_TRUE(users().grdUsers->horizontalHeader()->font().bold());
    // (6495 - 400) / 3 twips = 2032 twips.
    EXPECT_EQ(users().grdUsers->columnWidth(0), 135);

    clickRow(users().lstMPID, "QBTR");
    EXPECT_TRUE(qbtest::WaitForLoads(users()));
    EXPECT_EQ(gridRow(1), (QStringList{"T3", "Null", "7000"}));
    const QByteArray exported = exportTo(dir.filePath("qbtr.csv"));
    // A field with a comma or quotes is put in quotes and its own quotes are doubled, so "Ted"
    // becomes ""Ted"". The accented letter is the single byte E9, not the two bytes of UTF-8. A
    // missing name is written as Null, as in the grid.
    EXPECT_EQ(exported, "TraderID, Name, BuyingPower\r\n"
                        "T1, Tina One, 7000\r\n"
                        "T3, Null, 7000\r\n"
                        "T5, \"Fiv\xe9, \"\"Ted\"\"\", 7000\r\n");
    ASSERT_EQ(dialogs.fileDialogs().size(), 1u);
    // The dialog proposes the chosen firm as the file name, without an extension.
    EXPECT_EQ(dialogs.fileDialogs()[0].fileName, "QBTR");
    EXPECT_EQ(dialogs.fileDialogs()[0].filter, "CSV file (.csv)|*.csv|All files (*.*)|*.*");
    EXPECT_TRUE(dialogs.fileDialogs()[0].overwritePrompt);
    EXPECT_TRUE(dialogs.fileDialogs()[0].pathMustExist);

    // Cancel writes nothing and shows nothing.
    dialogs.answerSave(std::nullopt);
    click(users().cmdExport);
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(ViewUsersTest, ExportReplacesWholeAddsNoExtensionAndReportsAFailure) {
    // A firm without traders: the header line alone, over a longer file.
    const QString path = dir.filePath("users");
    {
        // The old file is much longer than the header line, so an export that wrote over its start
        // without truncating would leave a tail of x.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(5000, 'x'));
    }
    // NONE is not in ADMIN's list and cannot be clicked, so the window's method is called
    // directly.
    forms::Invoke(users(), "FillUsers", "NONE");
    EXPECT_TRUE(qbtest::WaitForLoads(users()));
    EXPECT_EQ(users().Users().rowCount(), 0);
    EXPECT_EQ(exportTo(path), "TraderID, Name, BuyingPower\r\n");
    EXPECT_FALSE(QFile::exists(path + ".csv"));

    // A folder that is not there: a box naming the file, nothing written.
    const QString missing = dir.filePath("gone/users.csv");
    // exportTo() is not used, as the error box also needs an answer queued before the click.
    dialogs.answerSave(missing);
    dialogs.answer();
    click(users().cmdExport);
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_TRUE(
        dialogs.boxes()[0].text.startsWith("The users could not be exported to " + missing + ":"))
        << dialogs.boxes()[0].text.toStdString();
    EXPECT_EQ(dialogs.boxes()[0].icon(), vbCritical);
    EXPECT_FALSE(QFile::exists(missing));
}

// ------------------------------------------------------ failed reads at load

TEST_F(FirmsTest, AFailedReadAtLoadShowsTheErrorBoxAndAnEmptyWindow) {
    // Without this procedure the reads of all three windows fail: firm limits, kill switch and
    // users. That makes the three answers queued below.
    db().exec("alter function UA_RetrieveFromTraderThreshold(varchar) rename to test_gone");
    for (int i = 0; i < 3; ++i)
        dialogs.answer();
    EXPECT_EQ(limits().grdData->rowCount(), 0);
    auto& kill = forms::Load<frmKillSwitch>(qbtest::TestSession());
    auto& users = forms::Load<frmViewUsers>(qbtest::TestSession());
    ASSERT_TRUE(qbtest::WaitForOperations());
    EXPECT_EQ(kill.lstMPID->count(), 0);
    EXPECT_EQ(users.lstMPID->count(), 0);
    EXPECT_EQ(users.Users().rowCount(), 0);
    // One box per window. The users window has no firm to show, so it does not go on to a second
    // read that would fail too.
    ASSERT_EQ(dialogs.boxes().size(), 3u);
    for (const auto& box : dialogs.boxes())
        EXPECT_TRUE(box.text.startsWith("The following Error occurred:")) << box.text.toStdString();

    // The users of a firm that cannot be read: the box, an empty grid.
    db().exec("alter function test_gone(varchar) rename to UA_RetrieveFromTraderThreshold;"
              "drop function UA_RetrieveTrader_BP_ByMPID");
    // The old window still has its empty list, so it is deleted before loading again. This time
    // the firms can be read and the users of the first one cannot.
    delete &users;
    dialogs.answer();
    auto& again = forms::Load<frmViewUsers>(qbtest::TestSession());
    ASSERT_TRUE(qbtest::WaitForLoads(again));
    EXPECT_EQ(again.lstMPID->count(), 4);
    EXPECT_EQ(again.Users().rowCount(), 0);
    // The three earlier boxes and one for the users that could not be read; the list of four firms
    // stays usable.
    EXPECT_EQ(dialogs.boxes().size(), 4u);
}

} // namespace

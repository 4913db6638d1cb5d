// The run behind "Create IDs": its checks, confirmations, steps and endings.
#include "CreationFixture.h"
#include "qb/LoginRules.h"
#include "qb/TraderSourceCombo.h"
#include "qbtest/Operations.h"
#include "qbtest/TestDatabase.h"
#include "qbtest/TestSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace qb;

namespace {

// The session the windows and calls under test work for.
Session& session() {
    return qbtest::TestSession();
}

// The exact text of the closing box after a run that succeeded. It also serves to recognise that
// box among those a run shows, so it must match the window's text to the letter.
const char* const kCompleted =
    "Operation was completed successfully. Please refer to activity log for more information.";
// Just the head of the failure box. A blank line and the account of what was and was not created
// follow it, which failureDetail() splits off.
const char* const kFailed =
    "Unable to complete the operation. Please refer to activity log for more information";

// With the historic and the web database of the run as well.
class CreationRunTest : public CreationTest {
protected:
    // The base fixture goes first because the seeding below needs its trading database. Both
    // connection strings are stored before a test first calls window(), since the window opens the
    // web database as it loads.
    void SetUp() override {
        CreationTest::SetUp();
        // A fatal assertion in the base SetUp leaves that function alone and not this one, so
        // without this check the code would go on to use a fixture that is half built.
        if (HasFatalFailure())
            return;
        historic_ = std::make_unique<qbtest::TestDatabase>("backoffice");
        web_ = std::make_unique<qbtest::TestDatabase>("webperms");
        session().sHistoricDB = historic_->connectionString();
        session().sWebDB = web_->connectionString();
        // ALICE and BOB hold different values on purpose, so a copied row tells whose it was.
        // AlertSound is 1 for ALICE and 0 for BOB: a new id with AlertSound=0 took its Alerts from
        // BOB. The server keys differ in the same way, SRV_Ip_Quote for ALICE and SRV_Ip_Order for
        // BOB.
        db().exec(R"(
            insert into tblBrokerageAccount (TraderID, traderAccount, subcat) values ('ALICE', '4AL1', 'std');
            insert into tblTraderCommission values ('ALICE', 3, 'PerShare', 0.005, '9901', 1, 2, 'FA1');
            insert into tblCommRates values ('ALICE', 'ARCA', 'A', 'NYSE', 'N', 0.002, 'PerShare', 'N');
            insert into upload.tblAdminRebates values ('ALICE', 'ARCA', 'A', 'NYSE', 'N', 0.001, 'D');
            insert into Configuration values
                ('ALICE', 'SRV_Ip_Quote', '127.0.0.11'), ('ALICE', 'HK_F1', 'BUY'),
                ('ALICE', 'AlertSound', '1'), ('BOB', 'SRV_Ip_Order', '127.0.0.12'),
                ('BOB', 'HK_F2', 'SELL'), ('BOB', 'AlertSound', '0');
        )");
    }
    void TearDown() override {
        // The window goes before the databases it was opened on. GoogleTest runs TearDown even
        // after a fatal failure in SetUp, and then the two databases may never have been made;
        // reset() on an empty pointer does nothing.
        window_.reset();
        session().sHistoricDB.clear();
        web_.reset();
        historic_.reset();
        CreationTest::TearDown();
    }

    // Password, office, account source ALICE; comm rates and rebates from
    // ALICE, servers from BOB; Hotkeys from ALICE and Alerts from BOB.
    void chooseEverything() {
        frmCreateUser& w = window();
        QTest::keyClicks(w.txtPassword, "Pw#7secret");
        w.cboOffice->setCurrentIndex(w.cboOffice->findText("New York"));
        pickSource(w.cboAccountTraders, "ALICE");
        // Each check box is ticked before a trader is picked in the combo that belongs to it, the
        // order in which an administrator would work.
        QTest::mouseClick(w.chkCommRate, Qt::LeftButton);
        pickSource(w.cboCommRateTrader, "ALICE");
        QTest::mouseClick(w.chkAdminRebates, Qt::LeftButton);
        pickSource(w.cboAdminRebateTrader, "ALICE");
        QTest::mouseClick(w.chkAdminServers, Qt::LeftButton);
        pickSource(w.cboAdminServerTrader, "BOB");
        // A trader click gives the source for the category clicked just before it, so these calls
        // work in pairs and their order matters: Hotkeys with ALICE, then Alerts with BOB.
        clickCategory("Hotkeys", true);
        clickTrader("ALICE");
        clickCategory("Alerts", true);
        clickTrader("BOB");
    }
    // Clicks Create IDs and confirms twice; the run ends with `ending`.
    void createIds(const char* ending) {
        // The answers are queued before the click because the boxes come up while the run is under
        // way. The first Yes accepts the summary of the settings, the second the warning that ids
        // cannot be deleted, and the third box must carry the given text.
        dialogs.answer(vbYes).answer(vbYes).expect(ending);
        QTest::mouseClick(window().cmdCreateID, Qt::LeftButton);
        // The click returns before the run has ended, so the log and the databases may be read
        // only after this wait.
        EXPECT_TRUE(qbtest::WaitForOperations());
    }
    // The same for a run that fails: answers its closing box and gives what
    // that box says after the failure text.
    QString createIdsFailing() {
        // The third answer names no text: the closing box is taken whatever it says, and
        // failureDetail() checks it afterwards.
        dialogs.answer(vbYes).answer(vbYes).answer();
        QTest::mouseClick(window().cmdCreateID, Qt::LeftButton);
        EXPECT_TRUE(qbtest::WaitForOperations());
        return failureDetail();
    }
    // Reads the box shown last, so it has to be called before anything else brings up another one.
    // A text without the expected head fails the test here, and what is returned then means
    // nothing.
    QString failureDetail() {
        const QString text = dialogs.boxes().back().text;
        const QString head = QString(kFailed) + "\r\n\r\n";
        EXPECT_TRUE(text.startsWith(head)) << text.toStdString();
        EXPECT_EQ(dialogs.boxes().back().title, "Operation Failed");
        return text.mid(head.size());
    }
    QStringList webColumn(const QString& sql) { return web_->ownerColumn(sql); }
    QStringList historicColumn(const QString& sql) { return historic_->ownerColumn(sql); }

    // Both are made in SetUp and released in TearDown, so each test starts on fresh databases.
    // They stay empty when the base SetUp fails.
    std::unique_ptr<qbtest::TestDatabase> historic_;
    std::unique_ptr<qbtest::TestDatabase> web_;
};

} // namespace

// Each step puts right what the refusal before it complained of and leaves the next thing wrong.
// The sequence of messages therefore proves the order of the checks, and the steps cannot be
// reordered or run alone.
TEST_F(CreationTest, TheChecksRefuseInTheirOrderAndNoWritesNothing) {
    frmCreateUser& w = window();
    // Taken before the first click and compared at the end, to show that neither the refusals nor
    // the two answers of No added a user.
    const QString users = scalar("select count(*) from tblUser");
    // One stage of the test: what is done to the window before Create IDs is clicked, and the
    // message that click must bring. The changes add up from one step to the next.
    struct Step {
        std::function<void()> before;
        const char* refusal;
    };
    const Step steps[] = {
        {[] {}, "You need to specify at least one trader id"},
        {[&] {
             addId({"NEW1", "New One", "n1@x.com", "", "", "", "", ""});
         },
         "Please specify from which Trader Account you want to copy the setting!"},
        {[&] {
             pickSource(w.cboAccountTraders, "ALI"); // the first trader is a source like any
             // Ticking the box makes a comm rate source necessary, and the typed X is no trader,
             // so text in the combo is not enough to pass the check.
             QTest::mouseClick(w.chkCommRate, Qt::LeftButton);
             QTest::keyClicks(w.cboCommRateTrader->edit(), "X");
         },
         "Please specify from which Trader Account you want to copy the setting of Comm Rate!"},
        {[&] {
             // Settles the comm rate source and spoils the next one, so the refusal moves on by
             // exactly one check.
             pickSource(w.cboCommRateTrader, "ALI");
             QTest::mouseClick(w.chkAdminRebates, Qt::LeftButton);
             QTest::keyClicks(w.cboAdminRebateTrader->edit(), "X");
         },
         "Please specify from which Trader Account you want to copy the setting of Admin "
         "Rebates!"},
        {[&] {
             pickSource(w.cboAdminRebateTrader, "BOB");
             QTest::mouseClick(w.chkAdminServers, Qt::LeftButton);
             // BOBBY begins with the id of a real trader, BOB. The refusal shows that the whole
             // text has to match and that a known beginning does not count.
             w.cboAdminServerTrader->edit()->clear();
             QTest::keyClicks(w.cboAdminServerTrader->edit(), "BOBBY");
         },
         "Please specify from which Trader Account you want to copy the setting of Admin "
         "Server!"},
        {[&] {
             pickSource(w.cboAdminServerTrader, "CAROL");
             // With an invalid account source, Set All shows a box of its own and leaves the
             // categories without a source. That box comes up during the click, so it is expected
             // beforehand.
             w.cboAccountTraders->edit()->setText("nobody");
             dialogs.expect("nobody is not a valid trader id");
             QTest::mouseClick(w.cmdSetAll, Qt::LeftButton); // every category without a source
             // The sources are picked again after Set All so that the checks for account, comm
             // rates and rebates pass and the missing source of Hotkeys is the first thing left to
             // refuse.
             pickSource(w.cboAccountTraders, "ALI");
             pickSource(w.cboCommRateTrader, "ALI");
             pickSource(w.cboAdminRebateTrader, "BOB");
         },
         "Please specify from which Account you want to copy the QB Setting of 'Hotkeys'!"},
        {[&] {
             // Both categories get their source in one step, which leaves the password as the next
             // thing missing.
             clickCategory("Hotkeys", false);
             clickTrader("ALICE");
             clickCategory("Alerts", false);
             clickTrader("BOB");
         },
         "Please specify the password of the new trader ids"},
        {[&] {
             // Two blanks count as no password, so the same refusal comes a second time.
             QTest::keyClicks(w.txtPassword, "  ");
             // Read after the click that was refused for the password: the refusal has left the
             // chosen sources of the categories as they were.
             EXPECT_EQ(sources(), (QStringList{"Hotkeys=1", "Alerts=2"}));
         },
         "Please specify the password of the new trader ids"},
    };
    // Every click must end in a single critical box. No confirmation is queued, so a check that
    // let the run through would meet the summary question where the refusal is expected.
    for (const Step& step : steps) {
        step.before();
        dialogs.expect(step.refusal);
        QTest::mouseClick(w.cmdCreateID, Qt::LeftButton);
        ASSERT_TRUE(qbtest::WaitForOperations());
        EXPECT_EQ(dialogs.boxes().back().title, "Nothing to Create");
        EXPECT_EQ(dialogs.boxes().back().style, vbCritical);
        // Refusals are told in the box alone; the activity log stays empty until a run really
        // starts.
        EXPECT_EQ(log(), "") << step.refusal;
    }

    QTest::keyClicks(w.txtPassword, "Pw#7secret");
    // The sources differ as far as the earlier steps allow, such as BOB for rebates and CAROL for
    // servers, so a line that named the wrong combo's trader would show. The office was never
    // chosen here: New York comes with the account source ALI.
    const QString summary = "The following settings will be used to set up these accounts:\r\n\r\n"
                            "\tAll traders will be assinged to New York\r\n"
                            "\tAccount settings are being copied from ALI\r\n"
                            "\tComm rates are being copied from ALI\r\n"
                            "\tAdmin rebate rates are being copied from BOB\r\n"
                            "\tAdmin server are being copied from CAROL\r\n"
                            "\tHotkeys will be copied from ALICE\r\n"
                            "\tAlerts will be copied from BOB\r\n"
                            "\r\nIs this correct?";
    // No to the summary ends it at once: the second question is not queued and must not appear.
    dialogs.expect(summary, vbNo);
    QTest::mouseClick(w.cmdCreateID, Qt::LeftButton);
    ASSERT_TRUE(qbtest::WaitForOperations());
    EXPECT_EQ(dialogs.boxes().back().style, vbYesNo);
    EXPECT_EQ(dialogs.boxes().back().title, kAppTitle);
    // This time the summary is accepted and the second question refused, which must stop the run
    // just as well.
    dialogs.expect(summary, vbYes)
        .expect("Once created, trader ids cannot be deleted. Proceed?", vbNo);
    QTest::mouseClick(w.cmdCreateID, Qt::LeftButton);
    ASSERT_TRUE(qbtest::WaitForOperations());
    EXPECT_EQ(dialogs.boxes().back().style, vbYesNo);
    // Neither No may leave a trace: no log line, no busy pointer, no new user and no audit row.
    EXPECT_EQ(log(), "");
    EXPECT_EQ(MousePointer(), vbDefault);
    EXPECT_EQ(scalar("select count(*) from tblUser"), users);
    EXPECT_EQ(scalar("select count(*) from tblAudit"), "0");
}

TEST_F(CreationRunTest, AnIdWithAnEMailIsRefusedWhileTheWebDatabaseIsNotConnected) {
    // Nothing listens there: the web database does not open as the window loads.
    session().sWebDB = "Provider=SQLOLEDB;Data Source=127.0.0.1,1;Initial Catalog=x;";
    // Queued before window() is called, because the connection error is shown while the window
    // loads.
    dialogs.answer();
    frmCreateUser& w = window();
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_TRUE(dialogs.boxes().back().text.startsWith("Connection error to web database.\r\n"));
    EXPECT_EQ(dialogs.boxes().back().style, vbCritical);
    addId({"NEW1", "New One", "n1@x.com", "", "", "", "", ""});
    // Everything else is filled in, so the missing web connection is the one reason left to
    // refuse. The refusal comes before the summary, as no Yes is queued for it.
    chooseEverything();
    dialogs.expect(
        "The web database is not connected; ids with a primary e-mail cannot be created");
    QTest::mouseClick(w.cmdCreateID, Qt::LeftButton);
    ASSERT_TRUE(qbtest::WaitForOperations());
    EXPECT_EQ(dialogs.boxes().back().title, "Nothing to Create");
    EXPECT_EQ(dialogs.boxes().back().style, vbCritical);
    EXPECT_EQ(log(), "");
}

TEST_F(CreationRunTest, EveryStepOfTwoIdsIsLoggedAuditedAndTheListReloaded) {
    frmCreateUser& w = window();
    // All fields are filled so that the optional steps run too. The account is given in lower case
    // as 4n1 and is expected as 4N1 in both the audit and the database.
    addId({"NEW1", "New One", "n1@x.com", "4n1", "F100", "Pro External", "QBTR", "V1"});
    // The dialog refuses a blank e-mail; a row without one is put in as the list holds it.
    auto* noEmail = new QTreeWidgetItem(w.lvNewUsers);
    // Only the id and the name are set. The empty cells make the run leave out the e-mail, futures
    // and classification steps, which is how NEW2's log differs from NEW1's.
    noEmail->setText(frmCreateUser::colTraderID, "NEW2");
    noEmail->setText(frmCreateUser::colTraderName, "New Two");
    chooseEverything();
    // While the run goes on its buttons are disabled and the close box is ignored.
    dialogs.onBox = [&](const test::RecordedBox& box) {
        // The hook is called for the confirmations as well, and those come before the run starts.
        // The closing box is the moment to look, since the run counts as going on until it is
        // answered.
        if (box.text != kCompleted)
            return;
        for (QPushButton* b :
             {w.cmdCreateID, w.cmdAddUserID, w.cmdEdit, w.cmdDeleteUserID, w.cmdSetAll, w.Command2})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        // close() asks the window just as its close box would; still being visible afterwards
        // means the request was turned down.
        w.close();
        EXPECT_TRUE(w.isVisible());
    };
    createIds(kCompleted);
    // The hook holds references to this test's locals, so it is taken off as soon as the run is
    // over.
    dialogs.onBox = nullptr;
    EXPECT_TRUE(w.cmdCreateID->isEnabled());
    EXPECT_TRUE(w.Command2->isEnabled());
    EXPECT_EQ(MousePointer(), vbDefault);

    // The e-mail writes its own "done" into the account line, so the outcome of NEW1's account
    // update stands on the next line. NEW2 has no e-mail and its outcome stays on the same line.
    // The trader list is refreshed once, after both ids.
    EXPECT_EQ(log(), "Creating NEW1 from ALICE...done\n"
                     "Updating account information for  NEW1...Set primary email to : "
                     "n1@x.com...done\n"
                     "done\n"
                     "Updating consent table for NEW1...done\n"
                     "Updating futures information for  NEW1...done\n"
                     "Setting classification to Pro External...done\n"
                     "Setting up comm rates for  NEW1...done\n"
                     "Setting up admin rebates for  NEW1...done\n"
                     "Setting up server IP settings for  NEW1...done\n"
                     "Setting up QB settings for NEW1...done\n"
                     "Successfully created trader id NEW1\n"
                     "Creating NEW2 from ALICE...done\n"
                     "Updating account information for  NEW2...done\n"
                     "Updating consent table for NEW2...done\n"
                     "Setting up comm rates for  NEW2...done\n"
                     "Setting up admin rebates for  NEW2...done\n"
                     "Setting up server IP settings for  NEW2...done\n"
                     "Setting up QB settings for NEW2...done\n"
                     "Successfully created trader id NEW2\n"
                     "Refreshing valid trader list...done\n"
                     "Operation completed\n");
    // One audit row per id, which names just the values that were given: NEW2's has no e-mail,
    // account, van, futures or classification line.
    EXPECT_EQ(column("select auditCode || ' ' || auditDetails from tblAudit order by auditID"),
              (QStringList{"9 Created trader id NEW1 from trader id ALICE\r\n"
                           "Set primary email to n1@x.com\r\n"
                           "Set Name to New One\r\n"
                           "Set SW Account # to 4N1\r\n"
                           "Set Office To New York\r\n"
                           "Set NYSE Van # to V1\r\n"
                           "Set Futures Account # to F100\r\n"
                           "Set classification to Pro External\r\n"
                           "Copied comm rates from ALICE\r\n"
                           "Copied admin rebates from ALICE\r\n"
                           "Copied servers from BOB\r\n",
                           "9 Created trader id NEW2 from trader id ALICE\r\n"
                           "Set Name to New Two\r\n"
                           "Set Office To New York\r\n"
                           "Copied comm rates from ALICE\r\n"
                           "Copied admin rebates from ALICE\r\n"
                           "Copied servers from BOB\r\n"}));
    // The password was typed into the window and used for both ids, yet it may appear neither in
    // the log nor in the audit.
    EXPECT_FALSE(log().contains("Pw#7secret"));
    EXPECT_EQ(scalar("select count(*) from tblAudit where auditDetails like '%Pw#7%'"), "0");

    // What the databases hold now.
    EXPECT_EQ(
        column("select concat_ws('|', u.TraderID, u.AccountCode, u.Firm, u.Name, "
               "b.traderAccount, m.ClassType, f.FUTAccount) from tblUser u "
               "join tblBrokerageAccount b using (TraderID) "
               "left join tblTraderMarketClass m using (TraderID) "
               "left join tblFutTraders f using (TraderID) "
               "where u.TraderID in ('NEW1', 'NEW2') order by 1"),
        (QStringList{"NEW1|NYC01|QBTR|New One|4N1|Pro External|F100", "NEW2|NYC01|QBTR|New Two|"}));
    // Three rows per id show that each source was kept apart. HK_F1 comes from ALICE's Hotkeys,
    // AlertSound=0 from BOB's Alerts and SRV_Ip_Order from BOB's servers. ALICE's own AlertSound=1
    // and SRV_Ip_Quote, and BOB's HK_F2, must not come along.
    EXPECT_EQ(column("select UserID || ' ' || UserKey || '=' || UserValue from Configuration "
                     "where qb_like(UserID, 'NEW%') order by 1"),
              (QStringList{"NEW1 AlertSound=0", "NEW1 HK_F1=BUY", "NEW1 SRV_Ip_Order=127.0.0.12",
                           "NEW2 AlertSound=0", "NEW2 HK_F1=BUY", "NEW2 SRV_Ip_Order=127.0.0.12"}));
    // ALICE has one comm rate row, so two ids copied from her make 2.
    EXPECT_EQ(scalar("select count(*) from tblCommRates where TraderID in ('NEW1', 'NEW2')"), "2");
    EXPECT_EQ(scalar("select count(*) from upload.tblAdminRebates where TraderID = 'NEW2'"), "1");
    // The database function does the comparison, so the test need not know how a password is
    // stored. A count of 2 means both ids can use the one that was typed.
    EXPECT_EQ(db().ownerColumn("select count(*) from tblTraderPassword where TraderID in ('NEW1', "
                               "'NEW2') and ua_trader_password_matches(TraderID, 'Pw#7secret')"),
              QStringList{"2"});
    EXPECT_EQ(webColumn("select TraderID || ' ' || PrimaryEmail from tblOfficeContact"),
              QStringList{"NEW1 n1@x.com"}); // no web call for an id without e-mail
    EXPECT_EQ(historicColumn("select TraderID from tblZarnixConsent order by 1"),
              (QStringList{"NEW1", "NEW2"}));
    // The shared list knows the new ids; the window's lists keep what they had.
    EXPECT_TRUE(IsAllowedTrader(session(), "new2"));
    EXPECT_EQ(w.cboAccountTraders->count(), 4);
}

TEST_F(CreationRunTest, AFailureAtALaterIdKeepsTheEarlierOnesAndEndsTheRun) {
    addId({"NEW1", "New One", "n1@x.com", "", "", "", "", ""});
    // IVAN already exists, but the checks before the run do not refuse him. The copy step itself
    // fails, which gives a failure in the middle of a run with one id done and one still to come.
    addId({"IVAN", "Ivan Again", "i@x.com", "", "", "", "", ""}); // another office's trader
    addId({"NEW3", "New Three", "n3@x.com", "", "", "", "", ""});
    QTest::keyClicks(window().txtPassword, "Pw#7secret");
    pickSource(window().cboAccountTraders, "ALICE");
    // A copy and not a reference, so that a reload during the run would show as a difference
    // below.
    const TraderList tradersBefore = session().traders;
    // The three ids end in three different ways, and the box names each: created, failed, not
    // tried. No e-mail is mentioned for IVAN, as he failed before the web database was reached.
    EXPECT_EQ(createIdsFailing(), "Created: NEW1.\r\nTrader id IVAN was not created: nothing of "
                                  "it was kept in the trading database.\r\nNot tried: NEW3.");
    EXPECT_EQ(dialogs.boxes().back().style, vbCritical);
    EXPECT_EQ(log(), "\nCreating NEW1 from ALICE...done\n"
                     "Updating account information for  NEW1...Set primary email to : "
                     "n1@x.com...done\n"
                     "done\n"
                     "Updating consent table for NEW1...done\n"
                     "Successfully created trader id NEW1\n"
                     "Creating IVAN from ALICE...FAILED\n"
                     "Trader id IVAN was not created: nothing of it was kept in the trading "
                     "database.\n"
                     "Unable to complete the operation.\n");
    // The failed id leaves no audit row here, because nothing of it was kept anywhere.
    EXPECT_EQ(column("select auditDetails from tblAudit"),
              QStringList{"Created trader id NEW1 from trader id ALICE\r\n"
                          "Set primary email to n1@x.com\r\n"
                          "Set Name to New One\r\n"
                          "Set Office To New York\r\n"});
    // The trader who owned the id keeps his office and name: undoing the failed creation must not
    // touch a row that was there before.
    EXPECT_EQ(scalar("select AccountCode || ' ' || Name from tblUser where TraderID = 'IVAN'"),
              "DAL01 Ivan Smith");
    EXPECT_EQ(scalar("select count(*) from tblUser where TraderID = 'NEW3'"), "0");
    EXPECT_TRUE(session().traders == tradersBefore); // not reloaded
    // NEW1 is in the database, but the shared list is reloaded only at the end of a run that
    // succeeds, so it does not know the id yet.
    EXPECT_FALSE(IsAllowedTrader(session(), "NEW1"));
    EXPECT_EQ(MousePointer(), vbDefault);
    EXPECT_TRUE(window().cmdCreateID->isEnabled());
}

// A password the reset would refuse (too short, or holding a character that
// frames the platform's messages) is told by the trader rules text in place
// of the error box, and the id is not created.
TEST_F(CreationRunTest, APasswordTheRulesRefuseIsToldByTheRulesTextAndCreatesNothing) {
    frmCreateUser& w = window();
    addId({"NEW1", "New One", "n1@x.com", "", "", "", "", ""});
    pickSource(w.cboAccountTraders, "ALICE");
    // The first password is too short, the second holds the bar character. The same id can be
    // tried twice because the first attempt is undone.
    for (const char* password : {"a", "Pw|7secret"}) {
        SCOPED_TRACE(password);
        // keyClicks adds to what the box holds, so the password of the pass before has to go
        // first.
        w.txtPassword->clear();
        QTest::keyClicks(w.txtPassword, password);
        w.txtActivityLog->clear();
        // Four boxes in this order: the two confirmations, the rules text and the closing failure
        // box.
        dialogs.answer(vbYes).answer(vbYes).expect(TraderPasswordRulesText()).answer();
        QTest::mouseClick(w.cmdCreateID, Qt::LeftButton);
        ASSERT_TRUE(qbtest::WaitForOperations());
        // The e-mail is set before the password is refused and lies in another database, so
        // undoing the trading steps does not take it back. The message has to say so.
        const QString notCreated = "Trader id NEW1 was not created: nothing of it was kept in the "
                                   "trading database; its primary email n1@x.com is set in the "
                                   "web database.";
        EXPECT_EQ(failureDetail(), notCreated);
        // The last box is the closing one, so the rules text is the one before it.
        const test::RecordedBox& refusal = dialogs.boxes()[dialogs.boxes().size() - 2];
        EXPECT_EQ(refusal.title, "Create New User");
        EXPECT_EQ(refusal.icon(), 0);
        EXPECT_EQ(log(), "\nCreating NEW1 from ALICE...done\n"
                         "Updating account information for  NEW1...Set primary email to : "
                         "n1@x.com...done\n"
                         "FAILED\n" +
                             notCreated +
                             "\n"
                             "Unable to complete the operation.\n");
        EXPECT_EQ(scalar("select count(*) from tblUser where TraderID = 'NEW1'"), "0");
        // No password row may be left for any trader, not even a partial one for NEW1.
        EXPECT_EQ(db().ownerColumn("select count(*) from tblTraderPassword"), QStringList{"0"});
    }
}

// The historic database is locked, the run's server process there ends
// while the consent step waits, and no new connection is let in: the run
// stops at that step. NEWA1's
// steps on the trading database are undone with it; the e-mail the web
// database keeps is named in the log, the box and the audit; and the next
// run creates the id whole.
TEST_F(CreationRunTest, AnIdThatFailsHalfwayIsUndoneOnTheTradingDatabaseAndCreatedNextTime) {
    addId({"NEWA1", "New A", "a1@x.com", "", "", "", "", ""});
    chooseEverything();
    // Five counts in one string, one for each trading table that a run fills. All zeros means that
    // nothing of the id is there.
    const QString tradingState =
        "select (select count(*) from tblUser where TraderID = 'NEWA1') || ' ' || "
        "(select count(*) from tblBrokerageAccount where TraderID = 'NEWA1') || ' ' || "
        "(select count(*) from tblCommRates where TraderID = 'NEWA1') || ' ' || "
        "(select count(*) from upload.tblAdminRebates where TraderID = 'NEWA1') || ' ' || "
        "(select count(*) from Configuration where UserID = 'NEWA1')";
    EXPECT_EQ(scalar(tradingState), "0 0 0 0 0");
    // A connection of its own holds the lock, and the lock lasts as long as its transaction.
    // Access exclusive conflicts with every other lock mode in PostgreSQL, so the run's consent
    // step has to wait whatever it does to the table.
    ado::Connection locker = historic_->ownerConnect();
    locker.beginTrans();
    locker.execute("lock table tblZarnixConsent in access exclusive mode");
    // PostgreSQL applies this setting to new connections; sessions already open go on, so the
    // locker keeps its lock. The name is put into the text because an identifier cannot be a bound
    // parameter.
    const auto allowConnections = [&](bool allowed) {
        historic_->cluster().adminExec(QStringLiteral("alter database %1 with allow_connections %2")
                                           .arg(historic_->name(), allowed ? "true" : "false"));
    };
    // createIdsFailing() is no use here: it waits for the end of the run, and this test has to act
    // in the middle of it.
    dialogs.answer(vbYes).answer(vbYes).answer();
    QTest::mouseClick(window().cmdCreateID, Qt::LeftButton);
    // The run's consent step waits on the lock: no new session is let in,
    // and its server process ends.
    ado::Connection admin = historic_->cluster().adminConnect();
    int pid = 0;
    // The locker's own lock is granted, so a lock not granted in this database belongs to the
    // waiting run. pg_locks covers the whole server, hence the filter by database name. qWaitFor
    // keeps handling events, so the window stays alive meanwhile.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            ado::Recordset rs = admin.execute(
                "select l.pid from pg_locks l join pg_database d on d.oid = l.database "
                "where not l.granted and d.datname = ?",
                {historic_->name()});
            // No row means the run has not reached the lock yet; pid 0 keeps the wait going.
            pid = rs.eof() ? 0 : rs.field(0).toInt();
            return pid != 0;
        },
        60000));
    // Meanwhile the log shows each step that ended, and the run's buttons wait.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return log().endsWith("\nUpdating consent table for NEWA1...");
    })) << log().toStdString();
    EXPECT_FALSE(window().cmdCreateID->isEnabled());
    // New connections are shut out before the process is ended. The other way round, the run could
    // connect again in between and the step might still succeed.
    allowConnections(false);
    EXPECT_TRUE(admin.execute("select pg_terminate_backend(?)", {pid}).field(0).toBool());
    // The lock is held until the run has given up, and is released only then. After that the
    // database is opened again, for the queries below and the second run.
    ASSERT_TRUE(qbtest::WaitForOperations());
    locker.rollbackTrans();
    allowConnections(true);
    const QString detail = failureDetail();

    const QString notCreated = "Trader id NEWA1 was not created: nothing of it was kept in the "
                               "trading database; its primary email a1@x.com is set in the web "
                               "database.";
    EXPECT_EQ(detail, notCreated);
    EXPECT_EQ(log(), "\nCreating NEWA1 from ALICE...done\n"
                     "Updating account information for  NEWA1...Set primary email to : "
                     "a1@x.com...done\n"
                     "done\n"
                     "Updating consent table for NEWA1...FAILED\n" +
                         notCreated + "\nUnable to complete the operation.\n");
    // The copy, the account and the comm rate tables are all empty again, although the log shows
    // that the first steps had ended with "done".
    EXPECT_EQ(scalar(tradingState), "0 0 0 0 0");
    // Unlike a failure that leaves nothing behind, this one is audited, because the e-mail stays
    // in the web database. The row repeats the message of the box.
    EXPECT_EQ(column("select auditCode || ' ' || auditDetails from tblAudit order by auditID"),
              QStringList{"9 " + notCreated + "\r\n"});
    EXPECT_EQ(webColumn("select TraderID || ' ' || PrimaryEmail from tblOfficeContact"),
              QStringList{"NEWA1 a1@x.com"});
    EXPECT_TRUE(historicColumn("select TraderID from tblZarnixConsent").isEmpty());
    EXPECT_FALSE(IsAllowedTrader(session(), "NEWA1"));

    // The window still holds the id and all the choices, so the same click creates it. The e-mail
    // row left by the first run does not get in the way.
    createIds(kCompleted);
    EXPECT_TRUE(log().endsWith("Updating consent table for NEWA1...done\n"
                               "Setting up comm rates for  NEWA1...done\n"
                               "Setting up admin rebates for  NEWA1...done\n"
                               "Setting up server IP settings for  NEWA1...done\n"
                               "Setting up QB settings for NEWA1...done\n"
                               "Successfully created trader id NEWA1\n"
                               "Refreshing valid trader list...done\n"
                               "Operation completed\n"))
        << log().toStdString();
    // The last count is 3 for HK_F1, AlertSound and SRV_Ip_Order; the other tables get one row
    // each.
    EXPECT_EQ(scalar(tradingState), "1 1 1 1 3");
    const QStringList audits = column("select auditDetails from tblAudit order by auditID");
    // Fatal, because audits[1] below would be out of range otherwise. The first row is the failed
    // run's, the second the creation's.
    ASSERT_EQ(audits.size(), 2);
    EXPECT_TRUE(audits[1].startsWith("Created trader id NEWA1 from trader id ALICE\r\n"));
    EXPECT_EQ(historicColumn("select TraderID from tblZarnixConsent"), QStringList{"NEWA1"});
    EXPECT_TRUE(IsAllowedTrader(session(), "NEWA1"));
}

TEST_F(CreationRunTest, TheSourcesOfficeIsOfferedAndASecondRunOfAnIdSaysItExists) {
    frmCreateUser& w = window();
    EXPECT_EQ(w.cboOffice->currentText(), "Chicago"); // the first while no source is chosen
    // Until the administrator touches the office, it follows the source: New York for ALICE,
    // Chicago for BOB, and back again.
    pickSource(w.cboAccountTraders, "ALICE");
    EXPECT_EQ(w.cboOffice->currentText(), "New York");
    pickSource(w.cboAccountTraders, "BOB");
    EXPECT_EQ(w.cboOffice->currentText(), "Chicago");
    pickSource(w.cboAccountTraders, "ALICE");
    EXPECT_EQ(w.cboOffice->currentText(), "New York");
    // An office the administrator chose stays whatever the source.
    w.cboOffice->setFocus();
    // A key press is a choice by the user, which a change made by code need not be. One step up
    // from New York is Chicago.
    QTest::keyClick(w.cboOffice, Qt::Key_Up);
    EXPECT_EQ(w.cboOffice->currentText(), "Chicago");
    // ALI would bring New York, so Chicago staying shows that the choice by hand wins.
    pickSource(w.cboAccountTraders, "ALI");
    EXPECT_EQ(w.cboOffice->currentText(), "Chicago");
    addId({"ZED01", "Zed One", "z1@x.com", "", "", "", "", ""});
    QTest::keyClicks(w.txtPassword, "Pw#7secret");
    createIds(kCompleted);
    // The id gets the office that was chosen and not the one of its source.
    EXPECT_EQ(scalar("select AccountCode from tblUser where TraderID = 'ZED01'"), "CHI01");

    const QString logged = log();
    const QString audits = scalar("select count(*) from tblAudit");
    // The created id is still in the window's list, so a second click meets it again. It is
    // refused before the summary question, and neither the log nor the audit grows.
    dialogs.expect("Trader id ZED01 already exists: remove it from the list before you create "
                   "the others.");
    QTest::mouseClick(w.cmdCreateID, Qt::LeftButton);
    EXPECT_EQ(dialogs.boxes().back().title, "Nothing to Create");
    EXPECT_EQ(dialogs.boxes().back().icon(), vbCritical);
    EXPECT_EQ(log(), logged);
    EXPECT_EQ(scalar("select count(*) from tblAudit"), audits);
}

TEST_F(CreationRunTest, EachStepAcceptsItsOwnReturnValuesAndFailsOnAWarning) {
    // Every step's procedure answers what the table qb_stub says (0 by default).
    const QString stubTable = "create table qb_stub (name text primary key, value integer, "
                              "warning text)";
    db().exec(stubTable);
    historic_->exec(stubTable);
    web_->exec(stubTable);
    // Replaces a procedure by one that does no work: it raises the warning qb_stub holds for its
    // name, if there is one, and returns the value held there. With no row for the name both are
    // null, and coalesce() gives the default.
    const auto stub = [](qbtest::TestDatabase& on, const QString& name, const QString& params,
                         int byDefault) {
        // Dropped by name alone, which PostgreSQL accepts as long as the name is not overloaded.
        // Creating it anew avoids the limits that "or replace" puts on changed parameters.
        on.exec("drop function " + name);
        // The first arg() fills %1 and %2, the second %3. The bare % in the raise statement is not
        // followed by a digit, so QString leaves it for PostgreSQL to fill with the warning.
        on.exec(QStringLiteral(
                    "create function %1(%2, out return_value integer) language plpgsql as $$ "
                    "declare s qb_stub; begin select * into s from qb_stub where name = '%1'; "
                    "if s.warning is not null then raise warning '%', s.warning; end if; "
                    "return_value := coalesce(s.value, %3); end $$")
                    .arg(name, params)
                    .arg(byDefault));
    };
    stub(db(), "sp_copy_user", "a qb_id, b qb_id", 0);
    stub(db(), "usp_UpdateTraderInfo_V4",
         "a varchar(8), b varchar(32), c varchar(50), d varchar(20), e varchar(20), f char(4), "
         "g char(4), h varchar(32)",
         0);
    stub(db(), "usp_CreateFuturesTrader", "a varchar(8), b varchar(10)", 0);
    stub(db(), "UAD_InsertTraderMarketClass", "a varchar(8), b varchar(16)", 0);
    stub(db(), "usp_AdminCommissionDuplicate", "a varchar(8), b varchar(8)", 0);
    stub(db(), "upload.usp_AdminRebateDuplicate", "a varchar(8), b varchar(8)", 0);
    stub(db(), "usp_AdminServersDuplicate", "a varchar(8), b varchar(8)", 0);
    stub(db(), "usp_CopyQBTargetKey_v2", "a varchar(8), b varchar(8), c integer", 0);
    stub(*historic_, "usp_Zarnix_ConsentNewTrader", "a varchar(15)", 0);
    // The default is 1 here and not 0: for this procedure 1 means success, and the case below that
    // returns 0 must fail.
    stub(*web_, "usp_OfficeContactUpdate_V2", "a varchar(15), b varchar(100)", 1);

    frmCreateUser& w = window();
    // E-mail, futures account and classification are given so that the steps behind them run and
    // can be made to fail.
    addId({"NEW1", "New One", "n1@x.com", "", "F1", "Non Pro", "", ""});
    chooseEverything();
    // One answer of one procedure, and whether the run must take it as success. A null warning
    // means that none is raised.
    struct Case {
        const char* name;
        int value;
        const char* warning;
        const char* line; // the start of the step's line in the log
        bool done;
    };
    // The steps do not share one rule. The copy accepts 1 and 5 but not -1, the account update
    // accepts 1 but not 2, and the classification does not even accept 1. The cases with "careful"
    // return 0, the value that passes by default, so it is the warning alone that makes them fail.
    const Case cases[] = {
        {"sp_copy_user", 1, nullptr, "Creating NEW1 from ALICE...", true},
        {"sp_copy_user", 5, nullptr, "Creating NEW1 from ALICE...", true},
        {"sp_copy_user", -1, nullptr, "Creating NEW1 from ALICE...", false},
        {"usp_OfficeContactUpdate_V2", 0, nullptr,
         "Updating account information for  NEW1...Set primary email to : n1@x.com...", false},
        {"usp_UpdateTraderInfo_V4", 1, nullptr, "", true},
        {"usp_UpdateTraderInfo_V4", 2, nullptr, "", false},
        {"usp_UpdateTraderInfo_V4", 0, "careful", "", false},
        {"usp_Zarnix_ConsentNewTrader", 1, nullptr, "Updating consent table for NEW1...", true},
        {"usp_Zarnix_ConsentNewTrader", 0, "careful", "Updating consent table for NEW1...", false},
        {"usp_CreateFuturesTrader", 1, nullptr, "Updating futures information for  NEW1...", true},
        {"usp_CreateFuturesTrader", 2, nullptr, "Updating futures information for  NEW1...", false},
        {"UAD_InsertTraderMarketClass", 1, nullptr, "Setting classification to Non Pro...", false},
        {"usp_AdminCommissionDuplicate", 1, nullptr, "Setting up comm rates for  NEW1...", true},
        {"usp_AdminCommissionDuplicate", 0, "careful", "Setting up comm rates for  NEW1...", false},
        {"upload.usp_AdminRebateDuplicate", -1, nullptr, "Setting up admin rebates for  NEW1...",
         false},
        {"usp_AdminServersDuplicate", 1, nullptr, "Setting up server IP settings for  NEW1...",
         true},
        {"usp_AdminServersDuplicate", 2, nullptr, "Setting up server IP settings for  NEW1...",
         false},
        {"usp_CopyQBTargetKey_v2", 1, nullptr, "Setting up QB settings for NEW1...", true},
        {"usp_CopyQBTargetKey_v2", -1, nullptr, "Setting up QB settings for NEW1...", false},
    };
    // The same id can be created in every case, because the stubbed copy adds no user and the
    // check for existing ids finds none.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.value));
        // The row has to go into the database that the procedure runs in, as each stub reads the
        // qb_stub table beside it.
        qbtest::TestDatabase& on = QString(c.name).startsWith("usp_Zarnix")   ? *historic_
                                   : QString(c.name).startsWith("usp_Office") ? *web_
                                                                              : db();
        // All three tables are emptied, so that just one step departs from its default in each
        // case.
        for (qbtest::TestDatabase* each : {&db(), historic_.get(), web_.get()})
            each->exec("delete from qb_stub");
        on.exec("insert into qb_stub values (?, ?, ?)",
                {c.name, c.value, c.warning ? QVariant(QString(c.warning)) : QVariant()});
        // The search below goes through the whole log, so lines of the case before must not be
        // left in it.
        w.txtActivityLog->clear();
        const bool update = QString(c.name) == "usp_UpdateTraderInfo_V4";
        if (update && !c.done) {
            // The account update shows the error box before its FAILED.
            dialogs.answer(vbYes).answer(vbYes).answer(vbOK).answer();
            // The order matters to the user: while the error box is open, the log must not yet say
            // FAILED.
            dialogs.onBox = [&](const test::RecordedBox& box) {
                if (box.text.startsWith("The following Error occurred:")) {
                    EXPECT_FALSE(log().contains("FAILED"));
                }
            };
            QTest::mouseClick(w.cmdCreateID, Qt::LeftButton);
            ASSERT_TRUE(qbtest::WaitForOperations());
            dialogs.onBox = nullptr;
            // Called for its checks on the closing box; the detail itself is not needed here.
            failureDetail();
            const test::RecordedBox& error = dialogs.boxes()[dialogs.boxes().size() - 2];
            // In the case that returns 2 there is no warning text, so just the heading of the box
            // is compared.
            EXPECT_TRUE(error.text.startsWith("The following Error occurred:\r\n\r\n" +
                                              QString(c.warning ? c.warning : "")))
                << error.text.toStdString();
        } else if (c.done) {
            createIds(kCompleted);
        } else {
            // The e-mail is set before every step but the first two.
            const bool emailKept = QString(c.name) != "sp_copy_user" &&
                                   QString(c.name) != "usp_OfficeContactUpdate_V2";
            EXPECT_EQ(createIdsFailing().contains("its primary email n1@x.com is set in the web "
                                                  "database"),
                      emailKept);
        }
        const QStringList lines = log().split('\n');
        QString line;
        // Finds the outcome of the step under test. For most steps it is the rest of the line
        // after the given start, as in "Creating NEW1 from ALICE...done". value() gives an empty
        // string past the end, where an index would be out of range.
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (update && lines[i].startsWith("Updating account information"))
                line = lines.value(i + 1); // its outcome stands on a line of its own
            else if (!update && lines[i].startsWith(c.line))
                line = lines[i].mid(qsizetype(strlen(c.line)));
        }
        // If the step's line is missing altogether, the text stays empty and matches neither
        // outcome, so that fails too.
        EXPECT_EQ(line, c.done ? "done" : "FAILED") << log().toStdString();
        EXPECT_EQ(log().contains("Operation completed"), c.done);
    }
}

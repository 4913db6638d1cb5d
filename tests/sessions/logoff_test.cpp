/*
 * Drives the log-off window against a test database and loopback listeners, and compares what a
 * log-off leaves behind: the boxes shown, the texts sent, the stored procedures called and the
 * audit records. The fixture puts noting wrappers around the two log-off procedures, so a test can
 * read back which ran, for whom and in what order. A test queues the boxes it expects before it
 * clicks, because a box comes up while the click is still being worked on. The window can delete
 * itself when closed, so tests reach it through window(), which makes a new one when the last is
 * gone.
 */
#include "SessionsFixture.h"
#include "qb/Async.h"
#include "qb/Forms.h"
#include "qb/frmLogoff.h"
#include "qbtest/HoldingProxy.h"
#include "qbtest/Operations.h"
#include "qbtest/SharedLists.h"
#include "qbtest/TestSession.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <utility>

using namespace qb;

namespace {
class Logoff : public SessionsTest {
protected:
    void SetUp() override {
        SessionsTest::SetUp();
        // The procedures are renamed, not replaced, so the wrappers under the old names can note a
        // call and then run the real body. The note is written in the same statement as that body:
        // a real procedure that raised would take its own note back with it. The blanks around qs1
        // are there for the opening test, which expects the name without them.
        db().exec(R"(
            insert into tblUserServers (TraderID, ServerCode, Host) values
                ('T1', 'QSL', ' qs1 '), ('T2', 'QSR', 'qs2'), ('T3', 'EXL', 'ex1');
            create table test_calls (n serial, call text);
            alter function CS_UpdateLogon_v5(text, integer) rename to test_cs;
            alter function UA_LogOffMultiAccount(text, integer) rename to test_ua;
            create function CS_UpdateLogon_v5(TraderList text, FrontEnd integer) returns void
            language plpgsql as $$ begin
                insert into test_calls (call) values ('CS ' || TraderList || ' ' || FrontEnd);
                perform test_cs(TraderList, FrontEnd); end $$;
            create function UA_LogOffMultiAccount(TraderList text, FrontEnd integer) returns void
            language plpgsql as $$ begin
                insert into test_calls (call) values ('UA ' || TraderList || ' ' || FrontEnd);
                perform test_ua(TraderList, FrontEnd); end $$;
        )");
        startMessaging();
        // window() asks for the form by its name, so the registration has to come before the first
        // Load.
        forms::Register<frmLogoff>(qbtest::TestSession());
    }
    void TearDown() override {
        // The window goes before the base class takes down its part, so it does not outlive what
        // it was opened on. A test that has already closed it leaves a null pointer here and
        // nothing is deleted twice.
        if (window_)
            delete window_.data();
        SessionsTest::TearDown();
    }
    // Opens the window on first use, and again after a test has closed or deleted it, then waits
    // for the loading it started so that callers find filled lists. A reference kept from an
    // earlier call is dead once the window has gone; call this again instead.
    frmLogoff& window() {
        if (!window_) {
            window_ = qobject_cast<frmLogoff*>(
                &forms::Load(qbtest::TestSession(), QStringLiteral("frmLogoff")));
            window_->show();
            EXPECT_TRUE(qbtest::WaitForOperations());
        }
        return *window_;
    }
    // The serial n keeps the order of the calls, so a test can check that CS comes before UA for
    // the same traders.
    QStringList calls() { return column("select call from test_calls order by n"); }
    QStringList loggedIn() {
        // The "C" collation sorts by byte value, capitals before small letters, so t4 comes after
        // X9 whatever the locale of the server.
        return column(
            "select TraderID from tblUser where LoggedIn = 1 order by TraderID collate \"C\"");
    }
    // A null option leaves the front end as it stands, either because the test has chosen one
    // already or because it wants the refusal for having none.
    void logoffOffice(const QString& office, QRadioButton* option) {
        clickRow(window().lstOffices, office);
        if (option)
            click(option);
        click(window().cmdOffice);
    }
    // Guarded, as the window may be deleted from outside the fixture: the pointer then turns null,
    // which both window() and TearDown rely on.
    QPointer<frmLogoff> window_;
};
} // namespace

TEST_F(Logoff, ListsLoadedAtOpening) {
    EXPECT_EQ(texts(window().lstUsers), QStringList({"T1", "T2", "T3", "t4"}));
    EXPECT_EQ(texts(window().lstOffices),
              QStringList({"All Offices", "Empty", "Forty-Two", "New York"}));
    // Only the number and one name are checked, so the order of the quote servers stays open.
    // Finding "qs1" shows that the blanks stored around the host are dropped.
    EXPECT_EQ(texts(window().lstQuoteServers).size(), 2);
    EXPECT_TRUE(texts(window().lstQuoteServers).contains("qs1"));
    EXPECT_EQ(texts(window().lstExecutor), QStringList({"ex1"}));
    EXPECT_FALSE(window().cmdQuote->isEnabled());
    EXPECT_FALSE(window().cmdExecutor->isEnabled());
}

TEST_F(Logoff, TheUsersWaitForATraderListStillLoading) {
    std::unique_ptr<TraderListHold> hold = loadTraderListHeld();
    // Loaded here and not through window(), which waits for running operations to end and would
    // wait on the very list this test holds back.
    window_ =
        qobject_cast<frmLogoff*>(&forms::Load(qbtest::TestSession(), QStringLiteral("frmLogoff")));
    window_->show();
    EXPECT_TRUE(texts(window_->lstUsers).isEmpty());
    // These three work on the trader list and stay off until it has arrived. The offices do not
    // wait for it: their four rows are there while the traders are still held.
    for (QWidget* held :
         {static_cast<QWidget*>(window_->lstUsers), static_cast<QWidget*>(window_->txtFindName),
          static_cast<QWidget*>(window_->cmdUser)})
        EXPECT_FALSE(held->isEnabled()) << held->objectName().toStdString();
    EXPECT_EQ(texts(window_->lstOffices).size(), 4);
    hold->release();
    ASSERT_TRUE(qbtest::WaitForOperations());
    EXPECT_EQ(texts(window_->lstUsers), QStringList({"T1", "T2", "T3", "t4"}));
    EXPECT_TRUE(window_->cmdUser->isEnabled());
    EXPECT_TRUE(window_->txtFindName->isEnabled());
}

TEST_F(Logoff, AnOfficeForOneFrontEnd) {
    dialogs.expect("All users at New York have been logged off.");
    logoffOffice("New York", window().Option1);
    EXPECT_EQ(dialogs.boxes().back().title, "User Logoff");
    // Only New York's T1 and T2 lose their LoggedIn mark; the traders of the other offices keep
    // theirs.
    EXPECT_EQ(loggedIn(), QStringList({"T3", "X9", "t4"}));
    ASSERT_TRUE(updateChannel->waitForDatagrams(1));
    ASSERT_TRUE(adminChannel->waitForDatagrams(1));
    // The two channels frame the same log-off differently. The update channel ends each id with
    // "@" and carries no front end code; the admin channel separates the ids with "|" and gives
    // code 1, from Option1, after %LO.
    EXPECT_EQ(updateChannel->datagrams(), QList<QByteArray>{"T1@T2@|LO@|"});
    EXPECT_EQ(adminChannel->datagrams(), QList<QByteArray>{"T1|T2|%LO|1@"});
    // The configuration server gets one message per trader, with the id repeated at the end. The
    // bytes are two messages back to back: "T1|%LO|1|T1@" and "T2|%LO|1|T2@".
    EXPECT_TRUE(waitForConfig("T1|%LO|1|T1@T2|%LO|1|T2@"));
    // Each procedure runs once for the whole office, with the ids joined by commas.
    EXPECT_EQ(calls(), QStringList({"CS T1,T2 1", "UA T1,T2 1"}));
    EXPECT_EQ(audits(AuditLogoff), QStringList{"Logged off all users in office New York"});
    // The procedures ended T1's QB session.
    EXPECT_EQ(scalar("select count(*) from tblFrontEndSessions where TraderID = 'T1' "
                     "and LoggedIn > LoggedOut"),
              "1"); // the session without a version stays
}

TEST_F(Logoff, AllTogetherRunsEveryCodeWithCodeZeroInTheTexts) {
    // An option is chosen first so that the tick in Check1 has something to clear: it must both
    // drop the choice and disable the option.
    click(window().Option5);
    click(window().Check1);
    EXPECT_FALSE(window().Option5->isChecked());
    EXPECT_FALSE(window().Option5->isEnabled());
    dialogs.expect("All users at Forty-Two have been logged off.");
    logoffOffice("Forty-Two", nullptr);
    QStringList expected;
    // Each code from 1 to 7 gives a CS call followed by a UA call, fourteen in all: "CS T3,t4 1",
    // "UA T3,t4 1", "CS T3,t4 2" and so on. The text below goes out once only, with code 0
    // standing for all of them.
    for (int code = 1; code <= 7; ++code)
        expected << QString("CS T3,t4 %1").arg(code) << QString("UA T3,t4 %1").arg(code);
    EXPECT_EQ(calls(), expected);
    ASSERT_TRUE(adminChannel->waitForDatagrams(1));
    EXPECT_EQ(adminChannel->datagrams(), QList<QByteArray>{"T3|t4|%LO|0@"});
    // An account code with a leading zero reached its traders.
    EXPECT_EQ(loggedIn(), QStringList({"T1", "T2", "X9"}));
    // Taking the tick away enables the options again but does not bring back the choice it
    // cleared, so the user has to choose anew.
    click(window().Check1);
    EXPECT_TRUE(window().Option5->isEnabled());
    EXPECT_FALSE(window().Option5->isChecked());
}

TEST_F(Logoff, RefusalsComeBeforeAnythingIsDone) {
    // Neither an office nor a front end is chosen here, and the box asks for the office: that
    // check comes first. The user button below keeps the same order, user before front end.
    dialogs.expect("Please select an office");
    click(window().cmdOffice);
    EXPECT_EQ(dialogs.boxes().back().title, "No Office Selected");
    dialogs.expect("Please choose a Front End");
    logoffOffice("New York", nullptr);
    EXPECT_EQ(dialogs.boxes().back().title, kAppTitle);
    dialogs.expect("Please select a user");
    click(window().cmdUser);
    EXPECT_EQ(dialogs.boxes().back().title, "Duh!");
    clickRow(window().lstUsers, "T1");
    dialogs.expect("Please choose a Front End");
    click(window().cmdUser);
    // Checked after four refusals and before a front end is chosen: all are still logged in, and
    // no procedure, record or text has come of the clicks.
    EXPECT_EQ(loggedIn(), QStringList({"T1", "T2", "T3", "X9", "t4"}));
    EXPECT_TRUE(calls().isEmpty());
    EXPECT_TRUE(audits(AuditLogoff).isEmpty());
    EXPECT_TRUE(nothingSent());
    // With a front end chosen, the earlier checks pass and the empty office itself is what stops
    // the log-off.
    click(window().Option4);
    dialogs.expect("There are no users in this office");
    logoffOffice("Empty", nullptr);
    EXPECT_EQ(dialogs.boxes().back().title, "No users selected");
}

// "All Offices" is worked through one office at a time in the order of the list, each with its own
// calls, text and record, and a single confirmation at the end. Empty has no traders and leaves no
// trace in any of them. X9 belongs to an office outside the list and stays logged in.
TEST_F(Logoff, AllOfficesOneAfterAnother) {
    click(window().Option7);
    dialogs.expect("All users at All Offices have been logged off.");
    logoffOffice("All Offices", nullptr);
    EXPECT_EQ(calls(), QStringList({"CS T3,t4 7", "UA T3,t4 7", "CS T1,T2 7", "UA T1,T2 7"}));
    EXPECT_EQ(audits(AuditLogoff), QStringList({"Logged off all users in office Forty-Two",
                                                "Logged off all users in office New York"}));
    ASSERT_TRUE(adminChannel->waitForDatagrams(2));
    EXPECT_EQ(adminChannel->datagrams(), QList<QByteArray>({"T3|t4|%LO|7@", "T1|T2|%LO|7@"}));
    EXPECT_EQ(loggedIn(), QStringList{"X9"});
}

TEST_F(Logoff, SelectedTradersOneSetOfTextsEach) {
    clickRow(window().lstUsers, "T1");
    // The find box turns what is typed into capitals. Return then adds the match to the selection,
    // leaving T1 selected, and empties the box for the next name.
    typeInto(window().txtFindName, "t3");
    EXPECT_EQ(window().txtFindName->text(), "T3");
    QTest::keyClick(window().txtFindName, Qt::Key_Return);
    EXPECT_TRUE(window().txtFindName->text().isEmpty());
    EXPECT_EQ(selectedTexts(window().lstUsers), QStringList({"T1", "T3"}));
    click(window().Option4);
    dialogs.expect("User(s): T1,T3 has/have been logged off.");
    click(window().cmdUser);
    EXPECT_EQ(dialogs.boxes().back().title, "User(s) Logoff");
    ASSERT_TRUE(adminChannel->waitForDatagrams(2));
    // Selected traders differ from an office here: each gets a datagram of his own on both
    // channels, and an admin text that repeats his id after the code. The records are also one per
    // trader, while the procedures still take both ids in one call.
    EXPECT_EQ(updateChannel->datagrams(), QList<QByteArray>({"T1@|LO@|", "T3@|LO@|"}));
    EXPECT_EQ(adminChannel->datagrams(), QList<QByteArray>({"T1|%LO|4|T1@", "T3|%LO|4|T3@"}));
    EXPECT_TRUE(waitForConfig("T1|%LO|4|T1@T3|%LO|4|T3@"));
    EXPECT_EQ(audits(AuditLogoff), QStringList({"Logged off user T1", "Logged off user T3"}));
    EXPECT_EQ(calls(), QStringList({"CS T1,T3 4", "UA T1,T3 4"}));
    EXPECT_TRUE(selectedTexts(window().lstUsers).isEmpty());
    // This log-off leaves tblUser to the procedures: T1 and T3 keep their other sessions.
    EXPECT_TRUE(loggedIn().contains("T1"));
}

TEST_F(Logoff, ASecondClickWhileTheTextsGoOutStartsNoSecondLogoff) {
    clickRow(window().lstUsers, "T1");
    click(window().Option4);
    dialogs.expect("User(s): T1 has/have been logged off.");
    // The second click lands while the first log-off is under way and has to be ignored. If it
    // started another, there would be a second box, a second pair of calls and a second record.
    doubleClick(window().cmdUser);
    EXPECT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(calls(), QStringList({"CS T1 4", "UA T1 4"}));
    EXPECT_EQ(audits(AuditLogoff), QStringList{"Logged off user T1"});
    ASSERT_TRUE(adminChannel->waitForDatagrams(1));
    EXPECT_EQ(updateChannel->datagrams(), QList<QByteArray>{"T1@|LO@|"});
}

TEST_F(Logoff, AFailedProcedureIsNotConfirmed) {
    // This replaces the noting wrapper itself, so the failing UA call leaves no row in test_calls.
    db().exec("create or replace function UA_LogOffMultiAccount(TraderList text, FrontEnd integer) "
              "returns void language plpgsql as $$ begin raise exception 'refused'; end $$");
    clickRow(window().lstUsers, "T2");
    click(window().Option1);
    // The first box is answered whatever it says, as its text carries the database's own error and
    // is checked only by its beginning. The second must be the one that says the log-off is
    // incomplete.
    dialogs.answer().expect("Not all users could be logged off.");
    click(window().cmdUser);
    EXPECT_TRUE(dialogs.boxes()[0].text.startsWith("The following Error occurred:"));
    EXPECT_EQ(dialogs.boxes().back().title, "User(s) Logoff");
    // The CS note is still there after UA failed, so the two calls do not share a transaction:
    // what CS did for T2 is not undone.
    EXPECT_EQ(calls(), QStringList({"CS T2 1"}));
}

// The two ways of closing differ. cmdClose only hides the window, so the next Load hands back the
// same object with its selection and option; the close box deletes it, and the next one opens with
// nothing chosen.
TEST_F(Logoff, CloseKeepsTheChoicesTheCloseBoxStartsAfresh) {
    clickRow(window().lstUsers, "T2");
    click(window().Option5);
    click(window().cmdClose);
    EXPECT_FALSE(window().isVisible());
    frmLogoff* same =
        qobject_cast<frmLogoff*>(&forms::Load(qbtest::TestSession(), QStringLiteral("frmLogoff")));
    EXPECT_EQ(same, window_.data());
    EXPECT_EQ(selectedTexts(same->lstUsers), QStringList{"T2"});
    EXPECT_TRUE(same->Option5->isChecked());

    same->show();
    same->close();
    QTest::qWait(0);
    // A deferred deletion normally waits until control is back in the outer event loop. Sending
    // the posted event by hand carries it out now, so that the guarded pointer can be checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window_.isNull());
    frmLogoff& fresh = window();
    EXPECT_TRUE(selectedTexts(fresh.lstUsers).isEmpty());
    EXPECT_FALSE(fresh.Option5->isChecked());
}

// Closed under a box of its own send, by its close box or by code: the
// log-off still goes on to every trader, its procedures, its records and its
// confirmation.
TEST_F(Logoff, ClosedUnderTheBoxOfItsOwnSendTheLogoffEndsAndIsRecorded) {
    // With its connection reset, the configuration server cannot be reached, and each send brings
    // up a box. That box is the moment at which the window is closed.
    ASSERT_TRUE(peers.resetConfigServer());
    const QString unreachable = "Unable to send message to config server at " + peers.address;
    const std::pair<const char*, std::function<void(QWidget*)>> closings[] = {
        {"its close box", [](QWidget* w) { w->close(); }},
        {"unloaded by code", [](QWidget* w) { forms::Unload(w); }},
    };
    // One log-off and what it must leave behind, however the window was closed during it.
    struct Case {
        const char* name;
        std::function<void(frmLogoff&)> start;
        QString confirmation;
        QStringList calls;
        QStringList audits;
    };
    const Case cases[] = {
        {"selected traders",
         [](frmLogoff& w) {
             clickRow(w.lstUsers, "T1");
             clickRow(w.lstUsers, "T3");
             click(w.Option4);
             postClick(w.cmdUser);
         },
         "User(s): T1,T3 has/have been logged off.",
         {"CS T1,T3 4", "UA T1,T3 4"},
         {"Logged off user T1", "Logged off user T3"}},
        {"all offices",
         [](frmLogoff& w) {
             clickRow(w.lstOffices, "All Offices");
             click(w.Option7);
             postClick(w.cmdOffice);
         },
         "All users at All Offices have been logged off.",
         {"CS T3,t4 7", "UA T3,t4 7", "CS T1,T2 7", "UA T1,T2 7"},
         {"Logged off all users in office Forty-Two", "Logged off all users in office New York"}},
    };
    for (const Case& logoff : cases) {
        for (const auto& [how, close] : closings) {
            SCOPED_TRACE(std::string(logoff.name) + ", " + how);
            // The pass before has closed its window, so this opens a new one without any choices.
            frmLogoff& w = window();
            // Three boxes are due: one for each of the two sends, to T1 and T3 or for the two
            // offices with traders, and then the confirmation. The window is closed under the
            // first, so the second send, the procedures and the records all have to manage without
            // it.
            dialogs.expect(unreachable)
                .whileOpen([&w, close = close] { close(&w); })
                .expect(unreachable)
                .expect(logoff.confirmation);
            logoff.start(w);
            EXPECT_TRUE(QTest::qWaitFor([&] { return window_.isNull(); }));
            ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.boxes().size() == 3; }));
            ASSERT_TRUE(qbtest::WaitForOperations());
            EXPECT_EQ(calls(), logoff.calls);
            EXPECT_EQ(audits(AuditLogoff), logoff.audits);
            // Both datagrams went out although the window was closed at the first send's box.
            // Listeners, tables and noted boxes are then emptied, since the next pass compares
            // whole lists.
            ASSERT_TRUE(adminChannel->waitForDatagrams(2));
            clearListeners();
            db().exec("delete from tblAudit; delete from test_calls");
            dialogs.clearRecords();
        }
    }
}

// On a silent server a log-off is named among the work still running, as a
// save is. Stopped, it ends with no box and none of what follows the held
// step; waited for, it ends as it would have.
TEST_F(Logoff, HeldByASilentServerItIsNamedAndStopsOrEndsAsASave) {
    struct Case {
        const char* name;
        std::function<void(frmLogoff&)> start;
        QString described;
        QString confirmation;
        QStringList calls;
    };
    const Case cases[] = {
        {"a trader",
         [](frmLogoff& w) {
             clickRow(w.lstUsers, "T1");
             click(w.Option4);
             // Pressed with QTest and not with click(), which waits for the work it starts: that
             // work is held at the proxy, and the test has to go on to look at it.
             QTest::mouseClick(w.cmdUser, Qt::LeftButton);
         },
         "A log-off of T1",
         "User(s): T1 has/have been logged off.",
         {"CS T1 4", "UA T1 4"}},
        {"an office",
         [](frmLogoff& w) {
             clickRow(w.lstOffices, "New York");
             click(w.Option1);
             QTest::mouseClick(w.cmdOffice, Qt::LeftButton);
         },
         "A log-off of office New York",
         "All users at New York have been logged off.",
         {"CS T1,T2 1", "UA T1,T2 1"}},
    };
    // The setting belongs to no window or fixture, so it would carry over to later tests; the last
    // line of this one sets it to 3000.
    async::SetAbandonAfter(1000);
    for (const Case& logoff : cases)
        for (const bool stop : {true, false}) {
            SCOPED_TRACE(std::string(logoff.name) + (stop ? ", stopped" : ", waited for"));
            // Opened before the session is routed through the proxy, so its own loading runs
            // freely and the log-off is what gets held.
            frmLogoff& w = window();
            qbtest::HoldingProxy proxy(db().cluster());
            qbtest::TestSession().sProductionDB = proxy.route(db().connectionString());
            proxy.hold();
            logoff.start(w);
            // Looking at the unfinished work makes sense only once the log-off has reached the
            // server, so the test waits until the proxy really holds something.
            ASSERT_TRUE(QTest::qWaitFor([&] { return proxy.holding(); }, 30000));
            QStringList running = async::Unfinished();
            // One log-off may be listed more than once under the same description; what counts is
            // that no other name appears.
            running.removeDuplicates();
            EXPECT_EQ(running, QStringList{logoff.described});
            if (stop) {
                async::CancelUnfinished();
                ASSERT_TRUE(qbtest::WaitForOperations());
                EXPECT_TRUE(dialogs.boxes().empty());
            } else {
                dialogs.expect(logoff.confirmation);
                proxy.release();
                ASSERT_TRUE(qbtest::WaitForOperations());
                EXPECT_EQ(calls(), logoff.calls);
            }
            EXPECT_TRUE(async::Unfinished().isEmpty());
            proxy.release();
            // The session goes back to the direct connection before the proxy leaves scope at the
            // end of this pass.
            qbtest::TestSession().sProductionDB = db().connectionString();
            delete window_.data();
            // A finished log-off of an office takes the LoggedIn mark from its traders, so it is
            // put back for the next pass.
            db().exec("delete from test_calls; update tblUser set LoggedIn = 1");
            dialogs.clearRecords();
        }
    async::SetAbandonAfter(3000);
}

// An id the front ends could not read stops a log-off, of users or of an
// office, before anything is sent, written or recorded.
TEST_F(Logoff, AnUnsendableIdStopsTheLogoffBeforeAnything) {
    db().exec("insert into tblUser (TraderID, AccountCode, Firm, LoggedIn) values "
              "('Q|1', 'NYC01', 'QBTR', 1)");
    // The row was added behind the back of the shared trader list. It is reloaded before the
    // window first opens, or Q|1 would not be there to select.
    qbtest::LoadLists(qbtest::TestSession(), {qbtest::List::Traders});
    const QString refusal =
        "The recipient id Q|1 cannot contain \"|\": it separates the fields of a message.";
    click(window().Option4);
    // T1 is sendable and is selected as well: were the ids checked one by one while sending, T1's
    // text would be out before Q|1 was refused.
    clickRow(window().lstUsers, "T1");
    clickRow(window().lstUsers, "Q|1");
    dialogs.expect(refusal);
    click(window().cmdUser);
    dialogs.expect(refusal);
    // Q|1 also belongs to New York, so the same refusal has to come when the office is chosen
    // instead of the trader.
    logoffOffice("New York", nullptr);
    EXPECT_TRUE(calls().isEmpty());
    EXPECT_TRUE(audits(AuditLogoff).isEmpty());
    EXPECT_TRUE(nothingSent());
    EXPECT_EQ(loggedIn(), QStringList({"Q|1", "T1", "T2", "T3", "X9", "t4"}));
}

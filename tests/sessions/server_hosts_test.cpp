// Server host management and the traders of one host (the who-is-on
// window's host view).
#include "SessionsFixture.h"

#include "qb/Envelopes.h"
#include "qb/Forms.h"
#include "qb/frmServerReport.h"
#include "qb/frmServers.h"
#include "qb/frmUserList.h"
#include "qbtest/Operations.h"
#include "qbtest/TestSession.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace qb;

namespace {

// Fixture for the server window and the rows behind it. tblUserServers tells which host a trader
// is on for each server code; Configuration holds the host set for a trader under a key such as
// SRV_Ip_Quote. The two tables name different traders for the same host, so the expected lists and
// counts show which table was read. Keep them different when adding rows.
class ServerHosts : public SessionsTest {
protected:
    void SetUp() override {
        SessionsTest::SetUp();
        // The server window opens both forms itself, so they must be registered before a test
        // clicks Show Users or the report button.
        forms::Register<frmUserList>(qbtest::TestSession());
        forms::Register<frmServerReport>(qbtest::TestSession());
        // Quote server hosts 10.0.0.1 (QSL and QSR) and 10.0.0.2; X9 is not
        // ADMIN's; T2 and T3 are logged off.
        db().exec(R"(
            update tblUser set LoggedIn = 0 where TraderID in ('T2', 'T3');
            insert into tblUser (TraderID, AccountCode, LoggedIn) values
                ('AB', 'NYC01', 1), ('AZ', '0042', 1), ('LONGID88', 'NYC01', 1);
            insert into tblUserServers (TraderID, ServerCode, Host) values
                ('T1', 'QSL', '10.0.0.1'), ('T2', 'QSL', '10.0.0.1'), ('AB', 'QSL', '10.0.0.1'),
                ('AZ', 'QSL', '10.0.0.1'), ('LONGID88', 'QSL', '10.0.0.1'), ('X9', 'QSL', '10.0.0.1'),
                ('T3', 'QSR', '10.0.0.1'), ('t4', 'QSL', '10.0.0.2'), ('T1', 'EXL', '10.0.0.5'),
                ('T2', 'CHL', '10.0.0.8');
            insert into Configuration (UserID, UserKey, UserValue) values
                ('T1', 'SRV_Ip_Quote', '10.0.0.1'), ('T3', 'SRV_Ip_Quote', '10.0.0.1'),
                ('X9', 'SRV_Ip_Quote', '10.0.0.1'), ('t4', 'SRV_Ip_Quote', '10.0.0.2'),
                ('T1', 'SRV_Ip_Order', '10.0.0.1');
        )");
    }
    // The window goes first, while the session and database set up by the base fixture are still
    // there for it.
    void TearDown() override {
        window_.reset();
        SessionsTest::TearDown();
    }
    // Built at the first call and kept after that, so a test can start messaging or change rows
    // before the window opens.
    frmServers& window() {
        if (!window_) {
            window_ = std::make_unique<frmServers>(qbtest::TestSession());
            window_->show();
        }
        return *window_;
    }
    void chooseEntry(const QString& name) { clickRow(window().lstServers, name); }
    // Opens the host view from Show Users and hands it to `look` while it is shown.
    void showUsers(const std::function<void(frmUserList&)>& look) {
        bool seen = false;
        // Queued before the click, because the view is modal and the click does not return until
        // it closes. The timer fires inside the modal loop, and the locals it captures by
        // reference live on until the click is over.
        QTimer::singleShot(0, [&] {
            auto* users = qobject_cast<frmUserList*>(QApplication::activeModalWidget());
            if (users) {
                seen = true;
                EXPECT_TRUE(qbtest::WaitForOperations()); // its lists read
                look(*users);
                // Ends the modal loop, which lets the click on cmdShow return.
                users->cmdExit->click();
            }
        });
        click(window().cmdShow);
        // Without this check a view that did not open would skip everything in look and the test
        // would still pass.
        EXPECT_TRUE(seen) << "no host view was shown";
    }
    QStringList configurationOf(const QString& key) {
        return column("select UserID || '=' || UserValue from Configuration where UserKey = ? "
                      "order by UserID collate \"C\"",
                      {key});
    }
    std::unique_ptr<frmServers> window_;
};

} // namespace

TEST_F(ServerHosts, ListsTheServerEntriesAndTheirHosts) {
    frmServers& w = window();
    EXPECT_EQ(texts(w.lstServers),
              (QStringList{"Quote Server", "Chart Server", "Executor", "News Server",
                           "Ticker Alert", "FYI Server", "History Chart"}));
    EXPECT_TRUE(w.optAllUsers->isChecked());
    chooseEntry("Quote Server");
    EXPECT_EQ(texts(w.lstFromHosts), (QStringList{"10.0.0.1", "10.0.0.2"}));
    EXPECT_EQ(texts(w.lstToHosts), (QStringList{"10.0.0.1", "10.0.0.2"}));
    chooseEntry("News Server"); // no code, no hosts
    EXPECT_TRUE(texts(w.lstFromHosts).isEmpty());
}

// The hosts are read off the GUI thread: a second choice made while the
// first is read shows its own hosts alone, and the lists wait meanwhile.
TEST_F(ServerHosts, TheLastChosenEntrysHostsAreShown) {
    frmServers& w = window();
    // A second connection locks the table, so the reads of both choices have to wait and the
    // second click surely comes before the first read ends.
    ado::Connection blocker = db().ownerConnect();
    blocker.beginTrans();
    blocker.execute("lock table tblUserServers in access exclusive mode");
    for (const char* entry : {"Quote Server", "Executor"}) {
        const QList<QListWidgetItem*> found = w.lstServers->findItems(entry, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        // Clicked directly and not through chooseEntry: nothing may wait for a read between the
        // two clicks, as none can end while the lock is held.
        QTest::mouseClick(w.lstServers->viewport(), Qt::LeftButton, Qt::NoModifier,
                          w.lstServers->visualItemRect(found.first()).center());
    }
    EXPECT_FALSE(w.lstFromHosts->isEnabled());
    EXPECT_FALSE(w.cmdSwitchQB->isEnabled());
    // Releases the lock, and only now can the reads finish.
    blocker.rollbackTrans();
    ASSERT_TRUE(qbtest::WaitForOperations());
    // The one host under the executor's code. The quote hosts would show up here if the earlier
    // read were added or came in last.
    EXPECT_EQ(texts(w.lstFromHosts), QStringList{"10.0.0.5"});
    EXPECT_EQ(texts(w.lstToHosts), QStringList{"10.0.0.5"});
    EXPECT_TRUE(w.lstFromHosts->isEnabled());
}

TEST_F(ServerHosts, AtOpeningNoEntryIsChosenAndNothingActsOnOne) {
    frmServers& w = window();
    w.activateWindow();
    // Qt reports a focus widget only for the active window, so the check of the focus has to wait
    // for activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_EQ(QApplication::focusWidget(), w.lstServers);
    // The list holds the focus, but that alone must not make its first row current, or the window
    // would act on an entry nobody chose.
    EXPECT_EQ(w.lstServers->currentRow(), -1);
    EXPECT_TRUE(w.lstServers->selectedItems().isEmpty());
    EXPECT_TRUE(texts(w.lstFromHosts).isEmpty());
    EXPECT_TRUE(texts(w.lstToHosts).isEmpty());

    // The move has no entry's code: refused before any database work.
    typeInto(w.txtHostFrom, "10.0.0.1");
    typeInto(w.txtHost, "10.0.0.2");
    dialogs.expect("Error: 9, Subscript out of range");
    click(w.cmdSwitchQB);
    EXPECT_EQ(configurationOf("SRV_Ip_Quote"),
              (QStringList{"T1=10.0.0.1", "T3=10.0.0.1", "X9=10.0.0.1", "t4=10.0.0.2"}));

    // The keyboard chooses an entry as a click does.
    w.lstServers->setFocus(Qt::TabFocusReason);
    // With no current row, Down goes to the first one.
    QTest::keyClick(w.lstServers, Qt::Key_Down);
    ASSERT_TRUE(qbtest::WaitForOperations());
    EXPECT_EQ(selectedTexts(w.lstServers), QStringList{"Quote Server"});
    EXPECT_EQ(texts(w.lstFromHosts), (QStringList{"10.0.0.1", "10.0.0.2"}));
}

TEST_F(ServerHosts, HostViewListsAllOrLoggedOnTraders) {
    chooseEntry("Quote Server");
    clickRow(window().lstFromHosts, "10.0.0.1");
    showUsers([](frmUserList& users) {
        EXPECT_EQ(users.mode(), 2);
        EXPECT_FALSE(users.fraListView->isVisible());
        // The left list comes from tblUserServers. X9 is on this host too but is left out, as it
        // is not ADMIN's. Ids are padded to eight characters, so LONGID88 runs straight into its
        // office. The title line is sorted in with the traders, without regard to case: "All"
        // falls between AB and AZ.
        EXPECT_EQ(texts(users.lstUsers),
                  (QStringList{"AB      New York", "All Tovrenta Users", "AZ      Forty-Two",
                               "LONGID88New York", "T1      New York", "T2      New York"}));
        // The right list comes from Configuration: T1 and T3 have this host under the quote key,
        // X9 is again left out and t4 has another host. The title is taken off and the rest
        // sorted, so the test does not depend on the order of the traders.
        QStringList right = texts(users.lstQBUsers);
        ASSERT_FALSE(right.isEmpty());
        EXPECT_EQ(right.takeFirst(), "All Quellborne Users");
        right.sort();
        EXPECT_EQ(right, (QStringList{"T1      New York", "T3      Forty-Two"}));
        // Traders on the left and on the right, without the title lines.
        EXPECT_EQ(users.lblQBUsers->text(), "Total: 5 / 2");
        EXPECT_FALSE(users.lblUsers->isVisible());

        // Find in both lists, the title lines too.
        typeInto(users.txtFindName, "t", Qt::Key_Return);
        EXPECT_EQ(users.lstUsers->currentItem()->text(), "T1      New York");
        // Only the first letter is compared, since either T1 or T3 may come first in this list.
        EXPECT_EQ(users.lstQBUsers->currentItem()->text().left(1), "T");
        // The box is emptied after a search, so the next word is not added to the last one.
        EXPECT_EQ(users.txtFindName->text(), "");
        typeInto(users.txtFindName, "all", Qt::Key_Return);
        EXPECT_EQ(users.lstUsers->currentItem()->text(), "All Tovrenta Users");
        EXPECT_EQ(users.lstQBUsers->currentItem()->text(), "All Quellborne Users");
    });

    click(window().optLoggedOnUsers);
    // T2 and T3 are logged off, which leaves four of five traders on the left and one of two on
    // the right. The left title now begins with "To" and sorts after T1.
    showUsers([](frmUserList& users) {
        EXPECT_EQ(texts(users.lstUsers),
                  (QStringList{"AB      New York", "AZ      Forty-Two", "LONGID88New York",
                               "T1      New York", "Tovrenta Users Currently Logged On"}));
        EXPECT_EQ(texts(users.lstQBUsers),
                  (QStringList{"Quellborne Users Currently Logged On", "T1      New York"}));
        EXPECT_EQ(users.lblQBUsers->text(), "Total: 4 / 1");
    });
}

TEST_F(ServerHosts, AQuoteServerCodeWithoutKeyListsNoConfiguredTraders) {
    frmServers& w = window();
    // The code and host are set by hand, and the view built below takes them from this window,
    // with no entry or host clicked.
    w.sCode = "QSR";
    w.sHost = "10.0.0.1";
    // Mode 2 is the host view. It must be set before the view is built, because the lists are
    // filled from the constructor on.
    qbtest::TestSession().iUserListMode = 2;
    frmUserList users(qbtest::TestSession());
    ASSERT_TRUE(qbtest::WaitForOperations());
    EXPECT_EQ(texts(users.lstUsers), (QStringList{"All Tovrenta Users", "T3      Forty-Two"}));
    // Configuration has traders with this host under the quote key, but QSR leads to no key, so
    // only the title is listed.
    EXPECT_EQ(texts(users.lstQBUsers), QStringList{"All Quellborne Users"});
    EXPECT_EQ(users.lblQBUsers->text(), "Total: 1 / 0");
}

TEST_F(ServerHosts, ShowUsersWaitsForAServerAndItsHost) {
    EXPECT_FALSE(window().cmdShow->isEnabled());
    click(window().cmdShow); // no entry
    chooseEntry("Quote Server");
    EXPECT_FALSE(window().cmdShow->isEnabled());
    click(window().cmdShow); // no host
    // A view opened by either click would be a top-level widget, so its object name is looked for
    // among them all.
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_NE(top->objectName(), "frmUserList");
    clickRow(window().lstFromHosts, window().lstFromHosts->item(0)->text());
    EXPECT_TRUE(window().cmdShow->isEnabled());
    chooseEntry("Executor"); // another server: its hosts are not chosen yet
    EXPECT_FALSE(window().cmdShow->isEnabled());
}

TEST_F(ServerHosts, SwitchRefusesBeforeAnyDatabaseWork) {
    frmServers& w = window();
    // Typed hosts alone and no entry: the same host is refused first.
    typeInto(w.txtHostFrom, "h");
    typeInto(w.txtHost, "h");
    dialogs.expect("Why switch users to the same quote server?");
    click(w.cmdSwitchQB);
    EXPECT_EQ(dialogs.boxes().back().title, "Duh!");
    // Without an entry the move has no code.
    w.txtHost->setText("k");
    dialogs.expect("Error: 9, Subscript out of range");
    click(w.cmdSwitchQB);

    // A selection beats a typed host.
    chooseEntry("Quote Server");
    w.txtHostFrom->setText("10.9.9.9");
    clickRow(w.lstFromHosts, "10.0.0.1");
    clickRow(w.lstToHosts, "10.0.0.1");
    dialogs.expect("Why switch users to the same quote server?");
    click(w.cmdSwitchQB);

    w.txtHostFrom->clear();
    w.txtHost->clear();
    w.lstFromHosts->clearSelection();
    dialogs.expect("Please select a host to switch users from");
    click(w.cmdSwitchQB);
    EXPECT_EQ(dialogs.boxes().back().title, "Quellborne Trading");
    // Now the other way round: a typed source and no target.
    w.lstToHosts->clearSelection();
    w.txtHostFrom->setText("10.9.9.9");
    dialogs.expect("Please select a host to switch to");
    click(w.cmdSwitchQB);

    // No trader on the typed host: refused, the boxes keep their text.
    clickRow(w.lstToHosts, "10.0.0.2");
    dialogs.expect("There are no users currently assigned to this host");
    click(w.cmdSwitchQB);
    EXPECT_EQ(w.txtHostFrom->text(), "10.9.9.9");
    EXPECT_TRUE(audits(AuditServerSettings).isEmpty());
}

TEST_F(ServerHosts, SwitchMovesEveryMatchingTraderAndAudits) {
    frmServers& w = window();
    chooseEntry("Quote Server");
    clickRow(w.lstFromHosts, "10.0.0.1");
    clickRow(w.lstToHosts, "10.0.0.2");
    // The three are T1, T3 and X9, the rows with this host under the quote key. The count goes by
    // Configuration, not by the six QSL traders in tblUserServers, and takes in X9, which the host
    // view hides.
    dialogs.expect("This will move 3 users from\r\n10.0.0.1 to 10.0.0.2\r\nProceed ? ", vbNo);
    click(w.cmdSwitchQB);
    EXPECT_EQ(configurationOf("SRV_Ip_Quote"),
              (QStringList{"T1=10.0.0.1", "T3=10.0.0.1", "X9=10.0.0.1", "t4=10.0.0.2"}));

    // A new quote host that the lists show only once they are read again: still absent after the
    // first move, present after the second.
    db().exec("insert into tblUserServers values ('T3', 'QSL', '10.0.0.3')");
    dialogs.expect("This will move 3 users from\r\n10.0.0.1 to 10.0.0.2\r\nProceed ? ", vbYes);
    click(w.cmdSwitchQB);
    EXPECT_EQ(dialogs.boxes().back().title, "Quellborne Trading");
    EXPECT_EQ(configurationOf("SRV_Ip_Quote"),
              (QStringList{"T1=10.0.0.2", "T3=10.0.0.2", "X9=10.0.0.2", "t4=10.0.0.2"}));
    // The same old host under the order key stays, so the move goes by key and host together.
    EXPECT_EQ(configurationOf("SRV_Ip_Order"), QStringList{"T1=10.0.0.1"});
    EXPECT_EQ(audits(AuditServerSettings),
              QStringList{"Moved 3 users' SRV_Ip_Quote from 10.0.0.1 to 10.0.0.2"});
    EXPECT_EQ(w.sCode, "QSL");
    // Chosen from the lists: the hosts are not read again.
    EXPECT_EQ(texts(w.lstFromHosts), (QStringList{"10.0.0.1", "10.0.0.2"}));

    // A typed host reads them again and empties the boxes.
    w.lstFromHosts->clearSelection();
    w.txtHostFrom->setText("10.0.0.2");
    w.lstToHosts->clearSelection();
    w.txtHost->setText("10.0.0.7");
    dialogs.expect("This will move 4 users from\r\n10.0.0.2 to 10.0.0.7\r\nProceed ? ", vbYes);
    click(w.cmdSwitchQB);
    EXPECT_EQ(texts(w.lstFromHosts), (QStringList{"10.0.0.1", "10.0.0.2", "10.0.0.3"}));
    EXPECT_EQ(w.txtHostFrom->text(), "");
    EXPECT_EQ(w.txtHost->text(), "");
}

TEST_F(ServerHosts, SwitchOfAnEntryWithoutKeyAsksForAServerType) {
    frmServers& w = window();
    chooseEntry("News Server");
    w.txtHostFrom->setText("a");
    w.txtHost->setText("b");
    dialogs.expect("Please choose server type");
    click(w.cmdSwitchQB);
    // This refusal empties the box, unlike the one for a host without traders, which keeps the
    // text.
    EXPECT_EQ(w.txtHostFrom->text(), "");
    EXPECT_TRUE(audits(AuditServerSettings).isEmpty());
}

TEST_F(ServerHosts, MessageReachesTheHostsTradersOnce) {
    startMessaging();
    // Counted from midnight, the session times below are 06:01 for t4 and T2 and 05:59 for X9, one
    // minute to either side of six o'clock.
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    db().exec("delete from tblFrontEndSessions");
    db().exec(
        "insert into tblFrontEndSessions (TraderID, LoggedIn, LastActionTime, QuoteServer, "
        "Executor) values ('t4', 1, ?, '10.0.0.1', 'e'), ('T2', 1, ?, '10.0.0.1', 'e'), "
        "('X9', 1, ?, '10.0.0.1', 'e')",
        {today.addSecs(6 * 3600 + 60), today.addSecs(6 * 3600 + 60), today.addSecs(6 * 3600 - 60)});
    frmServers& w = window();
    chooseEntry("Quote Server");
    clickRow(w.lstFromHosts, "10.0.0.1");
    EXPECT_EQ(w.lblMsg->text(), "write and send message to users connected to this Quote server");
    // "|" and "@" separate the parts of a message, so they are dropped as they are typed.
    typeInto(w.txtMsg, "Re|start @5");
    EXPECT_EQ(w.txtMsg->text(), "Restart 5");
    dialogs.expect("This will send message to current Quote server users", vbOK);
    // Types no text and presses Return, which sends what the box already holds.
    typeInto(w.txtMsg, "", Qt::Key_Return);
    EXPECT_EQ(dialogs.boxes().back().buttons(), vbOKCancel);
    const QByteArray sent = "AB|AZ|LONGID88|T1|T2|T3|t4|X9|%SM|Restart 5@";
    ASSERT_TRUE(adminChannel->waitForDatagrams(1));
    EXPECT_EQ(adminChannel->datagrams(), QList<QByteArray>{sent});
    // The configuration server gets the same single text as the admin channel, not one block per
    // trader as with a server change.
    EXPECT_TRUE(waitForConfig(sent)) << configReceived().toStdString();
    EXPECT_EQ(w.txtMsg->text(), "Restart 5");
    // Forgets the message just received, so nothingSent() at the end speaks only for the attempts
    // below.
    clearListeners();

    // Cancel sends nothing; a pasted "|" is refused before the question.
    dialogs.expect("This will send message to current Quote server users", vbCancel);
    typeInto(w.txtMsg, "", Qt::Key_Return);
    // Set directly, as a paste would be, so the "|" gets past the filter on typed keys and the
    // check before sending has to catch it.
    w.txtMsg->setText("a|b");
    dialogs.expect("The message cannot contain \"|\": it separates the fields of a message.");
    typeInto(w.txtMsg, "", Qt::Key_Return);
    EXPECT_EQ(dialogs.boxes().back().title, "Invalid Message");
    // So is a character the front ends cannot receive.
    w.txtMsg->setText(QString::fromUtf8("Restart \u03a9"));
    dialogs.expect(QString::fromUtf8("The message cannot be sent: the character \"\u03a9\" is not "
                                     "in the character set the front ends read. Remove it or "
                                     "write it another way."));
    typeInto(w.txtMsg, "", Qt::Key_Return);
    EXPECT_EQ(dialogs.boxes().back().title, "Invalid Message");
    // Another kind of server sends nothing.
    chooseEntry("Chart Server");
    clickRow(w.lstFromHosts, "10.0.0.8");
    // T2 is on the chosen chart host, so it is the kind of server, not a lack of recipients, that
    // stops this message. No box is scripted for it either.
    w.txtMsg->setText("hello");
    typeInto(w.txtMsg, "", Qt::Key_Return);
    EXPECT_TRUE(nothingSent());
}

TEST_F(ServerHosts, ServerReportIsBroughtForwardWhenOpen) {
    auto& report = forms::Load<frmServerReport>(qbtest::TestSession());
    report.show();
    // Becomes null if the report is destroyed, so the check after the click does not touch a dead
    // widget.
    QPointer<QWidget> shown = &report;
    click(window().cmdReport); // returns at once: no modal display
    EXPECT_TRUE(shown && shown->isVisible());
    // The report was loaded into the shared test session and would otherwise still be open there
    // after this test.
    forms::Unload(qbtest::TestSession(), "frmServerReport");
}

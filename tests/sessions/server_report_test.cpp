// The server settings report: filters, the active-only view, checks, moves,
// messages, copy and sort.
#include "SessionsFixture.h"

#include "qb/Forms.h"
#include "qb/ServerMessaging.h"
#include "qb/diaMoveTo.h"
#include "qb/frmServerReport.h"
#include "qbtest/Operations.h"
#include "qbtest/TestSession.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using namespace qb;

namespace {

// Drives the report window through real clicks on the test database. Tests prepare the tables
// first and then call window(), which builds the window and waits for its load. choose() narrows
// the list, check() ticks rows and move() plays the modal dialog. Results are read back from the
// model, the status panels, the Configuration table and the audits.
class ServerReport : public SessionsTest {
protected:
    void SetUp() override {
        SessionsTest::SetUp();
        forms::Register<diaMoveTo>(qbtest::TestSession());
        db().exec(R"(
            insert into Configuration (UserID, UserKey, UserValue) values
                ('T1', 'SRV_Ip_Quote', ' 10.0.0.1 '), ('T1', 'SRV_Port_Quote', '11122'),
                ('T1', 'SRV_Ip_Order', '10.0.0.5'), ('T2', 'SRV_Ip_Quote', '10.0.0.1'),
                ('T2', 'SRV_Port_Quote', '11123'), ('T3', 'SRV_Ip_Quote', '10.0.0.2'),
                ('X9', 'SRV_Ip_Quote', '10.0.0.1');
        )");
    }
    void TearDown() override {
        // The window was built on the test session, so it has to go before the base fixture takes
        // its own state down.
        window_.reset();
        SessionsTest::TearDown();
    }
    frmServerReport& window() {
        // Built at the first call, so a test can change rows or add a trigger before the window
        // loads. The failure check is EXPECT because ASSERT cannot be used in a function that
        // returns a value.
        if (!window_) {
            window_ = std::make_unique<frmServerReport>(qbtest::TestSession());
            window_->show();
            EXPECT_TRUE(qbtest::WaitForOperations());
        }
        return *window_;
    }
    // Picks an entry as a user would. An ASSERT here leaves only this helper, and the calling test
    // goes on.
    static void choose(QComboBox* box, const QString& text) {
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt keeps for user choices, so it is
        // emitted by hand. This also makes choosing the entry already current render the list
        // again, which some tests rely on.
        emit box->activated(index);
        ASSERT_TRUE(qbtest::WaitForOperations());
    }
    // One column of the shown rows, in display order: 0 is the trader, 2 the server type, 3 the
    // address and 4 the port. It reads the model, so rows scrolled out of view count too.
    QStringList rows(int column = 0) {
        QStringList texts;
        const ServerReportModel& model = window().rows();
        for (int row = 0; row < model.count(); ++row)
            texts << model.text(row, column);
        return texts;
    }
    // Clicks a row's check box.
    void check(int row) {
        QTreeView* view = window().lvServers;
        const QModelIndex index = view->model()->index(row, 0);
        // The style works out where the check mark is drawn, and it needs the row's rectangle and
        // the check indicator feature to do so. The click must land on the mark itself to toggle
        // it, so a second call for the same row clears it again.
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.rect = view->visualRect(index);
        option.features = QStyleOptionViewItem::HasCheckIndicator;
        const QRect mark =
            view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, mark.center());
    }
    // Runs the move dialog: each step gets the dialog while it is shown.
    void move(const std::vector<std::function<void(diaMoveTo&)>>& steps) {
        size_t done = 0;
        // The click on Move does not return while the dialog is open, so the steps run from timers
        // inside the dialog's event loop. Until the dialog is up, this tries again every 10 ms.
        std::function<void()> next = [&] {
            auto* dialog = qobject_cast<diaMoveTo*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible()) {
                QTimer::singleShot(10, next);
                return;
            }
            steps[done++](*dialog);
            // A step may leave the dialog open, as a refused address does, and the next step then
            // gets the same dialog. If it closes early the remaining steps are not run, and the
            // count compared after the click shows it.
            if (done < steps.size() && dialog->isVisible())
                QTimer::singleShot(0, next);
        };
        QTimer::singleShot(0, next);
        // The timer callbacks refer to locals of this function, so the first one is queued before
        // the click and the steps must be over when the click returns.
        click(window().cmdMove);
        EXPECT_EQ(done, steps.size());
    }
    static std::function<void(diaMoveTo&)> enter(const QString& ip, const QString& port,
                                                 int ssl = 0) {
        // Captured by value, since the step runs later, when the caller's temporary strings may be
        // gone. The ssl index is also what ends up in the SSL key: 0 is stored as "0" and 1 as
        // "1".
        return [=](diaMoveTo& dialog) {
            dialog.txtIP->setText(ip);
            dialog.txtPort->setText(port);
            dialog.cboSSL->setCurrentIndex(ssl);
            dialog.cmdOK->click();
        };
    }
    // The stored server keys as "user key=value" lines. The "C" collation sorts by bytes, so the
    // expected order does not depend on the database's locale.
    QStringList configuration() {
        return column(
            "select UserID || ' ' || UserKey || '=' || UserValue from Configuration "
            "where qb_like(UserKey, 'SRV%') order by UserID collate \"C\", UserKey collate \"C\"");
    }
    // Null until window() is first called in a test.
    std::unique_ptr<frmServerReport> window_;
};

} // namespace

TEST_F(ServerReport, LoadsFiltersAndShowsRowsOnlyAfterAChoice) {
    frmServerReport& w = window();
    // Loading fills the filter boxes but leaves the list empty until a filter is chosen.
    EXPECT_EQ(w.rows().count(), 0);
    for (QPushButton* b : {w.cmdSelectAll, w.cmdMove, w.cmdCopy, w.cmdShow, w.cmdSend})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(w.cmdReset->isEnabled());
    EXPECT_EQ(w.cboServerTypes->count(), 2);
    EXPECT_EQ(w.cboServerTypes->itemText(0), "Executor");
    EXPECT_EQ(w.cboServerTypes->itemText(1), "Quote Server");
    EXPECT_EQ(w.cboIP->count(), 3);
    EXPECT_EQ(w.cboOffices->currentIndex(), -1);
    EXPECT_EQ(w.oStatusPanel[0]->text(), "Successfully retrieved 4 entries");
    EXPECT_EQ(w.oStatusPanel[1]->text(), "0 entries selected");

    choose(w.cboOffices, "New York");
    EXPECT_EQ(rows(), (QStringList{"T1", "T1", "T2"}));
    EXPECT_EQ(rows(2), (QStringList{"Executor", "Quote Server", "Quote Server"}));
    EXPECT_EQ(rows(3), (QStringList{"10.0.0.5", "10.0.0.1", "10.0.0.1"}));
    EXPECT_EQ(rows(4), (QStringList{"", "11122", "11123"}));
    EXPECT_FALSE(w.cmdMove->isEnabled()); // needs a server type
    EXPECT_TRUE(w.cmdSend->isEnabled());
    EXPECT_EQ(w.oStatusPanel[2]->text(), "3 entries displayed");
    choose(w.cboServerTypes, "Quote Server");
    EXPECT_EQ(rows(), (QStringList{"T1", "T2"}));
    EXPECT_TRUE(w.cmdMove->isEnabled());

    // Nothing to show disables the list's buttons.
    choose(w.cboIP, "10.0.0.2");
    EXPECT_EQ(w.rows().count(), 0);
    for (QPushButton* b : {w.cmdSelectAll, w.cmdCopy, w.cmdShow, w.cmdSend})
        EXPECT_FALSE(b->isEnabled());

    click(w.cmdReset);
    EXPECT_EQ(w.cboIP->currentIndex(), -1);
    EXPECT_FALSE(w.cmdMove->isEnabled());
}

TEST_F(ServerReport, ChecksAreCountedButNotThoseOfSelectAll) {
    frmServerReport& w = window();
    w.txtMessage->setText("hello");
    // Send refuses while no row is counted as checked; else it asks (no).
    const auto sendRefused = [&] {
        // The answer is queued before the click because the box opens during it. Whichever box
        // comes up takes it, and No keeps a message from going out when rows are checked.
        dialogs.answer(vbNo);
        click(w.cmdSend);
        return dialogs.boxes().back().text ==
               "Please check off at least one trader to send message to";
    };
    choose(w.cboServerTypes, "Quote Server");
    check(0);
    EXPECT_FALSE(sendRefused());
    EXPECT_EQ(w.cmdSelectAll->text(), "Unselect &All");
    check(0);
    EXPECT_TRUE(sendRefused());
    EXPECT_EQ(w.cmdSelectAll->text(), "Select &All");
    click(w.cmdSelectAll); // all three counted
    // These two clicks clear rows 1 and 2, leaving row 0 checked, so Send still gets as far as its
    // question. Clearing row 0 as well makes it refuse.
    check(1);
    check(2);
    EXPECT_FALSE(sendRefused());
    EXPECT_EQ(w.cmdSelectAll->text(), "Unselect &All");
    check(0);
    EXPECT_TRUE(sendRefused());
    click(w.cmdSelectAll);
    click(w.cmdSelectAll);
    EXPECT_TRUE(sendRefused());
    EXPECT_EQ(w.oStatusPanel[1]->text(), "0 entries selected");
}

TEST_F(ServerReport, MoveWritesEachCheckedRowAndAuditsIt) {
    frmServerReport& w = window();
    dialogs.expect("Please check off at least one user you want to move");
    choose(w.cboServerTypes, "Quote Server");
    click(w.cmdMove);
    EXPECT_EQ(dialogs.boxes().back().title, "No one checked off");

    // Rows 0 and 1 are T1 and T2; T3 stays unchecked to show that it is left alone.
    check(0);
    check(1);
    dialogs.expect("Please enter valid IP address")
        .expect("Are you sure you want to move selected traders to this server?", vbYes);
    // The first address has three parts and is refused with a box, which leaves the dialog open
    // for the second step.
    move({enter("10.0.0", "9000"), enter("10.0.0.9", "9000", 1)});
    EXPECT_EQ(configuration(), (QStringList{"T1 SRV_Ip_Order=10.0.0.5", "T1 SRV_Ip_Quote=10.0.0.9",
                                            "T1 SRV_Port_Quote=9000", "T1 SRV_SSL_Quote=1",
                                            "T2 SRV_Ip_Quote=10.0.0.9", "T2 SRV_Port_Quote=9000",
                                            "T2 SRV_SSL_Quote=1", "T3 SRV_Ip_Quote=10.0.0.2",
                                            "X9 SRV_Ip_Quote=10.0.0.1"}));
    EXPECT_EQ(audits(AuditServerSettings),
              (QStringList{"T1 has the following settings for Quote Server\r\nIP Address: "
                           "10.0.0.9\r\nPort: 9000\r\nSSL Setting: Yes",
                           "T2 has the following settings for Quote Server\r\nIP Address: "
                           "10.0.0.9\r\nPort: 9000\r\nSSL Setting: Yes"}));
    EXPECT_EQ(rows(3), (QStringList{"10.0.0.9", "10.0.0.9", "10.0.0.2"}));
    // The move changes the address shown but not the port shown: the column still reads 11122 and
    // 11123 while the table already holds 9000.
    EXPECT_EQ(rows(4), (QStringList{"11122", "11123", ""}));
    EXPECT_EQ(w.oStatusPanel[0]->text(), "Successfully comepleted move operation");
    choose(w.cboServerTypes, "Quote Server"); // rendered again from the rows read at load
    EXPECT_EQ(rows(3), (QStringList{"10.0.0.1", "10.0.0.1", "10.0.0.2"}));
}

TEST_F(ServerReport, EachMovedRowShowsAsItEndsWhileTheListAndButtonsWait) {
    frmServerReport& w = window();
    choose(w.cboServerTypes, "Quote Server");
    check(0);
    check(1);
    // T2's keys wait at the server until T1's row has shown.
    ado::Connection blocker = db().connect();
    blocker.beginTrans();
    // Locks T2's rows alone, so T1's write passes and the move then waits at T2.
    blocker.execute("select 1 from Configuration where UserID = 'T2' for update");
    bool seenMidway = false;
    QTimer watch;
    // Runs in the event loop while the move waits on the lock, so the window has to keep handling
    // events during the writes.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (w.oStatusPanel[0]->text() != "Updating settings for T1")
            return;
        // T1's new address beside T2's old one proves the row was shown before the whole move
        // ended. The controls must be disabled at that same moment.
        seenMidway = rows(3).mid(0, 2) == QStringList({"10.0.0.9", "10.0.0.1"}) &&
                     !w.cmdMove->isEnabled() && !w.lvServers->isEnabled() &&
                     !w.cboServerTypes->isEnabled();
        watch.stop();
        // Releases T2's rows. Without this the move would go on waiting for the lock and never
        // finish.
        blocker.rollbackTrans();
    });
    watch.start(5);
    dialogs.expect("Are you sure you want to move selected traders to this server?", vbYes);
    move({enter("10.0.0.9", "9000")});
    EXPECT_TRUE(seenMidway);
    EXPECT_EQ(rows(3), (QStringList{"10.0.0.9", "10.0.0.9", "10.0.0.2"}));
    EXPECT_EQ(w.oStatusPanel[0]->text(), "Successfully comepleted move operation");
    EXPECT_TRUE(w.cmdMove->isEnabled());
}

TEST_F(ServerReport, AFailedKeyLeavesItsRowUnwrittenAndStops) {
    // Refuses one key of one trader, so T1 can be written in full, T2 fails partway and T3 would
    // succeed if it were tried.
    db().exec(R"(
        create function refuse_t2_port() returns trigger language plpgsql as $$
        begin
            if new.UserID = 'T2' and new.UserKey = 'SRV_Port_Quote' then
                raise exception 'port refused';
            end if;
            return new;
        end $$;
        create trigger refuse_t2_port before insert or update on Configuration
            for each row execute function refuse_t2_port();
    )");
    frmServerReport& w = window();
    choose(w.cboServerTypes, "Quote Server");
    click(w.cmdSelectAll); // T1, T2, T3
    dialogs.expect("Are you sure you want to move selected traders to this server?", vbYes)
        .answer(); // the error box
    move({enter("10.0.0.9", "9000")});
    EXPECT_TRUE(dialogs.boxes().back().text.contains("port refused"))
        << dialogs.boxes().back().text.toStdString();
    // T2 keeps its old address and port and gains no SSL key, so its three keys are written or
    // dropped together. T3's old address shows the move stopped at the failure, while T1's
    // finished row stays written.
    EXPECT_EQ(configuration(),
              (QStringList{"T1 SRV_Ip_Order=10.0.0.5", "T1 SRV_Ip_Quote=10.0.0.9",
                           "T1 SRV_Port_Quote=9000", "T1 SRV_SSL_Quote=0",
                           "T2 SRV_Ip_Quote=10.0.0.1", "T2 SRV_Port_Quote=11123",
                           "T3 SRV_Ip_Quote=10.0.0.2", "X9 SRV_Ip_Quote=10.0.0.1"}));
    EXPECT_EQ(audits(AuditServerSettings).size(), 1);
    EXPECT_EQ(rows(3), (QStringList{"10.0.0.9", "10.0.0.1", "10.0.0.2"}));
}

TEST_F(ServerReport, CancelledMoveChangesNothing) {
    frmServerReport& w = window();
    choose(w.cboServerTypes, "Quote Server");
    check(0);
    // Taken beforehand so the test can tell that cancelling leaves the status as it was, whatever
    // it says.
    const QString panel = w.oStatusPanel[0]->text();
    move({[](diaMoveTo& dialog) { dialog.cmdCancel->click(); }});
    EXPECT_EQ(w.oStatusPanel[0]->text(), panel);
    EXPECT_TRUE(audits(AuditServerSettings).isEmpty());
}

TEST_F(ServerReport, ActiveOnlyViewReadsWhoIsOnOncePerMinute) {
    // A session whose logout equals its login counts as ended, which takes T2 out of the active
    // view.
    db().exec("update tblFrontEndSessions set LoggedOut = LoggedIn where TraderID = 'T2'");
    frmServerReport& w = window();
    choose(w.cboServerTypes, "Quote Server");
    click(w.cmdShow);
    EXPECT_EQ(w.cmdShow->text(), "Sho&w All");
    EXPECT_EQ(rows(), (QStringList{"T1", "T3"}));
    EXPECT_TRUE(w.tmrFresh->isActive());

    // T1 now leaves too, but the window still holds the set it read before, so T1 must stay in the
    // active view until the timer runs out.
    db().exec("update tblFrontEndSessions set LoggedOut = LoggedIn where TraderID = 'T1'");
    click(w.cmdShow);
    EXPECT_EQ(w.cmdShow->text(), "Sho&w Active");
    EXPECT_EQ(rows(), (QStringList{"T1", "T2", "T3"}));
    click(w.cmdShow); // within the minute: the set read before
    EXPECT_EQ(rows(), (QStringList{"T1", "T3"}));

    // Shortens the wait to 1 ms. The window takes an inactive timer as the sign that its set is
    // stale.
    w.tmrFresh->setInterval(1);
    w.tmrFresh->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.tmrFresh->isActive(); }));
    choose(w.cboServerTypes, "Quote Server"); // stale: read again
    EXPECT_EQ(rows(), (QStringList{"T3"}));
}

TEST_F(ServerReport, SendsToTheCheckedTraders) {
    startMessaging();
    frmServerReport& w = window();
    choose(w.cboServerTypes, "Quote Server");
    dialogs.expect("Please enter the message to send");
    click(w.cmdSend);
    EXPECT_EQ(dialogs.boxes().back().title, "Nothing to Send");
    // Typed "|" and "@" are dropped because they separate and end the parts of a message; the
    // blanks stay in the box.
    typeInto(w.txtMessage, " Hel|lo@ ");
    EXPECT_EQ(w.txtMessage->text(), " Hello ");
    dialogs.expect("Please check off at least one trader to send message to");
    click(w.cmdSend);
    EXPECT_EQ(dialogs.boxes().back().title, "No recipient selected");

    check(0);
    check(2);
    dialogs.expect("Do you wish to send this message to all checked off users?", vbNo);
    click(w.cmdSend);
    EXPECT_EQ(dialogs.boxes().back().title, "Send Message Confirmation");
    EXPECT_TRUE(nothingSent());
    clearListeners();

    dialogs.expect("Do you wish to send this message to all checked off users?", vbYes);
    click(w.cmdSend);
    // The checked traders joined by "|", then the %SM mark, the text and a closing "@". Rows 0 and
    // 2 give T1 and T3, and " Hello " is sent without its blanks.
    const QByteArray sent = "T1|T3|%SM|Hello@";
    ASSERT_TRUE(adminChannel->waitForDatagrams(1));
    EXPECT_EQ(adminChannel->datagrams(), QList<QByteArray>{sent});
    EXPECT_TRUE(waitForConfig(sent)) << configReceived().toStdString();
    EXPECT_EQ(w.oStatusPanel[0]->text(), "Successfully sent the message");
    clearListeners();
    EXPECT_TRUE(nothingSent()); // nothing went to the update channel
    clearListeners();

    // setText puts in the "@" that typing would drop, so this reaches the check Send makes itself.
    // T1 and T3 are still checked, so the refusal is about the text.
    w.txtMessage->setText("a@b");
    dialogs.expect("The message cannot contain \"@\": it ends a message.");
    click(w.cmdSend);
    EXPECT_EQ(dialogs.boxes().back().title, "Invalid Message");
    EXPECT_TRUE(nothingSent());
}

TEST_F(ServerReport, SendTellsOfADisconnectedConfigurationServer) {
    peers.configServer.reset(); // its connection is refused
    peers.open();
    // Waits until the refused connection has been noticed, so that Send meets a link already known
    // to be down.
    ASSERT_TRUE(test::WaitUntil([&] {
        return (*qbtest::TestSession().messaging).configLinks().refusalReported(peers.address);
    }));
    ASSERT_TRUE(peers.awaitTraffic());
    // Drops what arrived while the connections opened, so the datagrams compared below come from
    // Send alone.
    updateChannel->clear();
    adminChannel->clear();
    frmServerReport& w = window();
    choose(w.cboServerTypes, "Executor");
    check(0);
    w.txtMessage->setText("Hi");
    dialogs.expect("Do you wish to send this message to all checked off users?", vbYes)
        .expect("Unable to send message to config server at " + peers.address);
    click(w.cmdSend);
    // The message still goes out on the admin channel; the failure box concerns the configuration
    // server alone.
    ASSERT_TRUE(adminChannel->waitForDatagrams(1));
    EXPECT_EQ(adminChannel->datagrams(), QList<QByteArray>{"T1|%SM|Hi@"});
}

TEST_F(ServerReport, CopiesAndSortsTheShownRows) {
    frmServerReport& w = window();
    choose(w.cboIP, "10.0.0.1");
    // The section's viewport position allows for scrolling, and 5 pixels further in lies within
    // the port column. The first click sorts upwards and the second downwards.
    QTest::mouseClick(w.lvServers->header()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(w.lvServers->header()->sectionViewportPosition(4) + 5, 5));
    EXPECT_EQ(rows(4), (QStringList{"11122", "11123"}));
    QTest::mouseClick(w.lvServers->header()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(w.lvServers->header()->sectionViewportPosition(4) + 5, 5));
    EXPECT_EQ(rows(4), (QStringList{"11123", "11122"}));
    click(w.cmdCopy);
    const QStringList lines = QApplication::clipboard()->text().split("\r\n");
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], "Trader ID   Office                    Server Type       IP Address        "
                        "Port   Firm    ");
    // T2 comes first because the copy follows the downward port sort, 11123 before 11122. Its ID
    // is padded to the 12 characters that "Trader ID" takes in the heading.
    EXPECT_TRUE(lines[2].startsWith("T2          New York")) << lines[2].toStdString();
}

/*
 * Sends admin messages from the message window and checks what arrives on both broadcast channels
 * and at the configuration server, together with the boxes and the audit record. Recipients come
 * from one source at a time: selected users, offices, firms, a front end version or a category,
 * each turned into trader ids before sending. Most tests go through window(), expectSent() and the
 * helpers that fill in the message. Those that close the window during its own send open it
 * through the form registry instead, since it is deleted on the way.
 */
#include "SessionsFixture.h"
#include "qb/Async.h"
#include "qb/Forms.h"
#include "qb/SharedLists.h"
#include "qb/frmMessage.h"
#include "qbtest/HoldingProxy.h"
#include "qbtest/Operations.h"
#include "qbtest/SharedLists.h"
#include "qbtest/TestSession.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace qb;

namespace {
class Messages : public SessionsTest {
protected:
    void SetUp() override {
        SessionsTest::SetUp();
        startMessaging();
    }
    // Built directly rather than through the form registry, and waited for, so that the lists are
    // filled when a test first looks at them.
    frmMessage& window() {
        if (!window_) {
            window_ = std::make_unique<frmMessage>(qbtest::TestSession());
            window_->show();
            EXPECT_TRUE(qbtest::WaitForOperations());
        }
        return *window_;
    }
    // Types key by key, so the box's own filter applies and drops "|", "@" and "%". A test that
    // needs those characters in the box has to set or paste the text.
    void typeMessage(const QString& text) {
        window().cmbMsg->lineEdit()->clear();
        typeInto(window().cmbMsg->lineEdit(), text);
    }
    void send() { click(window().cmdSend); }
    // Goes through the clipboard and Ctrl+V, which brings in characters that plain key clicks
    // would not, such as "€" or a control character.
    void pasteMessage(const QString& text) {
        QLineEdit* line = window().cmbMsg->lineEdit();
        line->clear();
        line->setFocus();
        QApplication::clipboard()->setText(text);
        QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
    }
    // 1300 more traders of New York (ids of 5 characters, 6 with their "@"),
    // and `more` rows; answers New York's ids in the shared list's order.
    QStringList growNewYork(const QString& more = {}) {
        // Numbers padded to four digits give P0001 to P1300, all of one length, so their order as
        // text is their order as numbers and the length of a chunk can be worked out.
        db().exec("insert into tblUser (TraderID, AccountCode) "
                  "select 'P' || lpad(g::text, 4, '0'), 'NYC01' from generate_series(1, 1300) g");
        if (!more.isEmpty())
            db().exec(more);
        // The rows went straight into the database; the shared list has to be loaded again before
        // the window or the caller can see them.
        qb::Session& session = qbtest::TestSession();
        qbtest::LoadLists(session, {qbtest::List::Traders});
        return session.traders.idsOfAccount("NYC01");
    }
    // Sends and waits for the texts on the three transports.
    void expectSent(const QByteArray& legacy, const QByteArray& current) {
        // The legacy text is the one for the update channel and the audit record, the current one
        // for the admin channel and the configuration server. A failed ASSERT leaves only this
        // helper, not the test that called it.
        ASSERT_TRUE(updateChannel->waitForDatagrams(1));
        ASSERT_TRUE(adminChannel->waitForDatagrams(1));
        EXPECT_EQ(updateChannel->datagrams(), QList<QByteArray>{legacy});
        EXPECT_EQ(adminChannel->datagrams(), QList<QByteArray>{current});
        EXPECT_TRUE(waitForConfig(current)) << configReceived().toStdString();
        // value(0) gives an empty string when there is no record, so a missing one shows up as a
        // failed comparison and not as a crash.
        EXPECT_EQ(audits(AuditMessaging).value(0), QString::fromLatin1(legacy));
        // Emptied so that a test can send again and compare the next message with nothing left
        // over from this one.
        clearListeners();
        db().exec("delete from tblAudit");
    }
    std::unique_ptr<frmMessage> window_;
};
} // namespace

TEST_F(Messages, WindowAtOpening) {
    EXPECT_EQ(texts(window().lstUsers), QStringList({"T1", "T2", "T3", "t4"}));
    EXPECT_EQ(texts(window().lstOffices), QStringList({"Empty", "Forty-Two", "New York"}));
    EXPECT_EQ(texts(window().lstMpids), qbtest::TestSession().aMPIDs);
    QStringList versions;
    for (int i = 0; i < window().cmbAppFilter->count(); ++i)
        versions << window().cmbAppFilter->itemText(i);
    // Logged-on QB front ends of ADMIN's traders only, trimmed.
    EXPECT_EQ(versions, QStringList({" ", "QB 5.6.91", "QB 5.7.0"}));
    // No version is chosen at the start, not even the blank entry, while the category box starts
    // on its blank entry, index 0. The tests on sources check that each box goes back to its own
    // idle state.
    EXPECT_EQ(window().cmbAppFilter->currentIndex(), -1);
    QStringList categories;
    for (int i = 0; i < window().cmbSendTo->count(); ++i)
        categories << window().cmbSendTo->itemText(i);
    EXPECT_EQ(categories, QStringList({"", "Denver only", "Desk"}));
    EXPECT_EQ(window().cmbSendTo->currentIndex(), 0);
    EXPECT_EQ(window().cmbMsg->count(), 2);
    EXPECT_EQ(window().cmbMsg->itemText(1), "[cmd]: bulkfileupload");
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(Messages, TheUsersAndSendingWaitForATraderListStillLoading) {
    std::unique_ptr<TraderListHold> hold = loadTraderListHeld();
    // Built here and not by window(), whose wait would not end while the trader list is held.
    window_ = std::make_unique<frmMessage>(qbtest::TestSession());
    window_->show();
    EXPECT_TRUE(texts(window_->lstUsers).isEmpty());
    // The offices are listed already but cannot be chosen: sending to one needs the ids of its
    // traders, which come from the list still loading.
    EXPECT_EQ(texts(window_->lstOffices), QStringList({"Empty", "Forty-Two", "New York"}));
    EXPECT_FALSE(window_->cmdSend->isEnabled());
    EXPECT_FALSE(window_->lstOffices->isEnabled());
    EXPECT_FALSE(window_->txtFindName->isEnabled());
    hold->release();
    ASSERT_TRUE(qbtest::WaitForOperations());
    EXPECT_EQ(texts(window_->lstUsers), QStringList({"T1", "T2", "T3", "t4"}));
    EXPECT_TRUE(window_->cmdSend->isEnabled());
    EXPECT_TRUE(window_->txtFindName->isEnabled());
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(Messages, TwoTradersOnEveryTransport) {
    clickRow(window().lstUsers, "T1");
    clickRow(window().lstUsers, "T2");
    typeMessage("Hello");
    dialogs.expect("Admin Message has been sent");
    send();
    EXPECT_EQ(dialogs.boxes().back().title, kAppTitle);
    // The same message in its two framings: the legacy one ends each id and the text with "@", the
    // current one separates the ids with "|" and marks the kind of message with %SM.
    expectSent("T1@T2@|SM@Hello@|", "T1|T2|%SM|Hello@");
}

// The configuration server resets its connection: the message goes out on
// both channels, and the box and the record name the server that missed it.
TEST_F(Messages, AServerThatResetsIsNamedInTheBoxAndTheRecord) {
    clickRow(window().lstUsers, "T1");
    clickRow(window().lstUsers, "T2");
    typeMessage("Hello");
    ASSERT_TRUE(peers.resetConfigServer());
    // The failure is reported at once in a box of its own; the closing box then says what did go
    // out and what did not, in place of the plain confirmation.
    dialogs.expect("Unable to send message to config server at " + peers.address)
        .expect("Admin Message has been sent on the broadcast channels but not sent to config "
                "server " +
                peers.address + ".");
    send();
    EXPECT_EQ(dialogs.boxes().back().icon(), vbExclamation);
    ASSERT_TRUE(updateChannel->waitForDatagrams(1) && adminChannel->waitForDatagrams(1));
    EXPECT_EQ(updateChannel->datagrams(), QList<QByteArray>{"T1@T2@|SM@Hello@|"});
    EXPECT_EQ(adminChannel->datagrams(), QList<QByteArray>{"T1|T2|%SM|Hello@"});
    // The link to the server writes records about its failed connection too. They are left out, so
    // the comparison is with the send's own record, which names the server after the text.
    QStringList records;
    for (const QString& record : audits(AuditMessaging))
        if (!record.startsWith("Unable to connect to config server")) // the link's own
            records << record;
    EXPECT_EQ(records,
              QStringList{"T1@T2@|SM@Hello@|\r\nnot sent to config server " + peers.address});
}

TEST_F(Messages, EmptyAndTrimmedTexts) {
    clickRow(window().lstUsers, "T1");
    typeMessage("");
    // Answering No ends it there: no text may reach any of the transports.
    dialogs.expect("Are you sure you want to send an empty message ?", vbNo);
    send();
    EXPECT_EQ(dialogs.boxes().back().title, "Question");
    EXPECT_TRUE(nothingSent());
    clearListeners();

    // Yes goes on to the send, and the second answer is for the box that confirms it.
    dialogs.expect("Are you sure you want to send an empty message ?", vbYes).answer();
    send();
    // An empty message keeps its full frame, with nothing between the two "@" signs.
    expectSent("T1@|SM@@|", "T1|%SM|@");

    typeMessage("  Hi there  ");
    dialogs.answer();
    send();
    expectSent("T1@|SM@Hi there@|", "T1|%SM|Hi there@");
    // The blanks are trimmed only from what is sent; the list of the message box keeps the text as
    // it was typed.
    EXPECT_GE(window().cmbMsg->findText("  Hi there  "), 0);
}

TEST_F(Messages, Refusals) {
    typeMessage("Hello");
    dialogs.expect("You must select one or more recipients for this message");
    send();
    EXPECT_EQ(dialogs.boxes().back().title, "Messages");

    clickRow(window().lstUsers, "T1");
    clickRow(window().lstUsers, "T2");
    // This command goes to one trader only. It is refused for two selected users and, below, for
    // Forty-Two, which has two traders.
    typeMessage("[cmd]: bulkfileupload");
    dialogs.expect("For this message ([cmd]: bulkfileupload) only ONE recipient is allowed.");
    send();
    window().lstUsers->clearSelection();
    clickRow(window().lstOffices, "Forty-Two");
    dialogs.expect("For this message ([cmd]: bulkfileupload) only ONE recipient is allowed.");
    send();

    // Pasted texts with a framing character are refused; typing drops them.
    for (const char* pasted : {"50% off", "a|b", "mail@host"}) {
        // Set by code, the text gets past the key filter, so the check made at sending is what
        // refuses it.
        window().cmbMsg->setEditText(pasted);
        dialogs.expect("A message may not contain |, @ or %.");
        send();
        EXPECT_EQ(dialogs.boxes().back().title, "Messages");
    }
    typeMessage("a|b@c%d");
    EXPECT_EQ(window().cmbMsg->currentText(), "abcd");

    // An office without traders, and a category with none in ADMIN's reach.
    window().lstOffices->clearSelection();
    clickRow(window().lstOffices, "Empty");
    dialogs.expect("No users returned.");
    send();
    // Choosing a category drops the selected office, so the refusal that follows is about the
    // category alone.
    window().cmbSendTo->setCurrentIndex(window().cmbSendTo->findText("Denver only"));
    EXPECT_TRUE(selectedTexts(window().lstOffices).isEmpty());
    dialogs.expect("No users returned.");
    send();
    EXPECT_TRUE(nothingSent());
    EXPECT_TRUE(audits(AuditMessaging).isEmpty());
}

TEST_F(Messages, TheBulkUploadCommandToOneTrader) {
    clickRow(window().lstUsers, "T3");
    typeMessage("[cmd]: bulkfileupload");
    dialogs.answer();
    send();
    expectSent("T3@|SM@[cmd]: bulkfileupload@|", "T3|%SM|[cmd]: bulkfileupload@");
    // T3 is still selected after the send, so this click makes two recipients, more than the real
    // command would allow.
    clickRow(window().lstUsers, "T1");
    // The command is recognised by its exact letters. In capitals it passes as an ordinary
    // message, even to two traders.
    typeMessage("[CMD]: bulkfileupload"); // another letter case is an ordinary text
    dialogs.answer();
    send();
    // The ids leave in the order of the list, T1 before T3, although T3 was clicked first.
    expectSent("T1@T3@|SM@[CMD]: bulkfileupload@|", "T1|T3|%SM|[CMD]: bulkfileupload@");
}

TEST_F(Messages, EachSourceOfRecipients) {
    typeMessage("Hi");
    clickRow(window().lstOffices, "New York");
    dialogs.answer();
    send();
    expectSent("T1@T2@|SM@Hi@|", "T1|T2|%SM|Hi@");

    // A firm cuts across offices: QBTR takes T1 from New York and T3 from Forty-Two. Choosing it
    // also clears the office chosen before.
    clickRow(window().lstMpids, "QBTR");
    EXPECT_TRUE(selectedTexts(window().lstOffices).isEmpty());
    dialogs.answer();
    send();
    expectSent("T1@T3@|SM@Hi@|", "T1|T3|%SM|Hi@");

    window().cmbAppFilter->setCurrentIndex(window().cmbAppFilter->findText("QB 5.6.91"));
    EXPECT_TRUE(selectedTexts(window().lstMpids).isEmpty());
    EXPECT_EQ(window().checkMessageRecipients().s_app, "QB 5.6.91");
    dialogs.answer();
    send();
    expectSent("T1@T3@|SM@Hi@|", "T1|T3|%SM|Hi@");
    QString users;
    // The ids come later, through the callback, which writes into a local variable; the wait below
    // must end before that variable is read or goes out of scope. Each id is followed by "|", the
    // last one too.
    window().loadUsersForAppVersion("QB 5.7.0", [&users](const QString& ids) { users = ids; });
    ASSERT_TRUE(qbtest::WaitForOperations());
    EXPECT_EQ(users, "T2|");

    window().cmbSendTo->setCurrentIndex(window().cmbSendTo->findText("Desk"));
    EXPECT_EQ(window().cmbAppFilter->currentIndex(), -1);
    EXPECT_EQ(window().checkMessageRecipients().s_send_to, "Desk");
    dialogs.answer();
    send();
    expectSent("T1@T3@|SM@Hi@|", "T1|T3|%SM|Hi@");

    // Clicking a user sets the category back to its blank entry, so the record shows one user and
    // nothing from the other sources.
    clickRow(window().lstUsers, "t4");
    EXPECT_EQ(window().cmbSendTo->currentIndex(), 0);
    const SendMessage record = window().checkMessageRecipients();
    EXPECT_EQ(record.s_user, 1);
    EXPECT_EQ(record.s_office + record.s_firm, 0);
    EXPECT_TRUE(record.s_send_to.isEmpty());
    EXPECT_EQ(record.message, "Hi");
}

TEST_F(Messages, AFrontEndVersionNamesEachOfItsTradersOnce) {
    // T3 logged on a second time with the version, T1 with the version in blanks.
    db().exec("insert into tblFrontEndSessions (TraderID, TovrentaVersion, LoggedIn, LoggedOut) "
              "values ('T3', 'QB 5.6.91', 1, 0), ('T1', ' QB 5.6.91 ', 2, 0)");
    typeMessage("Hi");
    QComboBox* versions = window().cmbAppFilter;
    versions->setFocus();
    // From no choice at all, the first Down lands on the blank entry and the second on the first
    // version. Keys are used here to choose as a user would, with the blank entry passed on the
    // way.
    QTest::keyClick(versions, Qt::Key_Down); // the blank entry
    QTest::keyClick(versions, Qt::Key_Down);
    ASSERT_EQ(versions->currentText(), "QB 5.6.91");
    dialogs.answer();
    send();
    expectSent("T1@T3@|SM@Hi@|", "T1|T3|%SM|Hi@");
}

TEST_F(Messages, TextsLeaveInTheCodePageAndACharacterOutsideItIsRefused) {
    clickRow(window().lstUsers, "T1");
    pasteMessage(QString::fromUtf8("Grüße – 5 €"));
    dialogs.expect("Admin Message has been sent");
    send();
    // The Windows-1252 bytes for ü, ß, the dash and the euro sign. The literal is split after \xdf
    // because the "e" that follows is a hex digit and would be read as part of the escape.
    const QByteArray text("Gr\xfc\xdf"
                          "e \x96 5 \x80");
    ASSERT_TRUE(updateChannel->waitForDatagrams(1));
    ASSERT_TRUE(adminChannel->waitForDatagrams(1));
    EXPECT_EQ(updateChannel->datagrams(), QList<QByteArray>{"T1@|SM@" + text + "@|"});
    EXPECT_EQ(adminChannel->datagrams(), QList<QByteArray>{"T1|%SM|" + text + "@"});
    EXPECT_TRUE(waitForConfig("T1|%SM|" + text + "@")) << configReceived().toStdString();
    clearListeners();

    // The box names only the first character that does not fit: of the three Cyrillic letters,
    // just the first. The emoji takes two UTF-16 units and must be quoted whole, not as half a
    // pair.
    const struct {
        const char* text;
        const char* refused;
    } cases[] = {{"Price \u03a9 up", "\u03a9"},
                 {"ok \U0001F44D", "\U0001F44D"},
                 {"\u041f\u0440\u0438", "\u041f"}};
    for (const auto& c : cases) {
        pasteMessage(QString::fromUtf8(c.text));
        dialogs.expect("The message cannot be sent: the character \"" +
                       QString::fromUtf8(c.refused) +
                       "\" is not in the character set the front ends read. Remove it or write "
                       "it another way.");
        send();
        EXPECT_EQ(dialogs.boxes().back().title, "Messages");
    }
    // Control characters, pasted, are refused as well: the front ends would
    // read them as part of the frame.
    for (const char16_t control : {u'\0', u'\x01', u'\x07', u'\x1b', u'\t', u'\r', u'\n'}) {
        // Joined from a QChar so that code 0 stays in the middle of the text; written inside a C
        // string literal it would end it.
        const QString text = QStringLiteral("ab") + QChar(control) + QStringLiteral("cd");
        // A paste into a one-line box does not keep a line break as it is, so these two are set
        // directly. The ASSERT below makes sure that the character really is in the box before
        // sending.
        if (control == u'\r' || control == u'\n')
            window().cmbMsg->setEditText(text);
        else
            pasteMessage(text);
        ASSERT_EQ(window().cmbMsg->currentText(), text);
        // The box gives the code as a decimal number, since the character itself could not be
        // shown: a tab is reported as 9.
        dialogs.expect(QStringLiteral("The message cannot contain a control character (code %1).")
                           .arg(int(control)));
        send();
        EXPECT_EQ(dialogs.boxes().back().title, "Messages");
    }
    EXPECT_TRUE(nothingSent());
    // The one record is that of the first message; the refused texts leave none.
    EXPECT_EQ(audits(AuditMessaging).size(), 1);
}

TEST_F(Messages, TheFindBoxAddsToTheSelection) {
    clickRow(window().lstUsers, "T2");
    // T2 is already selected and has to stay so: a name found is added, not put in place of the
    // selection.
    typeInto(window().txtFindName, "t1");
    EXPECT_EQ(window().txtFindName->text(), "T1");
    QTest::keyClick(window().txtFindName, Qt::Key_Return);
    EXPECT_TRUE(window().txtFindName->text().isEmpty());
    EXPECT_EQ(selectedTexts(window().lstUsers), QStringList({"T1", "T2"}));
}

TEST_F(Messages, LongRecipientListsGoInChunks) {
    const QStringList ids = growNewYork();
    ASSERT_EQ(ids.size(), 1302);
    typeMessage("Bye");
    clickRow(window().lstOffices, "New York");
    dialogs.answer();
    send();
    // 667 ids make 4002 characters: the first chunk; the other 635 the second.
    const QStringList first = ids.mid(0, 667), second = ids.mid(667);
    ASSERT_TRUE(updateChannel->waitForDatagrams(2));
    ASSERT_TRUE(adminChannel->waitForDatagrams(2));
    // Each chunk is a complete message, with the text and the closing frame repeated, so a front
    // end can read it without the other.
    EXPECT_EQ(updateChannel->datagrams()[0], (first.join("@") + "@|SM@Bye@|").toLatin1());
    EXPECT_EQ(updateChannel->datagrams()[1], (second.join("@") + "@|SM@Bye@|").toLatin1());
    const QByteArray current1 = (first.join("|") + "|%SM|Bye@").toLatin1();
    const QByteArray current2 = (second.join("|") + "|%SM|Bye@").toLatin1();
    EXPECT_EQ(adminChannel->datagrams(), QList<QByteArray>({current1, current2}));
    EXPECT_TRUE(waitForConfig(current1 + current2));
    // Both chunks share one record, cut at 255 characters. The list of ids alone is longer than
    // that, so the text of the message does not appear in it.
    EXPECT_EQ(audits(AuditMessaging), QStringList{(ids.join("@") + "@|").left(255)});
}

TEST_F(Messages, ASecondClickBetweenChunksStartsNoSecondSend) {
    const QStringList ids = growNewYork();
    typeMessage("Bye");
    clickRow(window().lstOffices, "New York");
    dialogs.expect("Admin Message has been sent");
    // The recipients fill two chunks, which gives the second click a gap to fall into. Started
    // again, the send would show a second box and record and put four datagrams on each channel.
    doubleClick(window().cmdSend);
    EXPECT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(audits(AuditMessaging).size(), 1);
    ASSERT_TRUE(adminChannel->waitForDatagrams(2));
    EXPECT_EQ(updateChannel->datagrams().size(), 2);
    EXPECT_EQ(adminChannel->datagrams().size(), 2);
}

// An id of the database that the front ends could not read, even in the
// last chunk, stops the send before its first chunk goes out.
TEST_F(Messages, AnUnsendableIdStopsTheSendBeforeAnythingGoesOut) {
    const QStringList ids =
        growNewYork("insert into tblUser (TraderID, AccountCode) values ('ZZ@Z', 'NYC01')");
    // The id has to sort last, so that it falls into the second chunk: a check made chunk by chunk
    // would already have sent the first.
    ASSERT_EQ(ids.last(), "ZZ@Z");
    typeMessage("Bye");
    clickRow(window().lstOffices, "New York");
    dialogs.expect("The recipient id ZZ@Z cannot contain \"@\": it ends a message.");
    send();
    EXPECT_EQ(dialogs.boxes().back().title, "Messages");
    EXPECT_TRUE(nothingSent());
    EXPECT_TRUE(audits(AuditMessaging).isEmpty());
}

namespace {
// Both ways for a window to go while its box is still up; the two tests below run once with each.
const std::pair<const char*, std::function<void(QWidget*)>> kClosings[] = {
    {"its close box", [](QWidget* w) { w->close(); }},
    {"unloaded by code", [](QWidget* w) { forms::Unload(w); }},
};

// Opens the window through the registry, which forms::Unload works on. Once closed it is deleted
// without the test's doing, so it must not be held by the fixture's unique_ptr; callers watch it
// with a QPointer. The result is null if the form is not of the expected type.
frmMessage* OpenMessages() {
    forms::Register<frmMessage>(qbtest::TestSession());
    auto* w = qobject_cast<frmMessage*>(
        forms::Open(qbtest::TestSession(), QStringLiteral("frmMessage"), forms::Mode::Single));
    EXPECT_TRUE(qbtest::WaitForOperations());
    return w;
}
} // namespace

// Closed under the box of its own send: the window goes once the send has
// left it, and the send still ends, is confirmed and recorded.
TEST_F(Messages, ClosedUnderTheBoxOfItsOwnSendTheSendEndsAndIsRecorded) {
    ASSERT_TRUE(peers.resetConfigServer());
    for (const auto& [how, close] : kClosings) {
        SCOPED_TRACE(how);
        frmMessage* w = OpenMessages();
        ASSERT_TRUE(w);
        QPointer<frmMessage> guard(w);
        clickRow(w->lstUsers, "T1");
        typeInto(w->cmbMsg->lineEdit(), "Hello");
        // The window closes under the first box, so the closing box and the record have to come
        // from a send whose window is going. The init-capture copies the function, as C++17 does
        // not let a lambda capture a structured binding by name.
        dialogs.expect("Unable to send message to config server at " + peers.address)
            .whileOpen([w, close = close] { close(w); })
            .expect("Admin Message has been sent on the broadcast channels but not sent to "
                    "config server " +
                    peers.address + ".");
        click(w->cmdSend);
        // The raw pointer may dangle from here on; only the guard tells whether the window is
        // gone.
        EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }));
        ASSERT_TRUE(qbtest::WaitForOperations());
        ASSERT_TRUE(adminChannel->waitForDatagrams(1));
        EXPECT_EQ(adminChannel->datagrams(), QList<QByteArray>{"T1|%SM|Hello@"});
        EXPECT_TRUE(audits(AuditMessaging)
                        .contains("T1@|SM@Hello@|\r\nnot sent to config server " + peers.address));
        clearListeners();
        db().exec("delete from tblAudit");
        dialogs.clearRecords();
    }
}

// The record is written once the sends have ended, while "has been sent" is
// still up, and stays written when the window is closed under that box.
TEST_F(Messages, TheRecordIsWrittenBeforeTheSentBoxIsAnswered) {
    for (const auto& [how, close] : kClosings) {
        SCOPED_TRACE(how);
        frmMessage* w = OpenMessages();
        ASSERT_TRUE(w);
        QPointer<frmMessage> guard(w);
        clickRow(w->lstUsers, "T2");
        typeInto(w->cmbMsg->lineEdit(), "Bye");
        QStringList recordedUnderBox;
        // This runs while the box is still unanswered: it closes the window, then waits for the
        // record to turn up. The copy is compared after the click, and the later look at the table
        // shows that no second record followed.
        dialogs.expect("Admin Message has been sent").whileOpen([&, close = close] {
            close(w);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !audits(AuditMessaging).isEmpty(); }));
            recordedUnderBox = audits(AuditMessaging);
        });
        click(w->cmdSend);
        EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }));
        EXPECT_EQ(recordedUnderBox, QStringList{"T2@|SM@Bye@|"});
        ASSERT_TRUE(qbtest::WaitForOperations());
        EXPECT_EQ(audits(AuditMessaging), QStringList{"T2@|SM@Bye@|"});
        // The configuration server's copy is waited for before the listeners are cleared; arriving
        // late, it would count towards the next pass.
        ASSERT_TRUE(waitForConfig("T2|%SM|Bye@"));
        clearListeners();
        db().exec("delete from tblAudit");
        dialogs.clearRecords();
    }
}

// The send's record held by a silent server: the message is named among the
// work still running (Exit asks about it) until the record is written.
TEST_F(Messages, ARecordHeldByASilentServerIsNamedUntilWritten) {
    clickRow(window().lstUsers, "T1");
    clickRow(window().lstUsers, "T2");
    typeMessage("Hello");
    qbtest::HoldingProxy proxy(db().cluster());
    qbtest::TestSession().sProductionDB = proxy.route(db().connectionString());
    // Held before the send starts. The texts do not pass through the database and go out as usual;
    // the write of the record is what gets stuck.
    proxy.hold();
    QStringList running;
    // The hold has to be released in here: send() waits for all it started, and with the record
    // still held it would not come to an end.
    dialogs.expect("Admin Message has been sent").whileOpen([&] {
        EXPECT_TRUE(QTest::qWaitFor([&] { return proxy.holding(); }, 30000));
        running = async::Unfinished();
        running.removeDuplicates();
        proxy.release();
    });
    send();
    EXPECT_EQ(running, QStringList{"A message to T1 and T2"});
    EXPECT_TRUE(async::Unfinished().isEmpty());
    // Back to the direct connection, as the proxy ends with this test.
    qbtest::TestSession().sProductionDB = db().connectionString();
    EXPECT_EQ(audits(AuditMessaging), QStringList{"T1@T2@|SM@Hello@|"});
}

/*
 * Tests changing a server address from the message window, from the chosen recipients to the admin
 * channel, the configuration server and the audit record. The fixture grants the right and starts
 * messaging before it opens the window; a test then picks recipients and a server type, scripts
 * the boxes to come and runs the change. The text shown, sent on the admin channel and recorded is
 * the same: recipients joined by "|", the server code, the address and a closing "@".
 */
#include "SessionsFixture.h"
#include "qb/frmMessage.h"
#include "qbtest/Operations.h"
#include "qbtest/TestSession.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace qb;

namespace {
class ServerChange : public SessionsTest {
protected:
    void SetUp() override {
        SessionsTest::SetUp();
        // Granted before the window is built: a window opened without this right hides the frame,
        // as OnlyWithTheRight shows.
        grant("frmMessage", "FrameChangesMsg");
        startMessaging();
        window_ = std::make_unique<frmMessage>(qbtest::TestSession());
        window_->show();
        // The window's reads must have ended before a test clicks a row in its lists.
        ASSERT_TRUE(qbtest::WaitForOperations());
    }
    frmMessage& window() { return *window_; }
    // Sets the text in one go, past the filter that drops typed characters, so blanks and
    // malformed addresses reach the check behind the button.
    void change(const QString& address) {
        window().txtIP->clear();
        window().txtIP->setText(address); // pasted
        click(window().cmdOnTheFly);
    }
    std::unique_ptr<frmMessage> window_;
};
} // namespace

TEST_F(ServerChange, OnlyWithTheRight) {
    EXPECT_TRUE(window().FrameChangesMsg->isVisible());
    db().exec("delete from UA2_UserObject where UserID = 'ADMIN'");
    // A second window, opened after the rights rows are gone; the fixture's own was built while
    // they were there.
    frmMessage without(qbtest::TestSession());
    without.show();
    ASSERT_TRUE(qbtest::WaitForOperations());
    EXPECT_FALSE(without.FrameChangesMsg->isVisible());
}

TEST_F(ServerChange, TheChangeGoesToTheAdminChannelAndEachConfigServerBlock) {
    clickRow(window().lstUsers, "T1");
    clickRow(window().lstUsers, "T2");
    click(window().optEX);
    dialogs.expect("You are about to change the following server setting on the fly.\r\n"
                   "T1|T2|%XC|127.0.0.5@");
    // The blanks at both ends are cut off before the address is checked, shown and sent, and the
    // box keeps the trimmed text.
    change(" 127.0.0.5 ");
    EXPECT_EQ(window().txtIP->text(), "127.0.0.5");
    EXPECT_EQ(dialogs.boxes().back().buttons(), vbOKCancel);
    EXPECT_EQ(dialogs.boxes().back().icon(), vbInformation);
    ASSERT_TRUE(adminChannel->waitForDatagrams(1));
    EXPECT_EQ(adminChannel->datagrams(), QList<QByteArray>{"T1|T2|%XC|127.0.0.5@"});
    // The admin channel gets one datagram for both traders, the configuration server one block per
    // trader, with the trader's id at its start and again before the "@".
    EXPECT_TRUE(waitForConfig("T1|%XC|127.0.0.5|T1@T2|%XC|127.0.0.5|T2@"));
    // Traffic still under way must arrive first, or the empty update channel would prove nothing.
    ASSERT_TRUE(peers.awaitTraffic());
    EXPECT_TRUE(updateChannel->datagrams().isEmpty());
    EXPECT_EQ(audits(AuditMessaging), QStringList{"ADMIN Server changes T1|T2|%XC|127.0.0.5@"});
}

// The configuration server resets its connection: the change still goes out
// on the admin channel, and the record and a box name the server that missed it.
TEST_F(ServerChange, AServerThatResetsIsNamedInTheBoxAndTheRecord) {
    clickRow(window().lstUsers, "T1");
    click(window().optQS);
    window().txtIP->clear();
    typeInto(window().txtIP, "127.0.0.7");
    // The reset comes before the click, so the change itself is what meets the broken connection.
    ASSERT_TRUE(peers.resetConfigServer());
    auto changeRecords = [this] {
        QStringList records;
        for (const QString& record : audits(AuditMessaging))
            if (!record.startsWith("Unable to connect to config server")) // the link's own
                records << record;
        return records;
    };
    ASSERT_TRUE(changeRecords().isEmpty());
    // Three boxes in this order: the question, the failed send, then the summary of what was
    // reached and what was not.
    dialogs
        .expect("You are about to change the following server setting on the fly.\r\n"
                "T1|%QC|127.0.0.7@")
        .expect("Unable to send message to config server at " + peers.address)
        .expect("The server change has been sent on the admin channel but not sent to config "
                "server " +
                peers.address + ".");
    click(window().cmdOnTheFly);
    // No answer is left over, so all three boxes did come up.
    EXPECT_EQ(dialogs.pendingAnswers(), 0u);
    EXPECT_EQ(dialogs.boxes().back().icon(), vbExclamation);
    ASSERT_TRUE(adminChannel->waitForDatagrams(1));
    EXPECT_EQ(adminChannel->datagrams(), QList<QByteArray>{"T1|%QC|127.0.0.7@"});
    EXPECT_EQ(changeRecords(), QStringList{"ADMIN Server changes T1|%QC|127.0.0.7@\r\n"
                                           "not sent to config server " +
                                           peers.address});
}

TEST_F(ServerChange, RefusalsInOrderAndCancel) {
    // Each step supplies just what the last refusal asked for, which shows the order of the
    // checks: recipients, empty address, form of the address, server type, and the question last.
    dialogs.expect("You must select one or more recipients for this message");
    change("1.2.3.4");
    EXPECT_EQ(dialogs.boxes().back().title, "Messages");

    clickRow(window().lstOffices, "New York");
    dialogs.expect("No message to send");
    change("");
    EXPECT_EQ(dialogs.boxes().back().title, "?????");
    // Three parts, five parts, a part above 255 and an empty part. The blanks around the first are
    // trimmed, so its missing part is what refuses it.
    for (const char* wrong : {"  1.2.3  ", "1.2.3.4.5", "1.2.3.300", "1..3.4"}) {
        dialogs.expect("IP address was entered incorectly.Look carefully");
        change(wrong);
        EXPECT_EQ(dialogs.boxes().back().icon(), vbInformation);
    }
    EXPECT_EQ(window().txtIP->text(), "1..3.4");
    dialogs.expect("please choose server type");
    change("1.2.3.4");
    click(window().optQS);
    // The chosen office stands for its traders, so New York becomes T1 and T2.
    dialogs.expect("You are about to change the following server setting on the fly.\r\n"
                   "T1|T2|%QC|1.2.3.4@",
                   vbCancel);
    change("1.2.3.4");
    EXPECT_TRUE(nothingSent());
    EXPECT_TRUE(audits(AuditMessaging).isEmpty());
}

TEST_F(ServerChange, TheAddressBoxTakesDigitsAndDotsAndEnterRunsTheChange) {
    clickRow(window().lstMpids, "KSTR");
    click(window().optCH);
    window().txtIP->clear();
    // The letters and blanks are dropped as they are typed, and the digits and dots left over form
    // 10.0.0.9.
    typeInto(window().txtIP, "10a.0 .0.x9");
    EXPECT_EQ(window().txtIP->text(), "10.0.0.9");
    dialogs.expect("You are about to change the following server setting on the fly.\r\n"
                   "T2|%CC|10.0.0.9@");
    QTest::keyClick(window().txtIP, Qt::Key_Return);
    ASSERT_TRUE(adminChannel->waitForDatagrams(1));
    EXPECT_EQ(adminChannel->datagrams(), QList<QByteArray>{"T2|%CC|10.0.0.9@"});
    EXPECT_TRUE(waitForConfig("T2|%CC|10.0.0.9|T2@"));
    EXPECT_TRUE(qbtest::WaitForOperations()); // its record, before the database goes
}

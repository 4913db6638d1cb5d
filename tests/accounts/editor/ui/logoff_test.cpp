// Log-off of the loaded trader on both channels and the configuration
// servers, and disabling of its id.
#include "SectionsFixture.h"

#include "qb/Colours.h"
#include "qb/Forms.h"
#include "qb/ModalWatch.h"
#include "qb/ServerMessaging.h"
#include "qb/frmChangeTraderPassword.h"
#include "qbtest/Operations.h"

#include <QPalette>
#include <QPushButton>
#include <QTest>

using namespace qb;

namespace {
// Clicks the editor's log-off and disable buttons and checks what leaves the program: datagrams on
// the update and admin channels, a message at the configuration server, audit entries and the user
// table. A test that expects message boxes queues them, with their answers, before the click that
// raises them. WaitForOperations then lets the work behind the click end before results are read.
// Datagrams are waited for separately, and a test that claims silence first calls awaitTraffic,
// since an empty list read too early would prove nothing.
class LogoffTest : public SectionsTest {};
// The question names the trader it is about.
const QString kLogoffQuestion =
    "Are you sure you want to log this trader off?\r\n\r\nTrader: ALICE";
} // namespace

TEST_F(LogoffTest, LogoffSendsOnBothChannelsAndToTheConfigurationServers) {
    startMessaging();
    loadTrader("ALICE");
    dialogs.expect(kLogoffQuestion, vbYes).expect("User ALICE has been logged off.");
    QTest::mouseClick(editor().cmdLogoff, Qt::LeftButton);
    qbtest::WaitForOperations();
    EXPECT_EQ(dialogs.boxes().front().title, "Logoff confirmation");
    EXPECT_EQ(dialogs.boxes().back().title, "User Logoff");
    // Asserted rather than expected: without a datagram on each channel the comparisons below have
    // nothing to compare.
    ASSERT_TRUE(updateChannel->waitForDatagrams(1));
    ASSERT_TRUE(adminChannel->waitForDatagrams(1));
    // The same log-off is worded differently per channel: "ALICE@|LO@|" on the update channel,
    // "ALICE|%LO|0|ALICE@" on the admin channel. The configuration server gets the admin wording.
    // Comparing whole lists also catches a datagram sent twice.
    EXPECT_EQ(updateChannel->datagrams(), (QList<QByteArray>{"ALICE@|LO@|"}));
    EXPECT_EQ(adminChannel->datagrams(), (QList<QByteArray>{"ALICE|%LO|0|ALICE@"}));
    EXPECT_TRUE(configServer->waitForReceived(0, "ALICE|%LO|0|ALICE@"));
    EXPECT_EQ(audits(AuditLogoff), (QStringList{"Logged off user ALICE"}));
    // Logging off ends a session only; it must not disable the id.
    EXPECT_EQ(count("select count(*) from tblUser where IDDisabled"), 0);
}

TEST_F(LogoffTest, LogoffGoesOnWithoutConfigurationServer) {
    configServer.reset(); // its connection is refused
    openMessaging();
    // The click must meet a link already known to be refused; during a connection attempt still
    // under way the outcome would depend on timing.
    ASSERT_TRUE(test::WaitUntil(
        [&] { return (*qbtest::TestSession().messaging).configLinks().refusalReported(address); }));
    awaitTraffic();
    // Emptied so that the wait for one datagram further down is met by traffic from after this
    // point, not by something left from opening the channels.
    updateChannel->clear();
    adminChannel->clear();
    loadTrader("ALICE");
    // The order matters: the unreached server is reported first, and the log-off is still
    // confirmed afterwards.
    dialogs.expect(kLogoffQuestion, vbYes)
        .expect("Unable to send message to config server at " + address)
        .expect("User ALICE has been logged off.");
    QTest::mouseClick(editor().cmdLogoff, Qt::LeftButton);
    qbtest::WaitForOperations();
    ASSERT_TRUE(updateChannel->waitForDatagrams(1));
    ASSERT_TRUE(adminChannel->waitForDatagrams(1));
    EXPECT_EQ(audits(AuditLogoff), (QStringList{"Logged off user ALICE"}));
}

// The box about the unreached server runs events; the editor closed then
// still leaves the trader's log-off audited and announced.
TEST_F(LogoffTest, EditorClosedWhileTheServersAreToldStillAuditsTheLogoff) {
    configServer.reset();
    openMessaging();
    ASSERT_TRUE(test::WaitUntil(
        [&] { return (*qbtest::TestSession().messaging).configLinks().refusalReported(address); }));
    loadTrader("ALICE");
    const QString unreached = "Unable to send message to config server at " + address;
    dialogs.expect(kLogoffQuestion, vbYes)
        .expect(unreached)
        .expect("User ALICE has been logged off.");
    // Runs while the box is up, so the form is unloaded in the middle of the log-off, between
    // telling the servers and the final confirmation. The other two boxes pass through untouched.
    dialogs.onBox = [&](const test::RecordedBox& box) {
        if (box.text == unreached)
            forms::Unload(qbtest::TestSession(), QStringLiteral("frmUserMgmt"));
    };
    QTest::mouseClick(editor().cmdLogoff, Qt::LeftButton);
    ASSERT_TRUE(qbtest::WaitForOperations());
    // The handler refers to a local string of this test, so it is detached before that string goes
    // out of scope.
    dialogs.onBox = nullptr;
    // The form is really gone, not just hidden, so the audit below cannot have relied on it
    // staying loaded.
    EXPECT_EQ(forms::Find(qbtest::TestSession(), QStringLiteral("frmUserMgmt")), nullptr);
    EXPECT_EQ(audits(AuditLogoff), (QStringList{"Logged off user ALICE"}));
}

TEST_F(LogoffTest, NoSendsNothing) {
    startMessaging();
    loadTrader("ALICE");
    // Only the question is queued: after a No there is no confirmation box.
    dialogs.expect(kLogoffQuestion, vbNo);
    QTest::mouseClick(editor().cmdLogoff, Qt::LeftButton);
    qbtest::WaitForOperations();
    awaitTraffic();
    EXPECT_TRUE(updateChannel->datagrams().isEmpty());
    EXPECT_TRUE(adminChannel->datagrams().isEmpty());
    EXPECT_TRUE(configServer->received().isEmpty());
    EXPECT_TRUE(audits(AuditLogoff).isEmpty());
}

TEST_F(LogoffTest, NoTraderLoadedNoLogoff) {
    startMessaging();
    editor();
    EXPECT_FALSE(editor().cmdLogoff->isEnabled());
    EXPECT_FALSE(editor().cmdDisableID->isEnabled());
    // Both buttons are clicked although greyed. A disabled widget ignores the click, so no
    // question is queued.
    QTest::mouseClick(editor().cmdLogoff, Qt::LeftButton);
    qbtest::WaitForOperations();
    QTest::mouseClick(editor().cmdDisableID, Qt::LeftButton);
    qbtest::WaitForOperations();
    awaitTraffic();
    EXPECT_TRUE(updateChannel->datagrams().isEmpty());
    EXPECT_TRUE(configServer->received().isEmpty());
    EXPECT_TRUE(audits(AuditLogoff).isEmpty());
}

// Disabled, the two pink buttons still read: their greyed text stands out
// from their fill.
TEST_F(LogoffTest, TheDisabledButtonsCaptionsStayReadable) {
    for (QPushButton* button : {editor().cmdLogoff, editor().cmdDisableID}) {
        SCOPED_TRACE(button->objectName().toStdString());
        ASSERT_FALSE(button->isEnabled());
        // The colours are asked for by group, Disabled against Active, so the last check can
        // compare the greyed text with the normal one while the button stays disabled.
        const QPalette& colours = button->palette();
        const QColor text = colours.color(QPalette::Disabled, QPalette::ButtonText);
        const QColor fill = colours.color(QPalette::Disabled, QPalette::Button);
        EXPECT_GE(ContrastRatio(text, fill), 4.5);
        EXPECT_NE(text, colours.color(QPalette::Active, QPalette::ButtonText)); // still greyed
    }
}

TEST_F(LogoffTest, DisableID) {
    loadTrader("ALICE");
    // Enabled by hand so that the click reaches the button whatever state loading left it in.
    editor().cmdDisableID->setEnabled(true);
    dialogs.expect("Are you sure you want to disable ALICE?", vbNo);
    QTest::mouseClick(editor().cmdDisableID, Qt::LeftButton);
    qbtest::WaitForOperations();
    EXPECT_EQ(count("select count(*) from tblUser where IDDisabled"), 0);

    dialogs.expect("Are you sure you want to disable ALICE?", vbYes)
        .expect("ALICE has been disabled");
    QTest::mouseClick(editor().cmdDisableID, Qt::LeftButton);
    qbtest::WaitForOperations();
    EXPECT_EQ(dialogs.boxes().front().title, "Confirmation");
    EXPECT_EQ(dialogs.boxes().back().icon(), vbInformation);
    // Success greys the button, as the id on screen is now disabled.
    EXPECT_FALSE(editor().cmdDisableID->isEnabled());
    EXPECT_EQ(count("select count(*) from tblUser where IDDisabled and TraderID = 'ALICE'"), 1);
    EXPECT_EQ(audits(AuditTraderChange), (QStringList{"ALICE has been disabled"}));

    // -1: the id is not there any more.
    db().exec("delete from tblUser where TraderID = 'ALICE'");
    // Enabled again because the success above greyed it. With the row deleted there is nothing
    // left to disable, so the box warns, the button stays usable and no second audit entry is
    // written.
    editor().cmdDisableID->setEnabled(true);
    dialogs.expect("Are you sure you want to disable ALICE?", vbYes)
        .expect("Unable to disable ALICE");
    QTest::mouseClick(editor().cmdDisableID, Qt::LeftButton);
    qbtest::WaitForOperations();
    EXPECT_EQ(dialogs.boxes().back().icon(), vbExclamation);
    EXPECT_TRUE(editor().cmdDisableID->isEnabled());
    EXPECT_EQ(audits(AuditTraderChange).size(), 1);
}

TEST_F(LogoffTest, ChangePasswordOpensTheTraderReset) {
    loadTrader("ALICE");
    // Set up before the click, because the form opens modally and has to be closed through its
    // Exit button for the test to go on. The cast in the second function relies on the first one
    // naming the same form.
    test::ModalWatch watch(
        [] { return &forms::LoadKept<frmChangeTraderPassword>(qbtest::TestSession()); },
        [](QWidget* w) { return static_cast<frmChangeTraderPassword*>(w)->cmdExit; });
    QTest::mouseClick(editor().cmdChangePassword, Qt::LeftButton);
    qbtest::WaitForOperations();
    EXPECT_TRUE(watch.shownModal());
}

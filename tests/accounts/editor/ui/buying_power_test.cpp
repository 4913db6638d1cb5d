// The buying power pushed to the servers: by the account save, by the mass
// update, and what the administrator is told when the save then fails.
#include "AccountFixture.h"

#include "qb/Async.h"
#include "qb/AuditCode.h"
#include "qb/Marks.h"
#include "qb/Session.h"
#include "qb/SharedLists.h"
#include "qb/frmBeginningBalances.h"
#include "qbtest/Operations.h"
#include "qbtest/SharedLists.h"
#include "qbtest/TestSession.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

using namespace qb;

namespace {

class BuyingPowerTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        db().exec("insert into tblUser (TraderID, AccountCode, Firm, BeginningBalance, Name) "
                  "values ('ABC123', 'NYC01', 'QBTR', 5000, 'Abe Cee')");
        qbtest::LoadLists(qbtest::TestSession(), {qbtest::List::Traders});
    }

    // Pastes into the mass update dialog once it is up, then presses Update.
    void pasteIntoMassUpdate(const QString& text) {
        paste_ = text;
        poll_.setInterval(5);
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<frmBeginningBalances*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            poll_.stop();
            QGuiApplication::clipboard()->setText(paste_);
            dialog->txtBeginningBalances->setFocus();
            QTest::keyClick(dialog->txtBeginningBalances, Qt::Key_V, Qt::ControlModifier);
            qbtest::WaitForOperations();
            QTest::mouseClick(dialog->cmdUpdate, Qt::LeftButton);
            qbtest::WaitForOperations();
        });
        poll_.start();
    }

    // Runs `then` once, as soon as the first trader's update has gone out.
    void onceFirstTraderIsTold(std::function<void()> then) {
        told_.setInterval(0);
        QObject::connect(&told_, &QTimer::timeout, [this, then = std::move(then)] {
            if (!updateChannel->datagrams().contains("ABC123@|BP@2500@|"))
                return;
            told_.stop();
            then();
        });
        told_.start();
    }

    QString paste_;
    QTimer poll_;
    QTimer told_;
};

const QString kPasteInfo =
    "Please paste text from Excel:\r\n[Trader id] and [BuyingPower] values\r\nto the input form.";

} // namespace

TEST_F(BuyingPowerTest, SavePushesTheAmountToEveryPeerOnceWritten) {
    startMessaging();
    showAccount("ABC123");
    fraAccount& a = account();
    retype(a.txtBuyingPower, "1000000");
    a.txtBuyingPower->setText("1,000,000"); // as a reload would show it
    save({"Updated buying power for ABC123 to 1000000"});
    EXPECT_EQ(dialogs.boxes().back().title, "Quellborne Trading");

    ASSERT_TRUE(updateChannel->waitForDatagrams(1));
    ASSERT_TRUE(adminChannel->waitForDatagrams(1));
    EXPECT_EQ(updateChannel->datagrams(), (QList<QByteArray>{"ABC123@|BP@1000000@|"}));
    EXPECT_EQ(adminChannel->datagrams(), (QList<QByteArray>{"ABC123|%BP|1000000|ABC123@"}));
    EXPECT_TRUE(configServer->waitForReceived(0, "ABC123|%BP|1000000|ABC123@"));
    // Stored exactly: the amount travels as a double.
    EXPECT_EQ(storedText("BeginningBalance", "ABC123"), "1000000.0000");
    // The change is on record before the push, which follows it.
    EXPECT_EQ(audits(AuditTraderChange),
              (QStringList{"ABC123, Buying Power = 1,000,000\r\n",
                           "ABC123, Modi-flyed Buying Power = 1000000\r\n"}));

    // Above what a single-precision number holds exactly.
    db().exec("update tblTraderThreshold set MaxBP = null");
    retype(a.txtBuyingPower, "16777217");
    save({"Updated buying power for ABC123 to 16777217"});
    EXPECT_EQ(storedText("BeginningBalance", "ABC123"), "16777217.0000");
}

// The account update refuses: nothing reaches the servers, nothing is on
// record, and the refusal is the only box.
TEST_F(BuyingPowerTest, AFailedUpdatePushesNothing) {
    startMessaging();
    showAccount("ABC123");
    fraAccount& a = account();
    retype(a.txtBuyingPower, "7000");
    pick(a.cmbOffice, "Chicago");
    // Chicago's branch sequence changed since the list was read.
    db().exec("update tblOffices set BrSeq = '009' where AccountCode = 'CHI01'");
    save({"Unable to save new account information"});
    EXPECT_EQ(dialogs.pendingAnswers(), 0u);
    EXPECT_EQ(dialogs.boxes().back().title, "Update Failed");
    EXPECT_TRUE(nothingSent());
    EXPECT_EQ(storedText("BeginningBalance", "ABC123"), "5000.0000");
    EXPECT_TRUE(audits(AuditTraderChange).isEmpty());
    EXPECT_EQ(tag("fraAccount"), "1");
    EXPECT_EQ(tag("txtBuyingPower"), "1");
    EXPECT_TRUE(editor().cmdUpdate->isEnabled());

    // Put right, the next Update writes it, then tells the servers.
    db().exec("update tblOffices set BrSeq = '002' where AccountCode = 'CHI01'");
    save({"Updated buying power for ABC123 to 7000"});
    EXPECT_EQ(storedText("BeginningBalance", "ABC123"), "7000.0000");
    EXPECT_EQ(storedText("AccountCode", "ABC123"), "CHI01");
    EXPECT_TRUE(updateChannel->waitForDatagrams(1));
    EXPECT_EQ(audits(AuditTraderChange),
              (QStringList{"ABC123, Office = Chicago\r\nBuying Power = 7000\r\n",
                           "ABC123, Modi-flyed Buying Power = 7000\r\n"}));
    EXPECT_FALSE(editor().cmdUpdate->isEnabled());
}

TEST_F(BuyingPowerTest, MassUpdatePushesEveryPastedLine) {
    startMessaging();
    showAccount("ALICE");
    dialogs.expect(kPasteInfo);
    dialogs.expect("Buying Power Updated!");
    pasteIntoMassUpdate("abc123\t 2,500 \r\nALI\t300\r\nALICE\t1,000\r\n");
    QTest::mouseClick(account().lblMassBPUpdate, Qt::LeftButton);
    qbtest::WaitForOperations();
    EXPECT_EQ(dialogs.boxes().at(0).icon(), vbInformation);

    ASSERT_TRUE(updateChannel->waitForDatagrams(3));
    ASSERT_TRUE(adminChannel->waitForDatagrams(3));
    // Each id as the administrator's trader list spells it, the amount without ",".
    EXPECT_EQ(updateChannel->datagrams(),
              (QList<QByteArray>{"ABC123@|BP@2500@|", "ALI@|BP@300@|", "ALICE@|BP@1000@|"}));
    EXPECT_EQ(adminChannel->datagrams().at(0), QByteArray("ABC123|%BP|2500|ABC123@"));
    EXPECT_TRUE(configServer->waitForReceived(
        0, "ABC123|%BP|2500|ABC123@ALI|%BP|300|ALI@ALICE|%BP|1000|ALICE@"));
    EXPECT_EQ(audits(AuditTraderChange),
              (QStringList{"ABC123, Modi-flyed Buying Power = 2500\r\n",
                           "ALI, Modi-flyed Buying Power = 300\r\n",
                           "ALICE, Modi-flyed Buying Power = 1000\r\n"}));
    EXPECT_EQ(storedText("BeginningBalance", "ABC123"), "2500.0000");
    EXPECT_EQ(storedText("BeginningBalance", "ALI"), "300.0000");
}

// The events run between one trader's messages and the next: a click on
// "(Mass Update)" meanwhile starts no second run inside the first.
TEST_F(BuyingPowerTest, MassUpdateIsHeldWhileItsMessagesGoOut) {
    startMessaging();
    showAccount("ALICE");
    dialogs.expect(kPasteInfo);
    dialogs.expect("Buying Power Updated!");
    QLabel* label = account().lblMassBPUpdate;
    std::optional<bool> enabledMidway;
    onceFirstTraderIsTold([&] {
        enabledMidway = label->isEnabled();
        if (!*enabledMidway)
            QTest::mouseClick(label, Qt::LeftButton);
    });
    pasteIntoMassUpdate("abc123\t2,500\r\nALI\t300\r\nALICE\t1,000\r\n");
    QTest::mouseClick(label, Qt::LeftButton);
    ASSERT_TRUE(qbtest::WaitForOperations());
    ASSERT_TRUE(enabledMidway.has_value());
    EXPECT_FALSE(*enabledMidway);
    EXPECT_TRUE(label->isEnabled());
    EXPECT_EQ(dialogs.pendingAnswers(), 0u);
    EXPECT_EQ(audits(AuditTraderChange).size(), 3);
}

// Exit names a mass update while it runs; its Stop, given once the first
// trader is told, leaves the other lines unsent and unrecorded, while the
// first, whose texts went out, is recorded.
TEST_F(BuyingPowerTest, ExitsStopLeavesTheLinesNotYetPushed) {
    startMessaging();
    showAccount("ALICE");
    dialogs.expect(kPasteInfo);
    dialogs.expect("Buying Power Updated!");
    QStringList running;
    onceFirstTraderIsTold([&] {
        running = async::Unfinished();
        async::CancelUnfinished();
    });
    pasteIntoMassUpdate("abc123\t2,500\r\nALI\t300\r\nALICE\t1,000\r\n");
    QTest::mouseClick(account().lblMassBPUpdate, Qt::LeftButton);
    ASSERT_TRUE(qbtest::WaitForOperations());
    EXPECT_TRUE(running.contains("A mass update of buying power"));
    EXPECT_TRUE(async::Unfinished().isEmpty());
    EXPECT_EQ(dialogs.pendingAnswers(), 0u);
    EXPECT_EQ(dialogs.boxes().size(), 2u);
    EXPECT_EQ(audits(AuditTraderChange), QStringList{"ABC123, Modi-flyed Buying Power = 2500\r\n"});
    awaitTraffic();
    EXPECT_EQ(updateChannel->datagrams(), QList<QByteArray>{"ABC123@|BP@2500@|"});
    EXPECT_TRUE(account().lblMassBPUpdate->isEnabled());
}

TEST_F(BuyingPowerTest, MassUpdateNeedsItsRightAndACompletedDialog) {
    revoke("cmdHookMeUp");
    startMessaging();
    showAccount("ALICE");
    dialogs.expect("Admin user, ADMIN, has no permission");
    QTest::mouseClick(account().lblMassBPUpdate, Qt::LeftButton);
    qbtest::WaitForOperations();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    awaitTraffic();
    EXPECT_TRUE(updateChannel->datagrams().isEmpty());
}

TEST_F(BuyingPowerTest, MassUpdateRefusedInTheDialogSendsNothing) {
    startMessaging();
    showAccount("ALICE");
    dialogs.expect(kPasteInfo);
    dialogs.expect("Trader Not Found!\r\nLine: 2\r\nData: IVAN");
    pasteIntoMassUpdate("ALICE\t5\r\nivan\t6\r\n");
    QTest::mouseClick(account().lblMassBPUpdate, Qt::LeftButton);
    qbtest::WaitForOperations();
    awaitTraffic();
    EXPECT_TRUE(updateChannel->datagrams().isEmpty());
    EXPECT_TRUE(audits(AuditTraderChange).isEmpty());
}

TEST_F(BuyingPowerTest, RefusedAmountIsNotPushedByTheNextSave) {
    startMessaging();
    showAccount("ALICE");
    fraAccount& a = account();
    retype(a.txtBuyingPower, "3000000"); // above the firm's 2,000,000
    save({"The amount entered exceeds the firm max buying power."});
    EXPECT_EQ(a.txtBuyingPower->text(), "250,000");
    EXPECT_EQ(tag("txtBuyingPower"), "0");

    // Only Capacity changes next: it alone is written.
    retype(a.txtRule80, "P");
    save();
    EXPECT_EQ(dialogs.pendingAnswers(), 0u);
    EXPECT_EQ(storedText("OrderCapacity"), "P");
    EXPECT_EQ(storedText("BeginningBalance"), "250000.0000");
    EXPECT_EQ(audits(AuditTraderChange), (QStringList{"ALICE, Order Capacity = P\r\n"}));
    EXPECT_TRUE(nothingSent());
}

// A configuration server that drops its link after the first message: the
// traders whose message it lost are named, and their records say so.
TEST_F(BuyingPowerTest, MassUpdateNamesTheTradersWhoseMessagesWereLost) {
    startMessaging();
    showAccount("ALICE");
    configServer->dropAfterFirstMessage();
    dialogs.expect(kPasteInfo);
    dialogs.expect("Buying Power Updated!");
    // The link is down at the next two traders' turns.
    dialogs.expect("Unable to send message to config server at " + address);
    dialogs.expect("Unable to send message to config server at " + address);
    dialogs.expect("The new buying power was saved but did not reach every config server for: "
                   "ALI, ALICE.\r\nThe servers hold the old amount until it is sent again.");
    pasteIntoMassUpdate("abc123\t2,500\r\nALI\t300\r\nALICE\t1,000\r\n");
    QTest::mouseClick(account().lblMassBPUpdate, Qt::LeftButton);
    qbtest::WaitForOperations();
    EXPECT_EQ(dialogs.pendingAnswers(), 0u);
    EXPECT_EQ(dialogs.boxes().back().icon(), vbExclamation);
    EXPECT_EQ(configServer->received(), QByteArray("ABC123|%BP|2500|ABC123@"));
    EXPECT_EQ(
        audits(AuditTraderChange),
        (QStringList{
            "ABC123, Modi-flyed Buying Power = 2500\r\n",
            "ALI, Buying Power = 300 saved but not sent to config server " + address + "\r\n",
            "ALICE, Buying Power = 1000 saved but not sent to config server " + address + "\r\n"}));
    EXPECT_EQ(storedText("BeginningBalance", "ALICE"), "1000.0000");
}

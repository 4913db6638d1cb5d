// The RUXA section and the dialog frmCreateRUXAUser.
#include "ConnectivityFixture.h"

#include "qb/frmCreateRUXAUser.h"
#include "qbtest/Operations.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace qb;

// Edits a trader's RUXA settings in two places, the editor's section and the modal dialog
// frmCreateRUXAUser, and reads the stored row after a save. The boxes show only the host of
// Executor and QuoteServer, while the table may hold a port as well. A host left alone keeps its
// stored port, and one typed anew replaces the whole value. A blank box stops a save with a
// message before anything is written. After a failed write the section stays marked as changed,
// while the dialog closes.
class RuxaTest : public ConnectivityTest {
protected:
    QStringList boxes() {
        fraRUXA& r = ruxa();
        return {r.txtRUXA_BrokerID->text(),        r.txtRUXA_Executor->text(),
                r.txtRUXA_QuoteServer->text(),     r.txtRUXA_MaxShares->text(),
                r.txtRUXA_ExemptShortSale->text(), r.txtRUXA_BpOverride->text()};
    }
    QString storedRow(const QString& broker) {
        // A null column drops out together with its bar, so a row without user rights has five
        // parts instead of six.
        return scalar("select concat_ws('|', Executor, QuoteServer, MaxShares, ExempShorts, "
                      "BuyingPowerOverride, UserRightsRUXA) from tblRUXAUserConfig "
                      "where BrokerId = ?",
                      {broker});
    }
};

TEST_F(RuxaTest, TheSettingsShowTheHostsAndASaveKeepsTheStoredPorts) {
    show("ALICE", 13);
    // The stored quotes:7000:x is shown as quotes, cut at the first colon.
    EXPECT_EQ(boxes(), (QStringList{"ALICE", "127.0.0.1", "quotes", "5000", "0", "1"}));
    EXPECT_TRUE(ruxa().txtRUXA_BrokerID->isReadOnly());
    EXPECT_EQ(tag("fraRUXA"), "0");

    retype(ruxa().txtRUXA_MaxShares, "6000");
    EXPECT_EQ(tag("fraRUXA"), "1");
    EXPECT_TRUE(editor().cmdUpdate->isEnabled());
    update();
    // Both hosts were shown without their ports, yet the save of another box brings back the ports
    // and even the ":x".
    EXPECT_EQ(storedRow("ALICE"), "127.0.0.1:11150|quotes:7000:x|6000|0|1|3");
    EXPECT_EQ(tag("fraRUXA"), "0");

    // A typed host is sent as typed; blanks around values are not sent.
    retype(ruxa().txtRUXA_Executor, " 127.0.0.9 ");
    update();
    // The new Executor replaces host and port together, while the untouched quote server keeps its
    // full text.
    EXPECT_EQ(storedRow("ALICE"), "127.0.0.9|quotes:7000:x|6000|0|1|3");
    EXPECT_TRUE(audits(8).isEmpty() && audits(10).isEmpty());
}

TEST_F(RuxaTest, TheSixChecksStopAtTheFirstBlankBoxWithItsText) {
    show("BOB", 13);
    EXPECT_EQ(boxes(), (QStringList{"BOB", "", "", "", "", ""}));
    tick(ruxa().chkRUXA_UserRights);
    EXPECT_EQ(tag("fraRUXA"), "1");

    // The boxes stand in the order of the checks. All five start empty, so each pass fails at its
    // own box and then fills it, which lets the next pass reach the next check.
    const QList<std::pair<QLineEdit*, QString>> steps = {
        {ruxa().txtRUXA_Executor, "Invalid Executor."},
        {ruxa().txtRUXA_QuoteServer, "Invalid Quote Server."},
        {ruxa().txtRUXA_MaxShares, "Invalid Max Shares."},
        {ruxa().txtRUXA_ExemptShortSale, "Invalid Exempt Short Sale"},
        {ruxa().txtRUXA_BpOverride, "Invalid BP Override."},
    };
    for (const auto& [box, message] : steps) {
        retype(box, "   "); // blanks only count as empty
        updateThen({message});
        EXPECT_EQ(dialogs.boxes().back().title, "QuellborneAdmin");
        EXPECT_EQ(tag("fraRUXA"), "1");
        // The value stays for the rest of the test. 1 is also one of the two values that Exempt
        // Short Sale takes.
        retype(box, box == ruxa().txtRUXA_MaxShares ? "100" : "1");
    }
    EXPECT_EQ(count("select count(*) from tblRUXAUserConfig where BrokerId = 'BOB'"), 0);

    // The box is read-only for typing, but setText still changes it, so this check can be reached
    // too.
    ruxa().txtRUXA_BrokerID->setText(" ");
    updateThen({"Invalid Broker ID."});

    ruxa().txtRUXA_BrokerID->setText("BOB");
    update();
    EXPECT_EQ(storedRow("BOB"), "1|1|100|1|1"); // user rights not sent: stay null
}

TEST_F(RuxaTest, AFailedSaveShowsBothMessages) {
    show("ALICE", 13);
    // The constraint refuses 6000 alone. The stored rows must meet it already, or adding it would
    // fail.
    db().exec(
        "alter table tblRUXAUserConfig add constraint test_refused check (MaxShares <> '6000')");
    retype(ruxa().txtRUXA_MaxShares, "6000");
    updateThen({"", "Error saving RUXA data"});
    // Only the fixed parts of the text are compared, since the rest comes from the error itself.
    EXPECT_TRUE(dialogs.boxes()[1].text.startsWith("SaveRUXAUserConfig:\r\nError : "));
    EXPECT_TRUE(dialogs.boxes()[1].text.contains("\r\nDescr : "));
    EXPECT_EQ(storedRow("ALICE"), "127.0.0.1:11150|quotes:7000:x|5000|0|1|3");
    EXPECT_EQ(tag("fraRUXA"), "1");
}

TEST_F(RuxaTest, NumbersAndFlagsAreRefusedAsTypedOrPastedAndEachBoxHoldsItsWidth) {
    show("ALICE", 13);
    EXPECT_EQ(storedRow("ALICE"), "127.0.0.1:11150|quotes:7000:x|5000|0|1|3");
    fraRUXA& r = ruxa();
    const QString shares = "Max Shares takes a whole number.";
    const QString exempt = "Exempt Short Sale takes 0 or 1.";
    // 12 is the value that the refused input below has to leave in place.
    retype(r.txtRUXA_MaxShares, "12");
    // Two refused keys give two boxes, so the same text is queued twice.
    dialogs.expect(shares).expect(shares);
    QTest::keyClicks(r.txtRUXA_MaxShares, "ab");
    qbtest::WaitForOperations();
    r.txtRUXA_MaxShares->selectAll();
    QApplication::clipboard()->setText("12ab");
    dialogs.expect(shares);
    QTest::keyClick(r.txtRUXA_MaxShares, Qt::Key_V, Qt::ControlModifier);
    qbtest::WaitForOperations();
    QApplication::clipboard()->setText("12345678901");
    // The pasted text would replace the selected 12, so the count is 11 and not 2 + 11 = 13.
    dialogs.expect("Max. Shares can hold at most 10 characters; with the pasted text it would "
                   "hold 11.");
    QTest::keyClick(r.txtRUXA_MaxShares, Qt::Key_V, Qt::ControlModifier);
    qbtest::WaitForOperations();
    EXPECT_EQ(r.txtRUXA_MaxShares->text(), "12");
    for (const auto& box : dialogs.boxes())
        EXPECT_EQ(box.icon(), vbExclamation) << box.text.toStdString();

    // 7 is a digit but neither 0 nor 1, so it is refused and the selected 0 stays.
    r.txtRUXA_ExemptShortSale->selectAll();
    dialogs.expect(exempt);
    QTest::keyClick(r.txtRUXA_ExemptShortSale, Qt::Key_7);
    qbtest::WaitForOperations();
    EXPECT_EQ(r.txtRUXA_ExemptShortSale->text(), "0");
    retype(r.txtRUXA_ExemptShortSale, "1");
    // 30 characters come out as 25 and, unlike the paste that was too long, without a box.
    retype(r.txtRUXA_Executor, QString(30, 'e'));
    EXPECT_EQ(r.txtRUXA_Executor->text(), QString(25, 'e'));
    update();
    EXPECT_EQ(storedRow("ALICE"), QString(25, 'e') + "|quotes:7000:x|12|1|1|3");
}

TEST_F(RuxaTest, TheDialogFromTheEditorSavesTheLoadedTrader) {
    EXPECT_TRUE(editor().cmdNewRUXAUser->isVisibleTo(&editor()));
    EXPECT_EQ(editor().cmdNewRUXAUser->text(), "RUXA Confi&gurations");
    // No trader is loaded yet, so the button answers with a box instead of the dialog.
    dialogs.expect("Invalid User ID!");
    QTest::mouseClick(editor().cmdNewRUXAUser, Qt::LeftButton);
    qbtest::WaitForOperations();

    loadTrader("ALICE");
    // These are filled while the dialog is open and checked after it has closed. The script holds
    // them by reference, so they must outlive the click.
    QString title;
    QStringList shown;
    bool stayedOpen = false;
    ModalScript script;
    script.then("frmCreateRUXAUser", [&](QWidget& w) {
        auto& dialog = static_cast<frmCreateRUXAUser&>(w);
        qbtest::WaitForOperations(); // its load
        title = dialog.windowTitle();
        shown = {dialog.txtCreateRUXAUser_BrokerID->text(),
                 dialog.txtCreateRUXAUser_Executor->text(),
                 dialog.txtCreateRUXAUser_QuoteServer->text()};
        EXPECT_TRUE(dialog.txtCreateRUXAUser_BrokerID->isReadOnly());
        EXPECT_FALSE(dialog.chkUserRights->isEnabled());
        // A failed check keeps the dialog open.
        dialog.txtCreateRUXAUser_BpOverride->clear();
        dialogs.expect("Invalid BP Override.");
        QTest::mouseClick(dialog.btnCreateRUXAUser_Save, Qt::LeftButton);
        qbtest::WaitForOperations();
        stayedOpen = dialog.isVisible();
        dialog.txtCreateRUXAUser_BpOverride->setText("0");
        dialog.txtCreateRUXAUser_QuoteServer->setText("quotes2");
        dialogs.expect("User Is Updated Successfully.");
        QTest::mouseClick(dialog.btnCreateRUXAUser_Save, Qt::LeftButton);
        qbtest::WaitForOperations();
    });
    QTest::mouseClick(editor().cmdNewRUXAUser, Qt::LeftButton);
    qbtest::WaitForOperations();
    EXPECT_EQ(title, "RUXA Configuration: ALICE");
    EXPECT_EQ(shown, (QStringList{"ALICE", "127.0.0.1", "quotes"}));
    EXPECT_TRUE(stayedOpen);
    // The edited quote server has lost its port and the ":x", while the untouched Executor keeps
    // its own.
    EXPECT_EQ(storedRow("ALICE"), "127.0.0.1:11150|quotes2|5000|0|0|3");
    EXPECT_EQ(dialogs.boxes().back().title, "QuellborneAdmin");
}

TEST_F(RuxaTest, TheDialogClosesAfterAFailedSave) {
    loadTrader("ALICE");
    // ALICE's row holds 0 here, so the constraint can be added and is broken only by the save.
    db().exec(
        "alter table tblRUXAUserConfig add constraint test_refused check (ExempShorts <> '1')");
    ModalScript script;
    script.then("frmCreateRUXAUser", [&](QWidget& w) {
        auto& dialog = static_cast<frmCreateRUXAUser&>(w);
        qbtest::WaitForOperations(); // its load
        dialog.txtCreateRUXAUser_ExemptShortSale->setText("1");
        // The box is answered without matching its text; its start is checked once the dialog is
        // gone.
        dialogs.answer(vbOK);
        QTest::mouseClick(dialog.btnCreateRUXAUser_Save, Qt::LeftButton);
        qbtest::WaitForOperations();
        qbtest::WaitForOperations();
    });
    // The script never presses a cancel button, so this click can return only because the dialog
    // closes itself after the failure.
    QTest::mouseClick(editor().cmdNewRUXAUser, Qt::LeftButton);
    qbtest::WaitForOperations();
    // The dialog shows the database error alone, without the section's second message. Asserted,
    // because the next line reads box 0.
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_TRUE(dialogs.boxes()[0].text.startsWith("SaveRUXAUserConfig:"));
    EXPECT_EQ(storedRow("ALICE"), "127.0.0.1:11150|quotes:7000:x|5000|0|1|3");
}

// The Account section's load and the keys and clicks that mark it.
#include "AccountFixture.h"

#include "qb/AccountRules.h"
#include "qb/Marks.h"
#include "qbtest/Operations.h"
#include "qbtest/TestSession.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>

using namespace qb;

namespace {

QList<bool> checks(fraAccount& a) {
    return {a.chkPlatformQB->isChecked(), a.chkPlatformW->isChecked(), a.chkPlatformM->isChecked(),
            a.chkPlatformAll->isChecked()};
}
QList<bool> enabled(fraAccount& a) {
    return {a.chkPlatformQB->isEnabled(), a.chkPlatformW->isEnabled(), a.chkPlatformM->isEnabled()};
}

} // namespace

TEST_F(AccountTest, LoadShowsTheAccountRecord) {
    db().exec("update tblUser set BeginningBalance = 1234567.6 where TraderID = 'ALICE'");
    showAccount("ALICE");
    fraAccount& a = account();
    EXPECT_TRUE(a.isVisible());
    EXPECT_EQ(a.txtName->text(), "Alice Smith");
    EXPECT_EQ(a.txtBuyingPower->text(), "1,234,568");
    EXPECT_EQ(a.txtShares->text(), "1,000");
    EXPECT_EQ(a.txtEquity->text(), "262,500");
    EXPECT_EQ(a.txtRequir->text(), "0"); // Null
    EXPECT_EQ(a.txtOptLevelApproval->text(), "3");
    EXPECT_EQ(a.txtQBTOptLevel->text(), "2");
    EXPECT_EQ(a.txtPrimaryEmail->text(), "alice@example.com");
    EXPECT_EQ(a.txtNyseVan->text(), "VAN1");
    EXPECT_EQ(a.txtRule80->text(), "A");
    EXPECT_EQ(a.txtUserType->currentText(), "mgn");
    EXPECT_EQ(a.msLoadedAccountType, "mgn");
    EXPECT_EQ(a.cmbOffice->currentText(), "New York");
    EXPECT_EQ(a.txtFirm->currentText(), "QBTR");
    EXPECT_EQ(a.txtTraderNotes->toPlainText(), "call  me later");
    EXPECT_EQ(a.txtBPMultiple->text(), "2.5");
    EXPECT_EQ(a.txtBPDelta->text(), "25,000");
    EXPECT_EQ(a.txtFloatBP->text(), "2");
    EXPECT_EQ(a.txtMaxFloatBP->text(), "4");
    EXPECT_EQ(a.lblLastLogin->text(), "3/1/26 2:05:09 PM");
    EXPECT_EQ(checks(a), (QList<bool>{true, true, true, true}));
    EXPECT_EQ(enabled(a), (QList<bool>{false, false, false}));
    EXPECT_EQ(a.GetAllowedPlatformList(), "QB|W|M");
    // The firm's colour fills the frame; the load marks nothing.
    EXPECT_EQ(a.palette().color(QPalette::Window), QColor(0, 0, 255));
    EXPECT_EQ(tag("fraAccount"), "0");
    EXPECT_FALSE(editor().cmdUpdate->isEnabled());
}

TEST_F(AccountTest, PlatformTextsAndTraderAfterTrader) {
    db().exec(
        "insert into tblAllowedPlatform (TraderID, AllowedPlatform) values ('ALI', 'QB|X|qb'), "
        "('CAROL', '|W')");
    showAccount("ALICE");
    fraAccount& a = account();
    loadTrader("ALI");
    EXPECT_EQ(checks(a), (QList<bool>{true, false, false, false}));
    EXPECT_EQ(enabled(a), (QList<bool>{true, true, true}));
    loadTrader("CAROL");
    EXPECT_EQ(checks(a), (QList<bool>{false, true, false, false}));
    EXPECT_EQ(a.GetAllowedPlatformList(), "|W");
    // CAROL: no firm, no formula row, no notes, no login, no balances.
    EXPECT_EQ(a.txtFirm->currentIndex(), -1);
    EXPECT_EQ(a.txtTraderNotes->toPlainText(), "");
    EXPECT_EQ(a.txtEquity->text(), "0");
    EXPECT_EQ(a.lblLastLogin->text(), "");
    EXPECT_EQ(a.txtBPDelta->text(), "");
    EXPECT_FALSE(a.chkSubAccount->isChecked());
    EXPECT_EQ(a.txtUserType->currentText(), ""); // Null after "mgn"
    EXPECT_EQ(a.msLoadedAccountType, "");
    db().exec("delete from tblAllowedPlatform where TraderID = 'ALI'");
    loadTrader("ALI");
    EXPECT_EQ(checks(a), (QList<bool>{false, false, false, false}));
    loadTrader("ALICE");
    EXPECT_EQ(enabled(a), (QList<bool>{false, false, false}));
}

TEST_F(AccountTest, AllBoxChecksAndFreesTheOthers) {
    db().exec("delete from tblAllowedPlatform");
    showAccount("ALICE");
    fraAccount& a = account();
    QTest::mouseClick(a.chkPlatformW, Qt::LeftButton);
    qbtest::WaitForOperations();
    EXPECT_EQ(tag("chkPlatformW"), "1");
    EXPECT_EQ(tag("fraAccount"), "1");
    EXPECT_TRUE(editor().cmdUpdate->isEnabled());
    QTest::mouseClick(a.chkPlatformAll, Qt::LeftButton);
    qbtest::WaitForOperations();
    EXPECT_EQ(checks(a), (QList<bool>{true, true, true, true}));
    EXPECT_EQ(enabled(a), (QList<bool>{false, false, false}));
    QTest::mouseClick(a.chkPlatformAll, Qt::LeftButton);
    qbtest::WaitForOperations();
    EXPECT_EQ(checks(a), (QList<bool>{true, true, true, false}));
    EXPECT_EQ(enabled(a), (QList<bool>{true, true, true}));
    EXPECT_EQ(a.GetAllowedPlatformList(), "QB|W|M");
}

TEST_F(AccountTest, KeysOfTheBoxes) {
    showAccount("ALICE");
    fraAccount& a = account();

    // A refused key in Buying Power beeps, changes nothing, and still marks.
    QTest::keyClicks(a.txtBuyingPower, "x");
    qbtest::WaitForOperations();
    EXPECT_EQ(a.txtBuyingPower->text(), "250,000");
    EXPECT_EQ(dialogs.beeps(), 1);
    EXPECT_EQ(tag("txtBuyingPower"), "1");
    EXPECT_TRUE(editor().cmdUpdate->isEnabled());

    loadTrader("ALICE");
    QTest::keyClicks(a.txtBPMultiple, "a");
    qbtest::WaitForOperations();
    EXPECT_EQ(dialogs.beeps(), 2);
    EXPECT_EQ(tag("txtBPMultiple"), "0");
    EXPECT_EQ(tag("fraAccount"), "0");
    QTest::keyClicks(a.txtBPDelta, "-1..2");
    qbtest::WaitForOperations();
    EXPECT_EQ(a.txtBPDelta->text(), "25,000-1..2");
    a.txtFloatBP->clear();
    QTest::keyClicks(a.txtFloatBP, "0.5-");
    qbtest::WaitForOperations();
    EXPECT_EQ(a.txtFloatBP->text(), "0.5");
    EXPECT_EQ(dialogs.beeps(), 3);

    // Alt with a letter is an access key, no character: no beep, no mark.
    loadTrader("ALICE");
    QTest::keyClick(a.txtShares, Qt::Key_Q, Qt::AltModifier);
    qbtest::WaitForOperations();
    EXPECT_EQ(dialogs.beeps(), 3);
    EXPECT_EQ(tag("txtShares"), "0");
    EXPECT_EQ(a.txtShares->text(), "1,000");

    // A letter in Capacity shows its capital.
    a.txtRule80->clear();
    QTest::keyClicks(a.txtRule80, "p");
    qbtest::WaitForOperations();
    EXPECT_EQ(a.txtRule80->text(), "P");

    // A paste holding a character the box refuses is refused whole, with a beep.
    QGuiApplication::clipboard()->setText("12x");
    QTest::keyClick(a.txtShares, Qt::Key_V, Qt::ControlModifier);
    qbtest::WaitForOperations();
    EXPECT_EQ(dialogs.beeps(), 4);
    EXPECT_EQ(a.txtShares->text(), "1,000");
    loadTrader("ALICE");
    QTest::keyClick(a.txtName, Qt::Key_C, Qt::ControlModifier);
    qbtest::WaitForOperations();
    EXPECT_EQ(a.txtName->text(), "Alice Smith");
    EXPECT_EQ(tag("txtName"), "1");
    EXPECT_EQ(tag("fraAccount"), "1");

    // Backspace deletes and marks; Delete and the arrows mark nothing.
    loadTrader("ALICE");
    a.txtMaxContracts->setFocus();
    a.txtMaxContracts->end(false);
    QTest::keyClick(a.txtMaxContracts, Qt::Key_Left);
    qbtest::WaitForOperations();
    QTest::keyClick(a.txtMaxContracts, Qt::Key_Delete);
    qbtest::WaitForOperations();
    EXPECT_EQ(a.txtMaxContracts->text(), "1");
    EXPECT_EQ(tag("txtMaxContracts"), "0");
    QTest::keyClick(a.txtMaxContracts, Qt::Key_Backspace);
    qbtest::WaitForOperations();
    EXPECT_EQ(a.txtMaxContracts->text(), "");
    EXPECT_EQ(tag("txtMaxContracts"), "1");

    // The box limits: 50 characters of name, 255 of notes.
    a.txtName->clear();
    QTest::keyClicks(a.txtName, QString(51, 'n'));
    qbtest::WaitForOperations();
    EXPECT_EQ(a.txtName->text().size(), 50);
    a.txtTraderNotes->clear();
    QTest::keyClicks(a.txtTraderNotes, QString(260, 'w'));
    qbtest::WaitForOperations();
    EXPECT_EQ(a.txtTraderNotes->toPlainText().size(), 255);
    EXPECT_EQ(tag("txtTraderNotes"), "1");
    // A line break takes two of the 255 characters.
    a.txtTraderNotes->setPlainText(QString(254, 'w'));
    a.txtTraderNotes->moveCursor(QTextCursor::End);
    QTest::keyClick(a.txtTraderNotes, Qt::Key_Return);
    qbtest::WaitForOperations();
    EXPECT_EQ(a.txtTraderNotes->toPlainText(), QString(254, 'w'));
}

TEST_F(AccountTest, EditingAndClipboardKeysWorkInTheNumberBoxes) {
    showAccount("ALICE");
    fraAccount& a = account();
    QClipboard* clipboard = QGuiApplication::clipboard();

    // The buying power as shown, cut and pasted back: its grouping drops.
    EXPECT_EQ(a.txtBuyingPower->text(), "250,000");
    QTest::mouseClick(a.txtBuyingPower, Qt::LeftButton);
    QTest::keyClick(a.txtBuyingPower, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(a.txtBuyingPower, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(a.txtBuyingPower->text(), "");
    EXPECT_EQ(clipboard->text(), "250,000");
    QTest::keyClick(a.txtBuyingPower, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(a.txtBuyingPower->text(), "250000");
    EXPECT_EQ(tag("txtBuyingPower"), "1");
    // An amount of the Overview, currency sign and all; a grouping of no
    // number still beeps.
    clipboard->setText("$1,500");
    a.txtMaxFloatBP->clear();
    QTest::keyClick(a.txtMaxFloatBP, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(a.txtMaxFloatBP->text(), "1500");
    EXPECT_EQ(dialogs.beeps(), 0);
    clipboard->setText("1,50");
    a.txtMaxFloatBP->clear();
    QTest::keyClick(a.txtMaxFloatBP, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(a.txtMaxFloatBP->text(), "");
    EXPECT_EQ(dialogs.beeps(), 1);

    // A new buying power typed over the whole old one.
    QTest::mouseClick(a.txtBuyingPower, Qt::LeftButton);
    QTest::keyClick(a.txtBuyingPower, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(a.txtBuyingPower, "300000");
    EXPECT_EQ(a.txtBuyingPower->text(), "300000");
    EXPECT_EQ(dialogs.beeps(), 1);

    // Copied from one box, pasted over another, undone.
    QTest::keyClick(a.txtBuyingPower, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(a.txtBuyingPower, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), "300000");
    QTest::mouseClick(a.txtShares, Qt::LeftButton);
    QTest::keyClick(a.txtShares, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(a.txtShares, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(a.txtShares->text(), "300000");
    EXPECT_EQ(tag("txtShares"), "1");
    QTest::keyClick(a.txtShares, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(a.txtShares->text(), "1,000");

    // Cut marks the box it changes, also where only accepted keys mark.
    loadTrader("ALICE");
    a.txtBPMultiple->setText("1.5");
    QTest::keyClick(a.txtBPMultiple, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(a.txtBPMultiple, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(a.txtBPMultiple->text(), "");
    EXPECT_EQ(clipboard->text(), "1.5");
    EXPECT_EQ(tag("txtBPMultiple"), "1");

    // A paste meets the box's rule as typed characters do: Static BP takes
    // "-" and ".", Max Float BP does not; Capacity puts it in capitals.
    clipboard->setText("-12.5");
    a.txtBPDelta->clear();
    QTest::keyClick(a.txtBPDelta, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(a.txtBPDelta->text(), "-12.5");
    a.txtMaxFloatBP->clear();
    QTest::keyClick(a.txtMaxFloatBP, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(a.txtMaxFloatBP->text(), "");
    EXPECT_EQ(dialogs.beeps(), 2);
    clipboard->setText("p1");
    a.txtRule80->clear();
    QTest::keyClick(a.txtRule80, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(a.txtRule80->text(), "P1");
}

TEST_F(AccountTest, FirmAndComboClicks) {
    showAccount("ALICE");
    fraAccount& a = account();
    a.txtFirm->setFocus();
    QTest::keyClick(a.txtFirm, Qt::Key_Down); // QBTR -> VOZR
    EXPECT_EQ(a.txtFirm->currentText(), "VOZR");
    qbtest::WaitForOperations();
    EXPECT_EQ(a.palette().color(QPalette::Window), QColor(0, 128, 0));
    EXPECT_EQ(tag("txtFirm"), "1");
    EXPECT_EQ(tag("fraAccount"), "1");

    loadTrader("CAROL"); // no firm: the design colour
    const QColor design = QGroupBox().palette().color(QPalette::Window);
    EXPECT_EQ(editor().colorAccountFrame, design);
    EXPECT_EQ(a.palette().color(QPalette::Window), design);
    EXPECT_EQ(tag("txtFirm"), "0");

    EXPECT_EQ(a.cmbOffice->currentText(), "Chicago");
    a.cmbOffice->setFocus();
    QTest::keyClick(a.cmbOffice, Qt::Key_Down);
    qbtest::WaitForOperations();
    EXPECT_EQ(a.cmbOffice->currentText(), "New York");
    EXPECT_EQ(tag("cmbOffice"), "1");
}

TEST_F(AccountTest, InvAccountsHaveNoFormula) {
    showAccount("BOB"); // sub-category "inv"
    fraAccount& a = account();
    EXPECT_EQ(a.txtBPDelta->text(), "");
    EXPECT_FALSE(a.txtBPDelta->isEnabled());
    EXPECT_FALSE(a.txtBPMultiple->isEnabled());

    // The notes travel with the formula, so they cannot be saved either.
    QTest::keyClicks(a.txtTraderNotes, "x");
    qbtest::WaitForOperations();
    save({"You cannot set buying power for accounts with subcategory type 'inv'"});
    EXPECT_EQ(scalar("select count(*) from tblAllTraders where TraderID = 'BOB'"), "0");
    EXPECT_EQ(a.txtTraderNotes->toPlainText(), ""); // shown again as stored

    loadTrader("ALICE");
    EXPECT_TRUE(a.txtBPDelta->isEnabled());
    EXPECT_EQ(a.txtBPDelta->text(), "25,000");
}

// Escape from any field of the section, unedited, closes the editor as Close
// does: it marks nothing, so nothing is asked or saved. Buying Power and the
// other number boxes let it by as the text boxes do.
TEST_F(AccountTest, EscapeFromAnUneditedFieldClosesWithoutAsking) {
    showAccount("ALICE");
    fraAccount& a = account();
    frmUserMgmt& e = editor();
    QList<QWidget*> fields{a.cmbOffice, a.txtFirm, a.txtUserType};
    for (const QString& name : account::KeyRuleBoxes())
        if (auto* box = a.findChild<QWidget*>(name); box && box->isEnabled())
            fields.append(box);
    ASSERT_GE(fields.size(), 15);
    for (QWidget* field : std::as_const(fields)) {
        SCOPED_TRACE(field->objectName().toStdString());
        e.show();
        e.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&e));
        field->setFocus(Qt::ShortcutFocusReason);
        QTest::keyClick(field, Qt::Key_Escape);
        qbtest::WaitForOperations();
        EXPECT_FALSE(e.isVisible()); // a box would have failed the test
        EXPECT_EQ(tag(field->objectName()), "0");
        EXPECT_EQ(tag("fraAccount"), "0");
        EXPECT_FALSE(e.cmdUpdate->isEnabled());
    }
    EXPECT_EQ(dialogs.beeps(), 0);
    // Enter in a box is no edit either.
    e.show();
    a.txtName->setFocus();
    QTest::keyClick(a.txtName, Qt::Key_Return);
    QTest::keyClick(a.txtBuyingPower, Qt::Key_Return);
    EXPECT_EQ(tag("fraAccount"), "0");
    EXPECT_EQ(dialogs.beeps(), 0);

    // An edited field still asks.
    QTest::keyClicks(a.txtName, "x");
    dialogs.expect("Save changes?", vbCancel);
    QTest::keyClick(a.txtName, Qt::Key_Escape);
    EXPECT_TRUE(e.isVisible());
}

// The own password change, offered and forced, through real keys and clicks.
#include "LoginFixture.h"
#include "qbtest/TestSession.h"

#include "qb/Forms.h"
#include "qb/LoginRules.h"
#include "qb/frmChangePassword.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using qbtest::TestSession;

using namespace qb;

namespace {

const QString kOld = QStringLiteral("Good#pw1");
const QString kNew = QStringLiteral("Fresh#pw2");

// Starts as if ADM1 had just passed the login window: his name and acting token are in the
// session, and his password is kOld.
class ChangePasswordTest : public LoginTest {
protected:
    void SetUp() override {
        LoginTest::SetUp();
        addAdmin("ADM1", kOld, {"Trader Accounts"});
        TestSession().sAdminUser = QStringLiteral("ADM1");
        // As his login left him: allowed his own change.
        TestSession().SetActingToken(db().actingToken("ADM1", 1));
    }

    // bLoginAccepted is what tells the two uses apart: true for an offered change, where the old
    // password still admits him, false for a forced one.
    frmChangePassword& open(bool offered) {
        TestSession().bLoginAccepted = offered;
        frmChangePassword& window = forms::Load<frmChangePassword>(TestSession());
        window.show();
        dialog = &window;
        return window;
    }

    // Needs an open dialog. The flush waits for the change that OK starts and deletes a closed
    // dialog, so `dialog` may be null on return.
    void enter(const QString& password, const QString& confirm) {
        dialog->txtPassword->clear();
        dialog->txtConfirm->clear();
        QTest::keyClicks(dialog->txtPassword, password);
        QTest::keyClicks(dialog->txtConfirm, confirm);
        QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
        flushDeletes();
    }

    // Asks the database directly, past the dialog: 0 means the password is right, -1 that it is
    // wrong.
    int check(const QString& password) {
        return db()
            .ownerColumn("select ua_check_admin_password('ADM1', ?)", {password})
            .value(0)
            .toInt();
    }

    QPointer<frmChangePassword> dialog;
};

TEST_F(ChangePasswordTest, Layout) {
    frmChangePassword& window = open(false);
    EXPECT_EQ(window.windowTitle(), "Brisvane Professional Administrator");
    EXPECT_EQ(window.lblPasswordExpired->text(), "Password Expired!");
    EXPECT_EQ(window.lblChangePassword->text(), "Please create a new password:");
    EXPECT_EQ(QString(window.cmdOK->text()).remove('&'), "OK");
    EXPECT_EQ(QString(window.cmdExit->text()).remove('&'), "Cancel");
    EXPECT_TRUE(window.cmdOK->isDefault());
    for (QLineEdit* box : {window.txtPassword, window.txtConfirm}) {
        EXPECT_EQ(box->maxLength(), 32);
        EXPECT_EQ(box->echoMode(), QLineEdit::Password);
    }
}

TEST_F(ChangePasswordTest, DifferingOrEmptyBoxesAreRefusedWithoutTheDatabase) {
    open(false);
    // With the procedure renamed, a call to it would fail and end the program, so `ends` staying 0
    // shows that the dialog refused by itself.
    db().exec(
        "alter function usp_UPDPasswordAdmin(varchar, varchar, smallint) rename to test_hidden");
    dialogs.expect(kForcedChangeText);
    enter(kNew, "Fresh#pw3");
    dialogs.expect(kForcedChangeText);
    // The same letters in another case still count as different.
    enter(kNew, kNew.toLower());
    dialogs.expect(kForcedChangeText);
    // Two empty boxes are equal, so this case needs a check of its own besides the comparison.
    enter("", "");
    for (const auto& box : dialogs.boxes())
        EXPECT_EQ(box.title, "Login");
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->focusWidget(), dialog->txtPassword);
    EXPECT_EQ(ends, 0); // no procedure ran, so no database failure either
}

TEST_F(ChangePasswordTest, DatabaseRefusalKeepsTheDialog) {
    open(false);
    // Each text breaks a different rule: "abc" is too short and has one character group,
    // "abcdefgh" is long enough but has one group, "Ab1!" has all four groups but four characters,
    // and kOld is the password already in use.
    for (const QString& refused :
         {QStringLiteral("abc"), QStringLiteral("abcdefgh"), QStringLiteral("Ab1!"), kOld}) {
        dialogs.expect(kForcedChangeText);
        enter(refused, refused);
        EXPECT_EQ(dialogs.boxes().back().title, "Password Change") << refused.toStdString();
    }
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->txtPassword->text(), kOld); // typed texts stay, selected for retyping
    EXPECT_EQ(dialog->txtPassword->selectedText(), kOld);
    EXPECT_FALSE(TestSession().bLoginAccepted);
    EXPECT_EQ(shownWindow("frmMain"), nullptr);
    EXPECT_EQ(check(kOld), 0);
}

TEST_F(ChangePasswordTest, ForcedChangeOpensTheMainWindowAfterSuccess) {
    // Sets the same password again, but as one given by an administrator, which has to be changed.
    db().exec("select ua_set_admin_password('ADM1', ?, 1)", {kOld});
    open(false);
    dialogs.expect("Password Successfully Changed.");
    enter(kNew, kNew);
    EXPECT_EQ(dialogs.boxes().back().title, "Password Change");
    EXPECT_TRUE(TestSession().bLoginAccepted);
    EXPECT_NE(shownWindow("frmMain"), nullptr);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(check(kNew), 0);
    EXPECT_EQ(check(kOld), -1);
    // Joins the stored values of all rows, so the new password in plain text would be found in
    // whichever row held it.
    EXPECT_FALSE(
        db().ownerColumn("select PassHash from UA_AdminPassword").join(' ').contains(kNew));
}

TEST_F(ChangePasswordTest, ForcedCancelAndCloseEndTheProgram) {
    QTest::mouseClick(open(false).cmdExit, Qt::LeftButton);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(shownWindow("frmMain"), nullptr);
    // The end hook merely counts, so the test goes on and removes the dialog itself before it
    // opens a second one. Deleting a null pointer does nothing.
    delete dialog.data();

    open(false).close();
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(shownWindow("frmMain"), nullptr);
}

TEST_F(ChangePasswordTest, OfferedCancelAndCloseOpenTheMainWindow) {
    QTest::mouseClick(open(true).cmdExit, Qt::LeftButton);
    flushDeletes();
    EXPECT_TRUE(dialog.isNull());
    ASSERT_NE(shownWindow("frmMain"), nullptr);
    // Removed so that the second half can't pass on the main window opened by the first.
    delete shownWindow("frmMain");

    open(true).close();
    flushDeletes();
    EXPECT_NE(shownWindow("frmMain"), nullptr);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(check(kOld), 0); // the old password stays valid
}

TEST_F(ChangePasswordTest, DatabaseFailureShowsTheErrorBoxAndEnds) {
    open(true);
    // Dropped after the dialog is open, so the failure comes from the change itself. Even an
    // offered change then ends the program instead of going on to the main window.
    db().exec("drop function usp_UPDPasswordAdmin(varchar, varchar, smallint)");
    // Answers the box without fixing its text in advance; the beginning of the text is checked
    // below.
    dialogs.answer();
    enter(kNew, kNew);
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_TRUE(dialogs.boxes()[0].text.startsWith("The following Error occurred:"));
    EXPECT_EQ(ends, 1);
}

} // namespace

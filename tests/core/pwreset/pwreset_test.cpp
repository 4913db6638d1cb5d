// The administrator's resets of another administrator's and a trader's
// password, against the real database procedures.
#include "CoreDbFixture.h"
#include "qbtest/Operations.h"
#include "qbtest/TestSession.h"

#include "qb/Forms.h"
#include "qb/LoginRules.h"
#include "qb/ModalWatch.h"
#include "qb/frmAdminUser.h"
#include "qb/frmChangeAdminPassword.h"
#include "qb/frmChangeTraderPassword.h"
#include "qbtest/SharedLists.h"
#include "qbtest/TestSession.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

using qbtest::TestSession;

using namespace qb;

namespace {

// Drives the two password reset dialogs through their widgets: keystrokes and clicks go in, and
// the message box, the dialog's state, the stored password and the audit table are checked
// afterwards. The fixture seeds ADMIN with one office, NYC01, and the two rights the resets ask
// for, so a test provokes a refusal by revoking a right or naming a trader of another office. The
// dialogs are kept instances reached through LoadKept, and they read the user from the opener's
// box, not from an argument. A reset test therefore fills that box, calls type, queues the
// expected message box and then calls clickOK.
class PasswordResetTest : public CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        // The session must name the test database before anything below connects through it;
        // TearDown clears it again.
        TestSession().sProductionDB = db().connectionString();
        // Counts the requests to end the program. The lambda holds this, so TearDown must replace
        // it before the fixture is destroyed.
        SetEndHook([this](int) { ++ends; });
        // Two offices, of which ADMIN is given only NYC01: ABC123 is within his reach and OTHER,
        // in CHI01, is not.
        db().exec("insert into tblOffices (AccountCode, Name) values ('NYC01', 'New York'), "
                  "('CHI01', 'Chicago')");
        db().exec("insert into tblAdministrator (adminUser) values ('ADMIN'), ('SUPER')");
        db().exec(
            "insert into tblOfficePrivilege (adminUser, AccountCode) values ('ADMIN', 'NYC01')");
        db().exec("insert into tblUser (TraderID, AccountCode) values ('ABC123', 'NYC01'), "
                  "('OTHER', 'CHI01')");
        // A known starting password for SUPER lets a test prove that a refused reset left it
        // alone.
        db().exec("select ua_set_admin_password('SUPER', 'Super#2026', 1, 0)");
        grant("frmUserMgmt", "txtPassword");
        grant("frmAdminUser", "cmdChangePassword");
        actAs("ADMIN");
        // Comes after the inserts and actAs, so that the traders are read from the seeded rows
        // with ADMIN acting.
        qbtest::LoadLists(TestSession(), {qbtest::List::Traders});

        // The openers' boxes: the administrators screen and a stand-in for
        // the account editor's trader box.
        adminScreen = std::make_unique<frmAdminUser>(qbtest::TestSession());
        editor = std::make_unique<QWidget>();
        // The dialog is never handed this widget. The object names of the window and its box are
        // all that tie it to the account editor, so both must stay as they are.
        editor->setObjectName("frmUserMgmt");
        editorUser = new QLineEdit(editor.get());
        editorUser->setObjectName("txtUser");
    }

    // The kept dialogs are not destroyed here, so they are hidden to keep an open one from
    // reaching the next test. The hook is emptied because it refers to this fixture, and the base
    // class goes last because the steps before it belong to its set-up.
    void TearDown() override {
        forms::LoadKept<frmChangeAdminPassword>(TestSession()).hide();
        forms::LoadKept<frmChangeTraderPassword>(TestSession()).hide();
        adminScreen.reset();
        editor.reset();
        SetEndHook({});
        TestSession().sProductionDB.clear();
        CoreDbTest::TearDown();
    }

    // The right goes to ADMIN whatever user is acting. A form and object pair that UA2_Object does
    // not hold inserts no row and raises no error, so a misspelt name shows up only as a missing
    // right.
    void grant(const QString& form, const QString& object) {
        db().exec(
            "insert into UA2_UserObject (UserID, ObjectID, Rights) "
            "select 'ADMIN', ObjectID, 'F' from UA2_Object where FormName = ? and ObjectName = ?",
            {form, object});
    }
    // Deletes the right for every user who holds it, not just for ADMIN.
    void revoke(const QString& form, const QString& object) {
        db().exec("delete from UA2_UserObject where ObjectID in "
                  "(select ObjectID from UA2_Object where FormName = ? and ObjectName = ?)",
                  {form, object});
    }

    // Opens an administrator on the administrators screen as typing his
    // login and Enter does.
    void openAdmin(const QString& login) {
        EXPECT_TRUE(qbtest::WaitForOperations()); // the screen's own load
        adminScreen->txtUser->clear();
        QTest::keyClicks(adminScreen->txtUser, login);
        QTest::keyClick(adminScreen->txtUser, Qt::Key_Return);
        // Return starts the load as an operation. Only when it has ended can a test rely on the
        // administrator being loaded, or on nothing being loaded.
        EXPECT_TRUE(qbtest::WaitForOperations());
    }

    // OK, and what it started to its end.
    static void clickOK(PasswordResetDialog& dialog) {
        // The click or the operation behind it may raise a message box, so dialogs.expect or
        // dialogs.answer has to be called before this.
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
        EXPECT_TRUE(qbtest::WaitForOperations());
    }

    // Shows the dialog directly, without the opener's button, which also reopens one that an
    // earlier refusal closed. Both boxes are emptied first because keyClicks adds to the text
    // already there.
    static void type(PasswordResetDialog& dialog, const QString& password, const QString& confirm) {
        dialog.show();
        dialog.txtPassword->clear();
        dialog.txtConfirm->clear();
        QTest::keyClicks(dialog.txtPassword, password);
        QTest::keyClicks(dialog.txtConfirm, confirm);
    }

    // No row and a null field both come back as an empty string, so a comparison with "0" fails
    // when the query finds nothing.
    QString scalar(const QString& sql, const QVariantList& values = {}) {
        ado::Recordset rs = cn().execute(sql, values);
        return rs.eof() || rs.field(0).isNull() ? QString() : rs.field(0).text();
    }
    int audits(int code) {
        return scalar("select count(*) from tblAudit where auditCode = ?", {code}).toInt();
    }

    std::unique_ptr<frmAdminUser> adminScreen;
    std::unique_ptr<QWidget> editor;
    // Owned by editor as its child widget, so it dangles once TearDown has reset editor.
    QLineEdit* editorUser = nullptr;
    int ends = 0;
};

} // namespace

// Positions count from 1, and 0 means nothing was found. With include true the search is for the
// first character that is in the table, with false for the first one that is not.
TEST(InstrTbl, FindsFirstCharacterInOrOutOfTable) {
    frmChangeTraderPassword dialog(TestSession());
    struct Case {
        int start;
        QString source;
        QString table;
        bool include;
        int expected;
    };
    // Case is ignored: in "aab" with table "A" and include false both letters a count as in the
    // table, which leaves b at 3. The start position is respected but does not shift the result:
    // "%a%" searched from 2 passes over the first "%" and gives 3. A start of 9 in "abc" lies past
    // the end and gives 0.
    const Case cases[] = {
        {1, "abc@d", "|@%", true, 4}, {5, "abc@d", "|@%", true, 0}, {1, "abc", "|@%", true, 0},
        {1, "xYz", "Y", true, 2},     {1, "xyz", "Y", true, 2},     {1, "aab", "A", false, 3},
        {2, "%a%", "%", true, 3},     {1, "", "%", true, 0},        {9, "abc", "a", false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dialog.InstrTbl(c.start, c.source, c.table, c.include), c.expected)
            << c.source.toStdString();
}

TEST_F(PasswordResetTest, TraderPasswordWithReservedCharacterRefusedBeforeBoxesCompared) {
    frmChangeTraderPassword& dialog = forms::LoadKept<frmChangeTraderPassword>(TestSession());
    editorUser->setText("ABC123");
    // All rounds use the same open dialog, since this refusal neither closes it nor empties the
    // boxes.
    for (const QString reserved : {"|", "@", "%"}) {
        // The confirmation differs too: the reserved character is named first.
        type(dialog, "Abc" + reserved + "1234", "different");
        dialogs.expect(TraderPasswordRulesText());
        clickOK(dialog);
        EXPECT_EQ(dialogs.boxes().back().title, "Change Trader Password");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.txtPassword->text(), "Abc" + reserved + "1234");
    }
    // One count after the loop covers the three refusals together.
    EXPECT_EQ(db().ownerColumn("select count(*) from tblTraderPassword"), QStringList{"0"});
    EXPECT_EQ(audits(AuditTraderChange), 0);
}

TEST_F(PasswordResetTest, TraderRefusalsUseTheirRulesTexts) {
    frmChangeTraderPassword& dialog = forms::LoadKept<frmChangeTraderPassword>(TestSession());
    editorUser->setText("ABC123");
    // The test rests on this difference: the text in the box tells whether the dialog's own check
    // or the database refused the password.
    EXPECT_NE(TraderPasswordRulesText(), kPasswordRulesText);
    EXPECT_TRUE(TraderPasswordRulesText().contains("(such as !,$,#)"));

    type(dialog, "Abc#1234", "Abc#1235");
    dialogs.expect(TraderPasswordRulesText());
    clickOK(dialog);

    // Two empty boxes agree with each other, so comparing them is not enough to refuse this.
    type(dialog, "", "");
    dialogs.expect(TraderPasswordRulesText());
    clickOK(dialog);

    // Refused by the database's rules: the text that names "%".
    type(dialog, "abcdefgh", "abcdefgh");
    dialogs.expect(kPasswordRulesText);
    clickOK(dialog);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(db().ownerColumn("select count(*) from tblTraderPassword"), QStringList{"0"});
    // A refusal by the procedure is an ordinary answer and must not end the program as a database
    // error does.
    EXPECT_EQ(ends, 0);
}

TEST_F(PasswordResetTest, TraderResetStoresHashAuditsAndClears) {
    frmChangeTraderPassword& dialog = forms::LoadKept<frmChangeTraderPassword>(TestSession());
    editorUser->setText("abc123"); // the id as typed is passed on and audited
    type(dialog, "Trade#2026", "Trade#2026");
    dialogs.expect("Password Successfully Changed.");
    clickOK(dialog);

    EXPECT_EQ(dialogs.boxes().back().title, "Change Trader Password");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.txtPassword->text().isEmpty());
    EXPECT_TRUE(dialog.txtConfirm->text().isEmpty());
    EXPECT_EQ(scalar("select auditDetails from tblAudit where auditCode = 10"), "Modified abc123");
    // The id was typed as "abc123" but the password is found under 'ABC123', so the trader is
    // matched without regard to case while the audit keeps the typed form.
    EXPECT_EQ(db().ownerColumn("select ua_trader_password_matches('ABC123', 'Trade#2026')"),
              QStringList{"True"});
    // The password contains no LIKE wildcard, so the pattern finds it literally wherever it might
    // stand in clear text.
    EXPECT_EQ(db().ownerColumn(
                      "select count(*) from tblTraderPassword where PassHash like '%Trade#2026%'")
                  .value(0),
              "0");
    EXPECT_EQ(scalar("select count(*) from tblAudit where auditDetails like '%Trade#2026%'"), "0");
}

TEST_F(PasswordResetTest, TraderResetChecksRightAndOfficeInItsHandler) {
    frmChangeTraderPassword& dialog = forms::LoadKept<frmChangeTraderPassword>(TestSession());
    editorUser->setText("OTHER"); // not one of ADMIN's offices
    type(dialog, "Trade#2026", "Trade#2026");
    dialogs.expect("Unknown or unpermissioned user");
    clickOK(dialog);
    // Unlike a password that breaks the rules, a refusal of the user closes the dialog and empties
    // it, as typing another password would not help.
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.txtPassword->text().isEmpty());

    revoke("frmUserMgmt", "txtPassword");
    // Back to a trader of ADMIN's own office, so that the missing right is the only reason left to
    // refuse.
    editorUser->setText("ABC123");
    type(dialog, "Trade#2026", "Trade#2026");
    dialogs.expect("Admin user, ADMIN, has no permission");
    clickOK(dialog);
    EXPECT_EQ(db().ownerColumn("select count(*) from tblTraderPassword"), QStringList{"0"});
    EXPECT_EQ(audits(AuditTraderChange), 0);
}

TEST_F(PasswordResetTest, AdminResetReadsAdministratorsScreenAndForcesNewPassword) {
    frmChangeAdminPassword& dialog = forms::LoadKept<frmChangeAdminPassword>(TestSession());
    openAdmin("super");
    // Loading replaces the typed "super" with the stored spelling, which is why the audit record
    // below reads "Modified SUPER".
    EXPECT_EQ(adminScreen->txtUser->text(), "SUPER");
    // "@" and "%" are the database's business for administrators.
    type(dialog, "New@pass%1", "New@pass%1");
    dialogs.expect("Password Successfully Changed.");
    clickOK(dialog);

    EXPECT_EQ(dialogs.boxes().back().title, "Change Admin Password");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.txtPassword->text().isEmpty());
    EXPECT_EQ(scalar("select auditDetails from tblAudit where auditCode = 6"), "Modified SUPER");
    // The next login of SUPER must choose a new password.
    EXPECT_EQ(scalar("select return_value from usp_GetPasswordAdmin('SUPER', 'New@pass%1')"), "-7");
    // The old password now gives -1, where it gives 0 as long as no reset has gone through.
    EXPECT_EQ(scalar("select return_value from usp_GetPasswordAdmin('SUPER', 'Super#2026')"), "-1");
}

TEST_F(PasswordResetTest, AdminRefusals) {
    frmChangeAdminPassword& dialog = forms::LoadKept<frmChangeAdminPassword>(TestSession());
    openAdmin("SUPER");
    // The two differ only in the case of the first letter, so the comparison must be
    // case-sensitive.
    type(dialog, "Abc#1234", "abc#1234");
    dialogs.expect(kPasswordRulesText);
    clickOK(dialog);
    EXPECT_EQ(dialog.txtPassword->text(), "Abc#1234");

    // These agree, so it is the length that gets them refused.
    type(dialog, "short", "short");
    dialogs.expect(kPasswordRulesText);
    clickOK(dialog);
    EXPECT_TRUE(dialog.isVisible());

    revoke("frmAdminUser", "cmdChangePassword");
    type(dialog, "Abc#1234", "Abc#1234");
    dialogs.expect("Admin user, ADMIN, has no permission");
    clickOK(dialog);
    // A result of 0 for the starting password shows that none of the three attempts replaced it.
    EXPECT_EQ(scalar("select return_value from usp_GetPasswordAdmin('SUPER', 'Super#2026')"), "0");
    EXPECT_EQ(audits(AuditAdminModify), 0);
}

// The reset acts only on the administrator the screen has loaded: a login
// typed without loading it, or one whose row is gone, is no selection.
TEST_F(PasswordResetTest, AdminResetNeedsTheLoadedAdministrator) {
    frmChangeAdminPassword& dialog = forms::LoadKept<frmChangeAdminPassword>(TestSession());
    // Types the passwords anew on each call, because this refusal closes the dialog and empties
    // both boxes.
    const auto expectNotSelected = [&] {
        type(dialog, "Abc#1234", "Abc#1234");
        dialogs.expect("Admin user not selected.");
        clickOK(dialog);
        EXPECT_EQ(dialogs.boxes().back().title, "Change Admin Password");
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_TRUE(dialog.txtPassword->text().isEmpty());
        EXPECT_TRUE(dialog.txtConfirm->text().isEmpty());
    };
    adminScreen->txtUser->setText("SUPER"); // typed, never loaded
    expectNotSelected();

    openAdmin("SUPER");
    // SUPER really was loaded here, but the box was edited afterwards: the earlier load must not
    // stand in for what the box now says.
    QTest::keyClicks(adminScreen->txtUser, "X"); // "SUPERX", not loaded
    expectNotSelected();

    openAdmin("NOBODY"); // no such administrator: nothing is loaded
    expectNotSelected();
    // Has to be checked before the next step, which deletes SUPER's row.
    EXPECT_EQ(scalar("select return_value from usp_GetPasswordAdmin('SUPER', 'Super#2026')"), "0");

    openAdmin("SUPER");
    // The screen still shows SUPER as loaded, so only a look into the database when OK is clicked
    // can notice that he is gone.
    db().exec("delete from tblAdministrator where adminUser = 'SUPER'");
    expectNotSelected();

    EXPECT_EQ(audits(AuditAdminModify), 0);
}

TEST_F(PasswordResetTest, CancelEmptiesBoxes) {
    frmChangeTraderPassword& dialog = forms::LoadKept<frmChangeTraderPassword>(TestSession());
    type(dialog, "Abc#1234", "Abc#1234");
    QTest::mouseClick(dialog.cmdExit, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.txtPassword->text().isEmpty());
    EXPECT_TRUE(dialog.txtConfirm->text().isEmpty());
}

TEST_F(PasswordResetTest, EnteringABoxSelectsItsText) {
    frmChangeAdminPassword& dialog = forms::LoadKept<frmChangeAdminPassword>(TestSession());
    type(dialog, "Abc#1234", "Abc#1235");
    // Focus events reach only an active window, so without this the clicks below would prove
    // nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // Each click moves the focus into the other box.
    dialog.txtPassword->setFocus();
    // The focus starts in txtPassword, so txtConfirm must come first for both clicks to change it.
    for (QLineEdit* box : {dialog.txtConfirm, dialog.txtPassword}) {
        // Removes any earlier selection, which would otherwise satisfy the check by itself.
        box->deselect();
        QTest::mouseClick(box, Qt::LeftButton);
        // Waits because the selection may be made only after the click's own events have been
        // handled.
        EXPECT_TRUE(QTest::qWaitFor([box] { return box->selectedText() == box->text(); }))
            << box->objectName().toStdString();
    }
}

TEST_F(PasswordResetTest, DatabaseFailureShowsErrorBoxAndEnds) {
    frmChangeTraderPassword& dialog = forms::LoadKept<frmChangeTraderPassword>(TestSession());
    editorUser->setText("ABC123");
    // With the function gone the call raises a database error instead of returning a refusal.
    db().exec("drop function usp_UPDPasswordTrader");
    type(dialog, "Trade#2026", "Trade#2026");
    // Answered without naming a text, because the rest of the message comes from the error; only
    // its start is checked.
    dialogs.answer(vbOK);
    clickOK(dialog);
    EXPECT_TRUE(dialogs.boxes().back().text.startsWith("The following Error occurred:"));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(audits(AuditTraderChange), 0);
}

TEST_F(PasswordResetTest, AdministratorsScreenOpensTheResetOnlyForAnAdministrator) {
    // A modal dialog holds up the click that opens it, so the watch must exist before the click
    // and is given cmdExit as the button that closes the dialog.
    const auto watch = [] {
        return std::make_unique<test::ModalWatch>(
            [] { return &forms::LoadKept<frmChangeAdminPassword>(TestSession()); },
            [](QWidget* w) { return static_cast<frmChangeAdminPassword*>(w)->cmdExit; });
    };
    auto first = watch();
    QTest::mouseClick(adminScreen->cmdChangePassword, Qt::LeftButton);
    EXPECT_FALSE(first->shown()); // no administrator in the box
    EXPECT_FALSE(forms::LoadKept<frmChangeAdminPassword>(TestSession()).isVisible());
    first.reset();

    // Setting the text is enough to open the dialog; that the administrator is also loaded is
    // asked only when OK is clicked.
    adminScreen->txtUser->setText("SUPER");
    auto second = watch();
    QTest::mouseClick(adminScreen->cmdChangePassword, Qt::LeftButton);
    EXPECT_TRUE(second->shownModal());
    EXPECT_FALSE(forms::LoadKept<frmChangeAdminPassword>(TestSession()).isVisible());
}

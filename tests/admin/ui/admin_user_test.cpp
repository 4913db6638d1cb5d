// The administrators window: its list and searches, the save with its
// refusals and its new administrators, delete, and its openers.
#include "AdminFixture.h"

#include "qb/Forms.h"
#include "qb/frmAudit.h"
#include "qbtest/TestSession.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace qb;

namespace {

using AdminUserTest = AdminTest;

// Works the administrators window as a user would and checks three things after each step: the
// widgets, the recorded message boxes and the rows in tblAdministrator, the office and privilege
// tables and tblAudit. A test queues its expected boxes in the order in which they will appear,
// triggers the action, and then reads titles, icons and buttons from dialogs.boxes(). window()
// creates the form at its first call, so settings or rows the form must find are put in place
// before that. selectedAdmin() gives an empty string when nothing is selected, and toldPassword()
// cuts the one-time password out of its box so that it can be checked against the stored hash.
QString selectedAdmin(const QTreeWidget* list) {
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text(0);
}

// The password the one-time password box told.
QString toldPassword(const QString& boxText) {
    const QString start = " is:\r\n\r\n";
    // Moves past the marker, so that from is the first character of the password.
    const qsizetype from = boxText.indexOf(start) + start.size();
    // The password ends at the next blank line; the length is that position less from.
    return boxText.mid(from, boxText.indexOf("\r\n\r\n", from) - from);
}

} // namespace

TEST_F(AdminUserTest, ListsTheAdministratorsOfTheChosenType) {
    frmAdminUser& w = window();
    EXPECT_EQ(texts(w.lstAdmins), (QStringList{"ADMIN", "nora", "OPS"}));
    // Both searches are filled so that the change of type can be seen to clear them; a "zzz" left
    // in place would match no name.
    typeInto(w.txtSearchByName, "zzz");
    typeInto(w.txtSearchByUser, "Q");
    choose(w.cmbLoadType, "Web Site");
    EXPECT_EQ(texts(w.lstAdmins), QStringList{"WEB1"});
    EXPECT_TRUE(w.txtSearchByName->text().isEmpty());
    EXPECT_TRUE(w.txtSearchByUser->text().isEmpty());
    choose(w.cmbLoadType, "Both");
    EXPECT_EQ(texts(w.lstAdmins), QStringList{"SUPER"});
}

TEST_F(AdminUserTest, NameSearchFindsAPieceAnywhereLoginSearchOnlyTheExactBeginning) {
    frmAdminUser& w = window();
    // The name search ignores letter case and shortens the list to the matches.
    typeInto(w.txtSearchByName, "SMITH");
    EXPECT_EQ(texts(w.lstAdmins), (QStringList{"nora", "OPS"}));
    clearBox(w.txtSearchByName);
    EXPECT_EQ(texts(w.lstAdmins).size(), 3);
    // The piece starts inside one word and runs over the blank into the next, so neither a word
    // nor the name begins with it.
    typeInto(w.txtSearchByName, "ery ad");
    EXPECT_EQ(texts(w.lstAdmins), QStringList{"ADMIN"});
    clearBox(w.txtSearchByName);

    typeInto(w.txtSearchByUser, "op"); // typed as capitals
    EXPECT_EQ(w.txtSearchByUser->text(), "OP");
    // The login search leaves the list whole and moves the selection to the first login that
    // begins with the text.
    EXPECT_EQ(selectedAdmin(w.lstAdmins), "OPS");
    for (const QString typed : {"NO", "PS"}) { // "nora" differs in case; "PS" is no beginning
        clearBox(w.txtSearchByUser);
        typeInto(w.txtSearchByUser, typed);
        // Without a match the earlier selection stays, so OPS remains selected both times.
        EXPECT_EQ(selectedAdmin(w.lstAdmins), "OPS") << typed.toStdString();
    }
    EXPECT_TRUE(w.txtUser->text().isEmpty()); // nothing opened without Enter
}

TEST_F(AdminUserTest, EnterInEitherSearchOpensTheEntryFound) {
    frmAdminUser& w = window();
    typeInto(w.txtSearchByUser, "OP", Qt::Key_Return);
    EXPECT_EQ(w.txtUser->text(), "OPS");
    EXPECT_EQ(w.txtName->text(), "Olivia Smith");
    // The typed "OP" is completed to the full login and selected, so that the next key typed
    // replaces it.
    EXPECT_EQ(w.txtSearchByUser->selectedText(), "OPS");

    typeInto(w.txtSearchByName, "avery", Qt::Key_Return);
    EXPECT_EQ(w.txtUser->text(), "ADMIN");
    EXPECT_EQ(w.cmbUserType->currentText(), "User Admin");
    // LoadedAdminUser() follows the administrator opened last, here through the name search.
    EXPECT_EQ(w.LoadedAdminUser(), "ADMIN");
}

TEST_F(AdminUserTest, ChangePasswordWaitsForAnAdministrator) {
    frmAdminUser& w = window();
    EXPECT_FALSE(w.cmdChangePassword->isEnabled());
    open("User Admin", "OPS");
    EXPECT_TRUE(w.cmdChangePassword->isEnabled());
    w.txtUser->selectAll();
    // Emptying the login is enough to disable the button again, although OPS had been opened.
    QTest::keyClick(w.txtUser, Qt::Key_Backspace);
    EXPECT_FALSE(w.cmdChangePassword->isEnabled());
}

TEST_F(AdminUserTest, OpeningShowsTheAdministratorsDetails) {
    frmAdminUser& w = window();
    open("Both", "SUPER");
    EXPECT_EQ(w.txtUser->text(), "SUPER");
    EXPECT_EQ(w.txtName->text(), "Sam O'Neil");
    EXPECT_EQ(w.cmbUserType->currentText(), "Both");
    EXPECT_FALSE(w.chkFirm->isChecked());
    EXPECT_TRUE(w.chkBillable->isChecked());
    EXPECT_EQ(selectedTexts(w.lstFrontEnds), QStringList{"Mobile"});
    // The offices are listed by name, not by their codes CHI01 and NYC01.
    EXPECT_EQ(texts(w.lstOriginalOffices), (QStringList{"Chicago", "New York"}));
    EXPECT_EQ(selectedTexts(w.lstPrivilege), QStringList{"Alpha"});
    EXPECT_TRUE(w.cmdRemoveOffice->isEnabled());

    open("User Admin", "OPS"); // "Gone" is no front end any more
    EXPECT_EQ(selectedTexts(w.lstFrontEnds), QStringList{"Tovrenta"});
    EXPECT_EQ(selectedTexts(w.lstPrivilege), QStringList{"Gamma"});
    // The list is hidden for this administrator but still holds his selection, as the check of
    // "Tovrenta" above shows.
    EXPECT_FALSE(w.lstFrontEnds->isVisible());
}

TEST_F(AdminUserTest, SaveRefusalsWithTheirTextsAndTitles) {
    frmAdminUser& w = window();
    // Queues the refusal, saves, and checks that the newest box has the given title and only an OK
    // button.
    const auto refused = [&](const QString& text, const QString& title) {
        dialogs.expect(text);
        save();
        EXPECT_EQ(dialogs.boxes().back().title, title) << text.toStdString();
        EXPECT_EQ(dialogs.boxes().back().buttons(), vbOKOnly);
    };
    typeLogin("NEWA"); // no administrator shown before: no type yet
    refused("A type is not selected ", "Accounts");
    // The refusal also moves the focus to the box that has to be filled in.
    EXPECT_EQ(w.focusWidget(), w.cmbUserType);

    clearBox(w.txtUser);
    // No type is chosen yet here and for the seven-letter login below, so the checks of the login
    // must come before the check of the type.
    refused("Save who?", "Accounts");
    typeLogin("ABCDEFG");
    refused("Login name is too long (max. length is 6 chars) ", "Accounts");
    // Web Site is left out of the loop because an administrator of that type holds no offices.
    // NEWB is refused since no administrator was opened before him, which leaves the assigned list
    // empty.
    for (const QString type : {"User Admin", "Both"}) {
        choose(w.cmbUserType, type);
        typeLogin("  NEWB  ");
        refused("User is not permissioned for any offices", "No save for you");
    }

    open("User Admin", "OPS");
    choose(w.cmbUserType, "Web Site");
    // Answering No must stop the save before it writes anything: the offices, the privileges, the
    // audit and the assigned list stay as they were.
    dialogs.expect(
        "Changing a user's type to Web will permanently delete all user offices and privileges.  "
        "Do you wish to proceed?",
        vbNo);
    save();
    EXPECT_EQ(dialogs.boxes().back().title, "Caution");
    EXPECT_EQ(dialogs.boxes().back().buttons(), vbYesNo);
    EXPECT_EQ(texts(w.lstOriginalOffices), QStringList{"Boston"});
    EXPECT_EQ(officesOf("OPS"), QStringList{"BOS01"});
    EXPECT_EQ(privilegesOf("OPS"), QStringList{"Gamma"});
    // Covers all the refusals above at once: none of them left an audit record for a change or an
    // addition.
    EXPECT_EQ(audits(AuditAdminModify) + audits(AuditAdminAdd), 0);
    // The five are ADMIN, nora, OPS, SUPER and WEB1, so no refused login got a row.
    EXPECT_EQ(scalar("select count(*) from tblAdministrator"), "5");
}

TEST_F(AdminUserTest, SixCharactersPassOnceTheBlanksAreTrimmed) {
    open("User Admin", "OPS");
    // Ten characters as typed, six after trimming, which is just within the limit. Boston, left
    // from OPS in the assigned list, satisfies the check for offices.
    typeLogin("  ABCDEF  ");
    dialogs.answer(); // the one-time password
    dialogs.expect("Admin Privileges Saved");
    save();
    EXPECT_EQ(dialogs.boxes().back().icon(), vbInformation);
    // The type was never chosen for this login; 0 is "User Admin", carried over from OPS.
    EXPECT_EQ(scalar("select userType from tblAdministrator where adminUser = 'ABCDEF'"), "0");
}

// A login without a row takes the type, privileges, front ends and
// "Billable Subscriber" of the administrator shown before; the password is
// one of his own, told once and kept only as a hash.
TEST_F(AdminUserTest, ANewLoginStartsFromTheAdministratorShownBeforeIt) {
    frmAdminUser& w = window();
    open("Both", "SUPER");
    typeLogin("newb");
    EXPECT_EQ(w.txtUser->text(), "NEWB");
    EXPECT_TRUE(w.txtName->text().isEmpty());
    EXPECT_EQ(w.cmbUserType->currentText(), "Both");
    EXPECT_EQ(selectedTexts(w.lstPrivilege), QStringList{"Alpha"});
    EXPECT_EQ(texts(w.lstOriginalOffices), (QStringList{"Chicago", "New York"}));
    EXPECT_TRUE(w.chkBillable->isChecked());
    // Empty because the login has no row yet, although the window still shows SUPER's settings.
    EXPECT_EQ(w.LoadedAdminUser(), "");
    // The apostrophe has to survive the save: it is stored once in the administrator's row and
    // doubled in the audit text.
    typeInto(w.txtName, "Pat O'Hara");
    // Set to another type than NEWB's, so that the save can be seen to leave the list as it is.
    choose(w.cmbLoadType, "User Admin"); // the list shows another type

    dialogs.answer();
    dialogs.expect("Admin Privileges Saved");
    save();
    // The password box comes first, before the success box.
    const test::RecordedBox told = dialogs.boxes().at(0);
    EXPECT_EQ(told.title, "Initial Password");
    const QString password = toldPassword(told.text);
    EXPECT_EQ(told.text, "The one-time password of NEWB is:\r\n\r\n" + password +
                             "\r\n\r\nIt is shown only this once. He must choose his own "
                             "password at his first login.");

    // The columns are joined with "|" to compare them in one go: type 1 is "Both", and the firm
    // mark, the billable mark and the front end Mobile are SUPER's.
    EXPECT_EQ(column("select adminName || '|' || userType || '|' || adminPrivilege || '|' || "
                     "isFirm || '|' || BillableSubscriber || '|' || Application "
                     "from tblAdministrator where adminUser = 'NEWB'"),
              QStringList{"Pat O'Hara|1|7|N|Y|Mobile"});
    // Proves that the password told in the box is the one that was stored. It answers -6, as for
    // other administrators just created.
    EXPECT_EQ(db().ownerColumn("select ua_check_admin_password('NEWB', ?)", {password}).value(0),
              "-6");
    // The password was made at random or read nowhere else by the test, so it is searched for by
    // its own text: no audit record may contain it.
    EXPECT_EQ(
        scalar("select count(*) from tblAudit where auditDetails like ?", {"%" + password + "%"}),
        "0");
    EXPECT_EQ(scalar("select auditDetails from tblAudit where auditCode = 5"),
              "Added NEWB, Pat O''Hara, 7, N, 1, billable: Y");
    EXPECT_EQ(privilegesOf("NEWB"), QStringList{"Alpha"});
    EXPECT_TRUE(officesOf("NEWB").isEmpty()); // the assigned list was not edited
    // Once saved, the new login counts as loaded.
    EXPECT_EQ(w.LoadedAdminUser(), "NEWB");

    // NEWB is of type "Both" and appears only after the list is switched to that type.
    EXPECT_EQ(texts(w.lstAdmins), (QStringList{"ADMIN", "nora", "OPS"}));
    choose(w.cmbLoadType, "Both");
    EXPECT_EQ(texts(w.lstAdmins), (QStringList{"SUPER", "NEWB"}));
}

TEST_F(AdminUserTest, AConfiguredInitialPasswordIsGivenAndNotShown) {
    // Written before the window is opened; it goes to the settings folder of the test.
    SetRegistryText(HKEY_CURRENT_USER, "Software\\Quellborne Trading\\UserAdmin",
                    "InitialAdminPassword", "Init#2026");
    open("User Admin", "OPS");
    typeLogin("NEWC");
    // Only the success box is queued: with a configured password no one-time password is shown.
    dialogs.expect("Admin Privileges Saved");
    save();
    EXPECT_EQ(db().ownerColumn("select ua_check_admin_password('NEWC', 'Init#2026')").value(0),
              "-6");
}

TEST_F(AdminUserTest, ChangingAnAdministratorKeepsHisPasswordAndAudits) {
    // Gives SUPER a known password before the window opens, so that it can be tried again after
    // the save.
    db().exec("select ua_set_admin_password('SUPER', 'Super#2026', 1, 0)");
    frmAdminUser& w = window();
    open("Both", "SUPER");
    clearBox(w.txtName);
    typeInto(w.txtName, "Sam O'Neil Jr");
    click(w.chkFirm);
    dialogs.expect("Admin Privileges Saved");
    save();
    // The audit text carries the new name with its apostrophe doubled and the changed firm mark, Y
    // after the click.
    EXPECT_EQ(scalar("select auditDetails from tblAudit where auditCode = 6"),
              "Modified SUPER, Sam O''Neil Jr, 7, Y, 1, Mobile, isBillable: Y");
    EXPECT_EQ(scalar("select adminName from tblAdministrator where adminUser = 'SUPER'"),
              "Sam O'Neil Jr");
    // Still accepted with 0; a password replaced by the save would not pass here.
    EXPECT_EQ(db().ownerColumn("select ua_check_admin_password('SUPER', 'Super#2026')").value(0),
              "0");
    EXPECT_EQ(officesOf("SUPER"), (QStringList{"CHI01", "NYC01"}));
}

TEST_F(AdminUserTest, AFailingAdministratorWriteStopsTheSave) {
    recordOfficeCalls();
    frmAdminUser& w = window();
    editSuper();
    // Renamed only after editSuper(), so that opening works and the first write of the save is
    // what fails.
    db().exec("alter function UAD_UPDtblAdministrator_V3(varchar, varchar, integer, varchar, "
              "integer, varchar, varchar, varchar) rename to test_gone");
    dialogs.answer();
    save();
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_TRUE(dialogs.boxes()[0].text.startsWith("The following Error occurred:"));
    EXPECT_EQ(officesOf("SUPER"), (QStringList{"CHI01", "NYC01"}));
    EXPECT_EQ(privilegesOf("SUPER"), QStringList{"Alpha"});
    EXPECT_EQ(audits(AuditAdminModify), 0);
    // The one entry comes from loading the pool in editSuper(); neither the delete nor the insert
    // of offices was reached.
    EXPECT_EQ(calls(), QStringList{"FIRM (none)"});

    // The same for a new login, which is written by the insert procedure instead of the update.
    db().exec("alter function UAD_INStblAdministrator_V4(varchar, varchar, integer, varchar, "
              "integer, varchar, varchar, varchar) rename to test_gone_too");
    typeLogin("NEWD");
    dialogs.answer();
    save();
    // One box from each failed save; a one-time password box would have made it three.
    EXPECT_EQ(dialogs.boxes().size(), 2u); // the error box, no password
    EXPECT_EQ(audits(AuditAdminAdd), 0);
    // NEWD would have taken the type of SUPER, so "Both" is where he would be listed.
    choose(w.cmbLoadType, "Both");
    EXPECT_EQ(texts(w.lstAdmins), QStringList{"SUPER"});
}

TEST_F(AdminUserTest, DeleteAsksFirstThenRefusesOneselfAndTellsAFailure) {
    frmAdminUser& w = window();
    dialogs.expect("Please select an administrator from the list");
    click(w.cmdDelete);
    EXPECT_EQ(dialogs.boxes().back().title, "Delete User");

    clickRow(w.lstAdmins, "OPS");
    // No ends the matter: no second box is queued, and OPS is still listed further down.
    dialogs.expect("Delete user OPS", vbNo);
    click(w.cmdDelete);
    EXPECT_EQ(dialogs.boxes().back().title, "Delete user");
    EXPECT_EQ(dialogs.boxes().back().buttons(), vbYesNo);

    clickRow(w.lstAdmins, "ADMIN");
    // The question comes before the check for one's own login, so even a Yes to deleting ADMIN
    // ends in a refusal.
    dialogs.expect("Delete user ADMIN", vbYes);
    dialogs.expect("Can't delete yourself");
    click(w.cmdDelete);
    EXPECT_EQ(dialogs.boxes().back().title, "Delete User");

    clickRow(w.lstAdmins, "nora");
    // Removes the row behind the window's back, so that the list still offers nora but the delete
    // finds nobody.
    db().exec("delete from tblAdministrator where adminUser = 'nora'");
    dialogs.expect("Delete user nora", vbYes);
    dialogs.expect("Unable to delete nora");
    click(w.cmdDelete);
    EXPECT_EQ(dialogs.boxes().back().title, "Delete failed");
    EXPECT_EQ(dialogs.boxes().back().icon(), vbCritical);
    EXPECT_EQ(texts(w.lstAdmins), (QStringList{"ADMIN", "nora", "OPS"}));
    // Five less the row removed by the test itself; the window deleted none.
    EXPECT_EQ(scalar("select count(*) from tblAdministrator"), "4");
    EXPECT_EQ(audits(AuditAdminDelete), 0);
}

TEST_F(AdminUserTest, DeleteRemovesTheAdministratorWithHisOfficesAndRights) {
    frmAdminUser& w = window();
    clickRow(w.lstAdmins, "OPS");
    dialogs.expect("Delete user OPS", vbYes);
    dialogs.expect("OPS has been deleted");
    click(w.cmdDelete);
    EXPECT_EQ(dialogs.boxes().back().title, "QuellborneAdmin");
    EXPECT_EQ(scalar("select auditDetails from tblAudit where auditCode = 15"),
              "Deleted administrator: OPS");
    EXPECT_EQ(texts(w.lstAdmins), (QStringList{"ADMIN", "nora"}));
    // The deleted administrator was only selected in the list, not opened, and the login field
    // ends up empty.
    EXPECT_TRUE(w.txtUser->text().isEmpty());
    EXPECT_TRUE(w.LoadedAdminUser().isEmpty());
    EXPECT_TRUE(officesOf("OPS").isEmpty());
    // Offices and rights are kept in tables of their own and have to go with the administrator.
    EXPECT_EQ(scalar("select count(*) from UA2_UserObject where UserID = 'OPS'"), "0");
    EXPECT_EQ(scalar("select count(*) from tblAdministrator where adminUser = 'OPS'"), "0");
}

TEST_F(AdminUserTest, CloseHidesTheWindowAndItsCloseBoxUnloadsIt) {
    // QPointer becomes null when the window is destroyed, which is how the end of the test
    // recognises the unloading.
    QPointer<frmAdminUser> w = &window();
    open("Both", "SUPER");
    click(w->cmdExit);
    EXPECT_FALSE(w->isVisible());
    // The Close button only hides the form: opening it again gives the same object, with SUPER
    // still in it.
    EXPECT_EQ(forms::Open(qbtest::TestSession(), "frmAdminUser", forms::Mode::Single), w.data());
    EXPECT_EQ(w->txtUser->text(), "SUPER");
    w->close();
    // The destruction comes later through the event loop, so the test waits for it instead of
    // checking at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.isNull(); }));
}

TEST_F(AdminUserTest, ViewAuditLogsOpensTheAuditWindowModal) {
    forms::Register<frmAudit>(qbtest::TestSession());
    bool modal = false;
    // The click below does not return while a modal window is open. The timer keeps firing inside
    // that window's event loop, notes whether it is modal and closes it; without it the test would
    // hang.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == "frmAudit" && top->isVisible()) {
                modal = top->isModal();
                top->close();
            }
        }
    });
    // Started before the click, since nothing after the click runs until the audit window is
    // closed.
    poll.start(10);
    click(window().cmdAudit);
    EXPECT_TRUE(modal);
}

// The office and privilege panel of the administrators window: the pool by
// firm, the assigned offices, the pre-selections, and the office and
// privilege steps of Save.
#include "AdminFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace qb;

namespace {
using AdminOfficesTest = AdminTest;
// Drives the office and privilege panel with simulated clicks and keys, then compares the list
// widgets with the rows read back from the database and with the procedure calls logged in
// test_calls. A typical test opens an administrator, edits the assigned offices or the privileges,
// queues the boxes it expects and calls save(). The boxes are queued before the click or save that
// raises them. Where the calls are logged, recordOfficeCalls() runs before the window is first
// asked for, so the log starts empty and covers the loading too.
const QString kSaved = "Admin Privileges Saved";
} // namespace

TEST_F(AdminOfficesTest, ThePoolOffersTheFirmsUnassignedOffices) {
    recordOfficeCalls();
    frmAdminUser& w = window();
    EXPECT_EQ(w.cmbFirm->currentText(), "Select Firm");
    choose(w.cmbFirm, "All Firms"); // no login in "User:": nothing loads
    EXPECT_EQ(w.lstOffices->count(), 0);

    open("Both", "SUPER");
    choose(w.cmbFirm, "All Firms");
    // Every office, "Empty Office" without traders too: "@Firm" was left out.
    EXPECT_EQ(texts(w.lstOffices), (QStringList{"Boston", "Denver", "Empty Office"}));
    choose(w.cmbFirm, "KSTR");
    EXPECT_EQ(texts(w.lstOffices), QStringList{"Denver"}); // Chicago is assigned
    // Three choices but two calls: the one made without a login left no entry, and "All Firms" is
    // logged as "(none)".
    EXPECT_EQ(calls(), (QStringList{"FIRM (none)", "FIRM KSTR"}));

    clickRow(w.lstOriginalOffices, "Chicago");
    click(w.cmdRemoveOffice);
    EXPECT_EQ(texts(w.lstOriginalOffices), QStringList{"New York"});
    // The removed office goes back into the pool at its place by name, while KSTR is still the
    // chosen firm.
    EXPECT_EQ(texts(w.lstOffices), (QStringList{"Chicago", "Denver"}));
    EXPECT_TRUE(w.cmdRemoveOffice->isEnabled());
    clickRow(w.lstOriginalOffices, "New York");
    click(w.cmdRemoveOffice);
    // The button follows the assigned list: enabled while New York was left, disabled once the
    // list is empty.
    EXPECT_FALSE(w.cmdRemoveOffice->isEnabled());
}

TEST_F(AdminOfficesTest, TheOfficeStepWritesTheCodesInNameOrderOnlyAfterAnEdit) {
    recordOfficeCalls();
    frmAdminUser& w = window();
    open("Both", "SUPER");
    dialogs.expect(kSaved);
    save();
    // Saving with untouched lists must not rewrite the offices, so neither the delete nor the
    // insert is logged.
    EXPECT_TRUE(calls().isEmpty());

    choose(w.cmbFirm, "All Firms");
    clickRow(w.lstOffices, "Empty Office");
    // Control adds Boston to the selection, so that a single Add moves both offices.
    clickRow(w.lstOffices, "Boston", Qt::ControlModifier);
    click(w.cmdAddOffice);
    EXPECT_EQ(texts(w.lstOriginalOffices),
              (QStringList{"Boston", "Chicago", "Empty Office", "New York"}));
    EXPECT_EQ(texts(w.lstOffices), QStringList{"Denver"});
    dialogs.expect(kSaved);
    save();
    // A save replaces the whole set: one delete, then one insert with the codes in the order of
    // the names Boston, Chicago, Empty Office, New York, although Empty Office was clicked first.
    EXPECT_EQ(calls(),
              (QStringList{"FIRM (none)", "DEL SUPER", "INS SUPER BOS01, CHI01, EMP01, NYC01"}));
    EXPECT_EQ(officesOf("SUPER"), (QStringList{"BOS01", "CHI01", "EMP01", "NYC01"}));

    // Add with nothing selected still counts as an edit.
    click(w.cmdAddOffice);
    dialogs.expect(kSaved);
    save();
    // The three earlier entries plus one more delete and insert make five.
    EXPECT_EQ(calls().size(), 5);
}

TEST_F(AdminOfficesTest, AFailingOfficeInsertKeepsTheOldOfficesAndSkipsThePrivileges) {
    recordOfficeCalls();
    // The insert raises after the save has already run its delete, so the old offices survive only
    // if both are undone together.
    db().exec("create or replace function test_ins(p_login qb_id, p_codes varchar) returns void "
              "language plpgsql as $$ begin raise exception 'refused for the test'; end $$");
    editSuper();
    // Accepts the box without stating its text, which is checked afterwards in boxes()[0].
    dialogs.answer();
    save();
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_TRUE(dialogs.boxes()[0].text.contains("refused for the test"));
    EXPECT_EQ(officesOf("SUPER"), (QStringList{"CHI01", "NYC01"}));
    // editSuper() had selected Beta as well; it is missing because the privilege step did not run
    // after the failure.
    EXPECT_EQ(privilegesOf("SUPER"), QStringList{"Alpha"});
    EXPECT_EQ(audits(AuditAdminModify), 1); // the administrator's own row was saved
}

TEST_F(AdminOfficesTest, AWebSiteAdministratorLosesEveryOfficeAndRight) {
    recordOfficeCalls();
    frmAdminUser& w = window();
    open("Both", "SUPER");
    choose(w.cmbUserType, "Web Site");
    // The answers are used in order: first Yes to the caution about losing offices and privileges,
    // then the success box.
    dialogs.answer(vbYes);
    dialogs.expect(kSaved);
    save();
    EXPECT_EQ(calls(), QStringList{"DEL SUPER"}); // an empty list: only the delete
    EXPECT_TRUE(officesOf("SUPER").isEmpty());
    EXPECT_EQ(scalar("select count(*) from UA2_UserObject where UserID = 'SUPER'"), "0");
    // Type 2 is "Web Site"; "User Admin" is stored as 0 and "Both" as 1.
    EXPECT_EQ(scalar("select userType from tblAdministrator where adminUser = 'SUPER'"), "2");
    EXPECT_EQ(w.lstOriginalOffices->count(), 0);
    EXPECT_TRUE(selectedTexts(w.lstPrivilege).isEmpty());

    dialogs.expect(kSaved); // a Web Site administrator is not asked again
    save();
}

TEST_F(AdminOfficesTest, SelectedPrivilegesReplaceTheOldOnes) {
    frmAdminUser& w = window();
    // OPS starts with Gamma, so the first click below clears it and the other two add Alpha and
    // Beta.
    open("User Admin", "OPS");
    for (const QString privilege : {"Gamma", "Alpha", "Beta"}) // a click toggles
        clickRow(w.lstPrivilege, privilege);
    EXPECT_EQ(selectedTexts(w.lstPrivilege), (QStringList{"Alpha", "Beta"}));
    dialogs.expect(kSaved);
    save();
    EXPECT_EQ(privilegesOf("OPS"), (QStringList{"Alpha", "Beta"}));
    // The query has no "distinct", so "shared" appearing once proves that a single row was written
    // for it.
    EXPECT_EQ(column("select o.ObjectName from UA2_UserObject u join UA2_Object o using (ObjectID) "
                     "where u.UserID = 'OPS' order by 1"),
              (QStringList{"a1", "b1", "shared"}));
}

TEST_F(AdminOfficesTest, ARefusedGrantShowsNoSuccess) {
    db().exec("create function test_refuse() returns trigger language plpgsql as $$ "
              "begin raise exception 'refused for the test'; end $$");
    // The trigger fires for each inserted row, so the very first grant fails and the save has to
    // undo its privilege step.
    db().exec("create trigger test_refuse before insert on UA2_UserObject for each row "
              "execute function test_refuse()");
    open("User Admin", "OPS");
    dialogs.expect("Unable to grant the permission requested. Press OK to roll back all changes");
    save();
    // Gamma is still held, so the removal of the old rights was rolled back together with the
    // failed grant.
    EXPECT_EQ(privilegesOf("OPS"), QStringList{"Gamma"});
}

TEST_F(AdminOfficesTest, CopyFromAnotherAdministrator) {
    // Inserted before the window exists; it gives the copy source a third office that the
    // logged-in administrator lacks.
    db().exec("insert into tblOfficePrivilege (adminUser, AccountCode) values ('SUPER', 'DEN01')");
    frmAdminUser& w = window();
    open("User Admin", "OPS");
    EXPECT_FALSE(w.txtSourceAccount->isEnabled());
    click(w.chkCopyAccountData);
    EXPECT_TRUE(w.txtSourceAccount->isEnabled());
    EXPECT_TRUE(w.cmdLoadAccountData->isEnabled());

    dialogs.expect("A source account was not specified");
    click(w.cmdLoadAccountData);
    // expect() is given only the text, so the title is read from the box recorded last.
    EXPECT_EQ(dialogs.boxes().back().title, "Load Account Data");
    typeInto(w.txtSourceAccount, "nobody");
    dialogs.expect("The specified account was not found in the database");
    click(w.cmdLoadAccountData);
    EXPECT_EQ(dialogs.boxes().back().title, "Load Account Data");

    clearBox(w.txtSourceAccount);
    // Enter loads the source just as the button does, and a login in small letters is found.
    typeInto(w.txtSourceAccount, "admin", Qt::Key_Return);
    EXPECT_TRUE(w.chkFirm->isChecked());
    clearBox(w.txtSourceAccount);
    typeInto(w.txtSourceAccount, "super", Qt::Key_Return);
    // The second load replaces what the first one set: the mark taken from ADMIN is cleared again
    // by SUPER.
    EXPECT_FALSE(w.chkFirm->isChecked());
    EXPECT_EQ(selectedTexts(w.lstPrivilege), QStringList{"Alpha"});
    // SUPER's offices; Denver is not among the logged-in administrator's.
    EXPECT_EQ(texts(w.lstOffices), (QStringList{"Chicago", "Denver", "New York"}));
    EXPECT_EQ(selectedTexts(w.lstOffices), (QStringList{"Chicago", "New York"}));
    EXPECT_EQ(texts(w.lstOriginalOffices), QStringList{"Boston"}); // nothing assigned yet

    // Switching the copy off also empties the source login and disables its button.
    click(w.chkCopyAccountData);
    EXPECT_TRUE(w.txtSourceAccount->text().isEmpty());
    EXPECT_FALSE(w.cmdLoadAccountData->isEnabled());
}

TEST_F(AdminOfficesTest, FundingAccountSelectsItsOfficesAmongTheAdministratorsOwn) {
    frmAdminUser& w = window();
    open("User Admin", "OPS");
    choose(w.cmbFirm, "All Firms");
    click(w.chkFundingAccount);
    EXPECT_TRUE(w.txtFundingAccount->isEnabled());
    // Selected beforehand to show that the funding account replaces the selection: Chicago is no
    // longer selected afterwards.
    clickRow(w.lstOffices, "Chicago");
    typeInto(w.txtFundingAccount, "f1", Qt::Key_Space); // Space loads, and stays typed
    EXPECT_EQ(w.txtFundingAccount->text(), "F1 ");
    // F1 pays for T1 (New York) and T4 (Denver, not one of ADMIN's offices).
    EXPECT_EQ(selectedTexts(w.lstOffices), QStringList{"New York"});
    EXPECT_EQ(texts(w.lstOriginalOffices), QStringList{"Boston"});
}

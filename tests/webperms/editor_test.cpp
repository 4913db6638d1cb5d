/*
 * Tests the user and group editor through its widgets, checking the boxes it raises, the rows it
 * writes and the model's dictionaries. A test changes the small tree's rows or wraps procedures
 * first, then opens the editor with edit or create, since the manager reads the database as it
 * opens. Boxes are scripted before the click that raises them, because click returns only after
 * waiting for the work it started. Results are then read from the web database with row, groupsOf
 * or calls.
 */
#include "WindowsFixture.h"
#include "qb/ServiceBoxes.h"
#include "qb/SharedLists.h"
#include "qbtest/Operations.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <optional>

using namespace qb;

namespace {

class EditorTest : public WebWindowsTest {
protected:
    // The base goes first: smallTree inserts into the web database that it creates.
    void SetUp() override {
        WebWindowsTest::SetUp();
        smallTree();
    }
    // Opens the editor on existing users or on a group; tab 0 holds the users, tab 1 the groups.
    // The mode, the users and the group are set before ShowEditor, which fills the widgets from
    // them. The last user given becomes the current one.
    frmWebPermissionEdit& edit(const QStringList& users, int tab = 0, const QString& group = {}) {
        frmWebPermissionManager& m = openManager();
        frmWebPermissionEdit& e = m.editor();
        e.bEdit = true;
        e.Clearusers();
        e.userList = users;
        if (!users.isEmpty())
            e.user = users.last();
        if (!group.isEmpty())
            e.group = group;
        e.ShowEditor(tab);
        return e;
    }
    frmWebPermissionEdit& create() {
        frmWebPermissionManager& m = openManager();
        m.editor().bEdit = false;
        m.editor().ShowEditor(0);
        return m.editor();
    }
    // The user's rights as one text: "PC1|0|4|1|0|0|0" is profit centre PC1, FinanceAccess 4 and
    // TradingAccess 1. A user with empty values still gives "|0|0|0|0|0|0", while a missing user
    // gives an empty text, so the two can be told apart. One null column would make the whole text
    // "<null>", as || yields null then.
    QString row(const QString& user) {
        const QStringList r = webColumn(
            "select ProfitCenter || '|' || FinanceAccountingView || '|' || FinanceAccess || '|' || "
            "TradingAccess || '|' || ManagerAccess || '|' || AdministrativeAccess || '|' || "
            "SiteAccess from tblWebUserPermission where UserID = ?",
            {user});
        return r.isEmpty() ? QString() : r.first();
    }
    QStringList groupsOf(const QString& user) {
        return webColumn("select OrganizationName from tblWebUserOrgMap where UserID = ? "
                         "order by OrganizationName",
                         {user});
    }
    // Selecting the old text first makes the typed text replace it; Return then commits the entry,
    // as the user would.
    void typeUser(frmWebPermissionEdit& e, const QString& text) {
        e.cmbUserIDs->lineEdit()->setFocus();
        e.cmbUserIDs->lineEdit()->selectAll();
        QTest::keyClicks(e.cmbUserIDs->lineEdit(), text);
        QTest::keyClick(e.cmbUserIDs->lineEdit(), Qt::Key_Return);
    }
    // P: Trader, Customer, PC1, in A and B; Q: Finance, PC2, in A; R: Trader, PC1, in no group.
    void threeUsers() {
        // The insert names no columns, so the values must follow the table's column order.
        // FinanceAccess is the fourth value (4 Customer, 3 Finance) and TradingAccess the fifth,
        // where bit 1 is Trader.
        webExec("insert into tblWebUserPermission values ('P', 'PC1', 0, 4, 1, 0, 0, 0), "
                "('Q', 'PC2', 0, 3, 0, 0, 0, 0), ('R', 'PC1', 0, 4, 1, 0, 0, 0)");
        addMember("A", "P");
        addMember("B", "P");
        addMember("A", "Q");
    }
};

} // namespace

TEST_F(EditorTest, SeveralUsersShowGrayedBoxesNoFinanceOptionAndTheirCommonGroups) {
    threeUsers();
    frmWebPermissionEdit& e = edit({"P", "Q", "R"});
    EXPECT_EQ(e.windowTitle(), "User/Group Properties");
    EXPECT_TRUE(e.lstUserIDs->isVisible());
    EXPECT_FALSE(e.cmbUserIDs->isVisible());
    EXPECT_FALSE(e.cmdAddNewUser->isEnabled());
    EXPECT_TRUE(e.cmdUpdateUser->isEnabled());
    // Trader is 1, 0, 1 for the three users and so grayed; VPN is off for all of them and so
    // plainly unchecked.
    EXPECT_EQ(e.chkTradingTrader->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(e.chkTradingVPN->checkState(), Qt::Unchecked);
    for (QRadioButton* o :
         {e.optFinanceExecutive, e.optFinanceFinance, e.optFinanceCustomer, e.optFinanceNone})
        EXPECT_FALSE(o->isChecked());
    EXPECT_TRUE(e.txtProfitCenter->text().isEmpty());
    EXPECT_TRUE(e.bMixedProfitCenter);
    // R is in no group, yet does not empty the list: P's A and B and Q's A leave A as the common
    // group.
    EXPECT_EQ(entries(e.lstCurrentGroups), QStringList{"A"});
    EXPECT_EQ(entries(e.lstAvailableGroups), QStringList({"B", "C", "ROOT"}));

    // Two of them alike: their common values show.
    clickEntry(e.lstUserIDs, "Q");
    // The click takes Q out of the selection. P and R remain, both with Trader, FinanceAccess 4
    // and PC1.
    EXPECT_EQ(e.chkTradingTrader->checkState(), Qt::Checked);
    EXPECT_TRUE(e.optFinanceCustomer->isChecked());
    EXPECT_EQ(e.txtProfitCenter->text(), "PC1");
    // A click on a grayed box checks it; the program alone grays it.
    clickEntry(e.lstUserIDs, "Q");
    e.chkTradingTrader->click();
    EXPECT_EQ(e.chkTradingTrader->checkState(), Qt::Checked);
    // From checked, two clicks go to unchecked and back to checked. Qt's own three-state cycle
    // would stop at partially checked on the second one.
    e.chkTradingTrader->click();
    e.chkTradingTrader->click();
    EXPECT_EQ(e.chkTradingTrader->checkState(), Qt::Checked);
}

TEST_F(EditorTest, UpdatingSeveralUsersWritesWhatTheTabSays) {
    threeUsers();
    frmWebPermissionEdit& e = edit({"P", "Q", "R"});

    // Untouched: each keeps his own values; R joins the common group.
    dialogs.expect("Selected users have been updated successfully.");
    click(e.cmdUpdateUser);
    // The grayed Trader box and the empty finance options and profit centre are not written: Q
    // keeps 3 and 0, and the others keep 4 and 1.
    EXPECT_EQ(row("P"), "PC1|0|4|1|0|0|0");
    EXPECT_EQ(row("Q"), "PC2|0|3|0|0|0|0");
    EXPECT_EQ(row("R"), "PC1|0|4|1|0|0|0");
    // P stays in B although the list of common groups did not show it; only groups taken out of
    // that list are lost.
    EXPECT_EQ(groupsOf("P"), QStringList({"A", "B"}));
    EXPECT_EQ(groupsOf("R"), QStringList{"A"});
    EXPECT_EQ(entries(e.lstUserIDs), QStringList({"P", "Q", "R"}));
    EXPECT_EQ(e.userSelection, QStringList({"P", "Q", "R"}));
    EXPECT_EQ(web_model().dictUserGroup.Item("R"), QStringList{"A"});

    // A checked box gives everyone the bit; "None" writes 5; a removed group leaves them all.
    e.chkTradingTrader->click();
    e.optFinanceNone->click();
    clickEntry(e.lstCurrentGroups, "A");
    click(e.cmdDeleteFromGroups);
    clickEntry(e.lstAvailableGroups, "C");
    click(e.cmdAddToGroups);
    dialogs.expect("Selected users have been updated successfully.");
    click(e.cmdUpdateUser);
    for (const char* id : {"P", "Q", "R"})
        EXPECT_EQ(row(id).section('|', 2, 3), "5|1") << id;
    // A was removed and C added for all; P still keeps B, which the tab never listed as current.
    EXPECT_EQ(groupsOf("P"), QStringList({"B", "C"}));
    EXPECT_EQ(groupsOf("Q"), QStringList{"C"});

    // Typing in the profit centre and erasing it empties it for all.
    e.txtProfitCenter->setFocus();
    // The field ends as empty as it began, but it has been edited. That is what separates this
    // update from the first one, which left PC1 and PC2 alone.
    QTest::keyClick(e.txtProfitCenter, Qt::Key_X);
    QTest::keyClick(e.txtProfitCenter, Qt::Key_Backspace);
    dialogs.expect("Selected users have been updated successfully.");
    click(e.cmdUpdateUser);
    for (const char* id : {"P", "Q", "R"})
        EXPECT_EQ(row(id).section('|', 0, 0), "") << id;
}

TEST_F(EditorTest, ANewUsersIdsWaitForATraderListStillLoading) {
    seedOffices({"NYC01"}, {"NYC01"});
    db().exec("insert into tblUser (TraderID, AccountCode) values ('alice', 'NYC01')");
    frmWebPermissionManager& m = openManager();
    // As just after the login: the main window loads the list aside.
    std::optional<TraderListHold> hold(std::in_place, db());
    StartLoadingTraderList(qbtest::TestSession(), qbtest::TestSession().cnCurrent.twin(),
                           &ShowListReports);
    m.editor().bEdit = false;
    m.editor().ShowEditor(0);
    frmWebPermissionEdit& e = m.editor();
    EXPECT_EQ(e.cmbUserIDs->count(), 0);
    EXPECT_FALSE(e.cmbUserIDs->isEnabled());
    EXPECT_FALSE(e.cmdAddNewUser->isEnabled());
    // Loaded again meanwhile: the ids come once.
    e.Unload();
    e.ShowEditor(0);
    hold.reset();
    ASSERT_TRUE(qbtest::WaitForOperations());
    QStringList ids;
    for (int i = 0; i < e.cmbUserIDs->count(); ++i)
        ids << e.cmbUserIDs->itemText(i);
    // The id stored as "alice" is shown in capitals, the administrator follows the traders, and
    // nobody is selected in advance.
    EXPECT_EQ(ids, QStringList({"ALICE", "ADMIN"}));
    EXPECT_EQ(e.cmbUserIDs->currentIndex(), -1);
    EXPECT_TRUE(e.cmbUserIDs->isEnabled());
    EXPECT_TRUE(e.cmdAddNewUser->isEnabled());
}

TEST_F(EditorTest, AddingAUserCallsTheProceduresInOrderAfterItsRefusals) {
    qbtest::TestSession().traders = TraderList::OfIds({"alice", "BOB"});
    qbtest::TestSession().aAdministrators = {"ADMIN"};
    // The wrapper still calls the real procedure and hands on its return value, so the add
    // succeeds as usual while its arguments are logged.
    spyOn("UA_Web_CreateUser",
          "userid varchar, profitcenter varchar, a integer, b integer, c integer, d integer, "
          "e integer, f integer",
          true, "userid, profitcenter, a, b, c, d, e, f");
    spyOn("UA_Web_CreateMapUserGroup", "UserID varchar, OrganizationName varchar", true,
          "UserID, OrganizationName");
    frmWebPermissionEdit& e = create();
    // Two traders and one administrator make three ids.
    EXPECT_EQ(e.cmbUserIDs->count(), 3);
    EXPECT_EQ(e.cmbUserIDs->itemText(0), "ALICE");
    EXPECT_FALSE(e.lstGroups->isEnabled());

    dialogs.expect("Please select user id from the list.");
    click(e.cmdAddNewUser);
    EXPECT_EQ(dialogs.boxes().back().title, "Missing Field");
    // The leading space and the small letters are there on purpose: the editor must trim the id
    // and put it in capitals.
    typeUser(e, " alice");
    EXPECT_EQ(e.user, "ALICE");
    dialogs.expect("Please assign at least one group to the selected user.");
    click(e.cmdAddNewUser);
    EXPECT_TRUE(calls("UA_Web_CreateUser").isEmpty());

    // B is added before A, so the map calls logged below show the order of adding, not the
    // alphabet.
    clickEntry(e.lstAvailableGroups, "B");
    click(e.cmdAddToGroups);
    clickEntry(e.lstAvailableGroups, "A");
    click(e.cmdAddToGroups);
    e.chkTradingVPN->click();
    e.chkManagerTech->click();
    e.optFinanceExecutive->click();
    e.txtProfitCenter->setText("pc 9");
    dialogs.expect("New user of 'ALICE' was added successfully.");
    click(e.cmdAddNewUser);
    // After the id and profit centre come 0, then 2 for Executive, 4 for VPN and 8 for Tech; the
    // two last rights stay 0.
    EXPECT_EQ(calls("UA_Web_CreateUser"), QStringList{"ALICE|pc 9|0|2|4|8|0|0"});
    EXPECT_EQ(calls("UA_Web_CreateMapUserGroup"), QStringList({"ALICE|B", "ALICE|A"}));
    EXPECT_EQ(web_model().dictUser.Item("ALICE")->TradingAccess, 4);
    // An add puts the user into dictUser but leaves his groups out of dictUserGroup, unlike an
    // update, which stores them there.
    EXPECT_FALSE(web_model().dictUserGroup.Exists("ALICE"));
}

TEST_F(EditorTest, AFailingCallMidwayLeavesDatabaseAndDictionariesUnchanged) {
    threeUsers();
    // The map call refuses group B with return value 2.
    webExec("alter function UA_Web_CreateMapUserGroup rename to qb_real_map");
    // spyOn would hand on the real return value; this wrapper has to change it, so it is written
    // by hand. Group A still goes through to the real procedure, which makes the failure come
    // midway.
    webExec("create function UA_Web_CreateMapUserGroup(UserID varchar, OrganizationName varchar, "
            "out return_value integer) language plpgsql as $$ begin "
            "if OrganizationName = 'B' then return_value := 2; "
            "else return_value := qb_real_map(UserID, OrganizationName); end if; end $$");
    frmWebPermissionEdit& e = edit({"P"});
    ASSERT_EQ(e.cmbUserIDs->currentText(), "P");
    e.chkTradingVPN->click();
    const WebUserPtr before = web_model().dictUser.Item("P");
    // The failure raises two boxes. The first is only answered here, and its text is checked by
    // its beginning after the click.
    dialogs.answer();
    dialogs.expect("Unable to complete the operation. \r\n2\r\n"
                   "UA_Web_CreateMapUserGroup refused the change (return value 2).");
    click(e.cmdUpdateUser);
    EXPECT_TRUE(dialogs.boxes()[0].text.startsWith("The following Error occurred:"));
    EXPECT_EQ(dialogs.boxes()[1].title, "Operation Failed");
    // TradingAccess is still 1, not 5, and both memberships remain, so nothing of the failed
    // update has stayed in the database.
    EXPECT_EQ(row("P"), "PC1|0|4|1|0|0|0");
    EXPECT_EQ(groupsOf("P"), QStringList({"A", "B"}));
    EXPECT_EQ(web_model().dictUser.Item("P"), before);
    EXPECT_EQ(web_model().dictUserGroup.Item("P"), QStringList({"A", "B"}));

    // Return values 0 and 1 both count as success.
    webExec("create or replace function UA_Web_CreateMapUserGroup(UserID varchar, "
            "OrganizationName varchar, out return_value integer) language plpgsql as $$ begin "
            "perform qb_real_map(UserID, OrganizationName); return_value := 0; end $$");
    dialogs.expect("The user of 'P' was updated successfully.");
    click(e.cmdUpdateUser);
    // The VPN box kept its check through the failure, so clicking again writes 1 + 4 = 5 with
    // nothing entered anew.
    EXPECT_EQ(row("P"), "PC1|0|4|5|0|0|0");
    EXPECT_EQ(groupsOf("P"), QStringList({"A", "B"}));
}

TEST_F(EditorTest, DeleteAsksFirstAndLeavesTheDictionaries) {
    frmWebPermissionEdit& e = edit({"V"});
    dialogs.expect("Delete the web user(s) V?", vbNo);
    click(e.cmdDeleteUser);
    EXPECT_EQ(dialogs.boxes().back().title, "Confirm Delete");
    // After No the row is still there, with an empty profit centre before the first bar; after Yes
    // row gives an empty text.
    EXPECT_EQ(row("V"), "|0|0|0|0|0|0");
    dialogs.expect("Delete the web user(s) V?", vbYes);
    click(e.cmdDeleteUser);
    EXPECT_EQ(row("V"), "");
    EXPECT_TRUE(groupsOf("V").isEmpty());
    EXPECT_EQ(e.cmbUserIDs->findText("V"), -1);
    // The delete removes the user from the database and the combo, but his dictionary entry stays.
    EXPECT_TRUE(web_model().dictUser.Exists("V"));
}

TEST_F(EditorTest, GroupUpdatePassesTheStoredNameOnARenameAndNullOtherwise) {
    // The logged arguments are the stored name, the new name, the description and the parent. The
    // procedure returns nothing, so the wrapper is declared void.
    spyOn("UA_Web_UpdateGroup", "a varchar, b varchar, c varchar, d varchar", false, "a, b, c, d");
    frmWebPermissionEdit& e = edit({}, 1, "C");
    EXPECT_EQ(e.lstGroups->currentItem()->text(), "C");
    EXPECT_EQ(e.cmbGroupParent->currentText(), "A");
    EXPECT_EQ(entries(e.lstGroupUsers), QStringList());
    e.txtGroupName->setText("CC");
    dialogs.expect("Are you sure that you want to change the group of : C ?");
    dialogs.expect("The group of 'CC' was updated successfully.");
    click(e.cmdUpdateGroup);
    // The description was stored as "Desk c" but is passed as "DESK C"; one typed into the box,
    // like "Second desk" below, is passed as typed.
    EXPECT_EQ(calls("UA_Web_UpdateGroup"), QStringList{"C|CC|DESK C|A"});
    EXPECT_EQ(webColumn("select Parent from tblWebOrganization where OrganizationName = 'CC'"),
              QStringList{"A"});

    clickEntry(e.lstGroups, "B");
    EXPECT_EQ(entries(e.lstGroupUsers), QStringList({"B.U", "B.V"}));
    e.txtGroupDes->setText("Second desk");
    dialogs.expect("Are you sure that you want to change the group of : B ?");
    dialogs.expect("The group of 'B' was updated successfully.");
    click(e.cmdUpdateGroup);
    // The name did not change, so the second argument is null, which the wrapper logs as "<null>".
    EXPECT_EQ(calls("UA_Web_UpdateGroup").last(), "B|<null>|Second desk|ROOT");
}

TEST_F(EditorTest, AParentOutsideTheGroupsSubtreeIsRequiredBeforeAnyCall) {
    spyOn("UA_Web_UpdateGroup", "a varchar, b varchar, c varchar, d varchar", false, "a, b, c, d");
    frmWebPermissionEdit& e = edit({}, 1, "A");
    const QString refusal =
        "The parent group must be an existing group outside this group's subtree.";
    // Three ways to be wrong: the group itself, a group below it (C is under A), and a name that
    // does not exist. Either of the first two would close the tree into a loop.
    for (const char* parent : {"A", "C", "NOPE"}) {
        e.cmbGroupParent->setEditText(parent);
        dialogs.expect(refusal);
        click(e.cmdUpdateGroup);
        EXPECT_EQ(dialogs.boxes().back().icon(), vbCritical);
        EXPECT_EQ(dialogs.boxes().back().title, kAppTitle);
    }
    EXPECT_TRUE(calls("UA_Web_UpdateGroup").isEmpty());
}

TEST_F(EditorTest, AddingAGroupNeedsANameAndAParentAndReportsARefusal) {
    frmWebPermissionEdit& e = create();
    e.SSTab1->setCurrentIndex(1);
    // The name is checked before the parent: with both missing, the first click asks for the name
    // alone.
    dialogs.expect("Please input GroupName!");
    click(e.cmdAddNewGroup);
    e.txtGroupName->setText("D");
    dialogs.expect("Please select the parent group.");
    click(e.cmdAddNewGroup);
    e.cmbGroupParent->setEditText("C");
    e.txtGroupDes->setText("Desk d");
    dialogs.expect("New group 'D' was added successfully.");
    click(e.cmdAddNewGroup);
    EXPECT_EQ(webColumn("select Parent || '|' || OrganizationDescription from tblWebOrganization "
                        "where OrganizationName = 'D'"),
              QStringList{"C|Desk d"});
    // The fields still hold D, so the same click tries to add the group a second time, and the
    // procedure answers 2. As with a refused user update, an error box comes before the expected
    // one.
    dialogs.answer();
    dialogs.expect("Unable to complete the operation. \r\n2\r\n"
                   "UA_Web_CreateGroup refused the change (return value 2).");
    click(e.cmdAddNewGroup);
}

TEST_F(EditorTest, ANewGroupsDescriptionHoldsFifteenCharactersAndAnUpdatedOneFiveHundred) {
    const QString stored = "select OrganizationDescription from tblWebOrganization "
                           "where OrganizationName = 'DESKD'";
    // No such group at the start, so the row read later comes from this test.
    EXPECT_TRUE(webColumn(stored).isEmpty());
    frmWebPermissionEdit& e = create();
    e.SSTab1->setCurrentIndex(1);
    e.txtGroupName->setFocus();
    QTest::keyClicks(e.txtGroupName, "DESKD");
    e.cmbGroupParent->setEditText("C");
    e.txtGroupDes->setFocus();
    QTest::keyClicks(e.txtGroupDes, "Equities desk in Chicago");
    // "Equities desk" has 13 characters; the space and the "i" make 15, and further keys are
    // dropped without a box.
    EXPECT_EQ(e.txtGroupDes->text(), "Equities desk i");
    e.txtGroupDes->selectAll();
    QApplication::clipboard()->setText("Equities, Chicago");
    // All the text is selected, so the paste would replace it: the count is the 17 pasted
    // characters, not 15 + 17. The paste is refused whole rather than cut, so the old text is what
    // gets stored.
    dialogs.expect("Description can hold at most 15 characters; with the pasted text it would "
                   "hold 17.");
    QTest::keyClick(e.txtGroupDes, Qt::Key_V, Qt::ControlModifier);
    dialogs.expect("New group 'DESKD' was added successfully.");
    click(e.cmdAddNewGroup);
    EXPECT_EQ(webColumn(stored), QStringList{"Equities desk i"});

    frmWebPermissionEdit& again = edit({}, 1, "DESKD");
    // 20 + 480 = 500 characters fill the box exactly; the "x" typed after the paste finds no room.
    const QString longer = QString(20, 'd') + QString(480, 'e');
    again.txtGroupDes->selectAll();
    QApplication::clipboard()->setText(longer);
    QTest::keyClick(again.txtGroupDes, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClicks(again.txtGroupDes, "x"); // full
    EXPECT_EQ(again.txtGroupDes->text(), longer);
    dialogs.expect("Are you sure that you want to change the group of : DESKD ?");
    dialogs.expect("The group of 'DESKD' was updated successfully.");
    click(again.cmdUpdateGroup);
    EXPECT_EQ(webColumn(stored), QStringList{longer});
}

TEST_F(EditorTest, DelShowsOnlyAfterCtrlShiftWInEditModeAndHidesAfterTheDelete) {
    frmWebPermissionEdit& e = edit({}, 1, "C");
    // The button starts hidden even in edit mode; the key combination, sent to the focused list,
    // reveals it.
    EXPECT_FALSE(e.cmdDeleteGroup->isVisible());
    e.lstGroups->setFocus();
    QTest::keyClick(e.lstGroups, Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(e.cmdDeleteGroup->isVisible());
    EXPECT_TRUE(e.cmdDeleteGroup->isEnabled());
    dialogs.expect("Are you sure that you want to delete/change the group of : C ?");
    click(e.cmdDeleteGroup);
    EXPECT_TRUE(
        webColumn("select 1 from tblWebOrganization where OrganizationName = 'C'").isEmpty());
    // The delete also resets the tab: the button hides again, C leaves the list and the name box
    // is cleared.
    EXPECT_FALSE(e.cmdDeleteGroup->isVisible());
    EXPECT_EQ(e.lstGroups->findItems("C", Qt::MatchExactly).size(), 0);
    EXPECT_TRUE(e.txtGroupName->text().isEmpty());
}

TEST_F(EditorTest, CtrlShiftWInNewModeShowsNoDel) {
    frmWebPermissionEdit& e = create();
    e.SSTab1->setCurrentIndex(1);
    e.txtGroupName->setFocus();
    // The same keys as in the test above, but with bEdit false there is no stored group to delete,
    // and the button must stay hidden.
    QTest::keyClick(e.txtGroupName, Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(e.cmdDeleteGroup->isVisible());
}

/*
 * Checks how WebPermissionModel fills its dictionaries from the web tables: how names are
 * normalised, how membership rows are grouped, and where a load stops on bad data. The tests
 * insert rows with the fixture's helpers, run load() or the single loads, and compare keys and
 * values. Each failing load shows one box, which has to be queued on dialogs beforehand. What was
 * read before the failure stays in the dictionary, so the keys show how far the load came.
 */
#include "WebpermsFixture.h"
#include "qb/VbRuntime.h"
#include "qb/WebBoxes.h"

#include <gtest/gtest.h>

using namespace qb;

namespace {

// Gives the whole box text, with the error number on the second line and the description on the
// third. The tests take the description from VbRuntimeError, so its wording is not repeated here.
QString wrongBox(int32_t number, const QString& description) {
    return "Wrong\r\n" + QString::number(number) + "\r\n" + description;
}

class WebModelTest : public WebpermsTest {};

} // namespace

TEST_F(WebModelTest, UsersAreStoredTrimmedAndUpperCaseWithTheirSixValues) {
    // There is no column list, so the values have to follow the table's column order. Only the
    // outer blanks of ' pc one ' are dropped; the one inside stays.
    webExec("insert into tblWebUserPermission values ('bob', ' pc one ', 1, 5, 31, 15, 3, 1)");
    WebPermissionModel model;
    load(model);
    ASSERT_EQ(model.dictUser.Keys(), QStringList{"BOB"});
    const WebUser& bob = *model.dictUser.Item("BOB");
    EXPECT_EQ(bob.userid, "BOB");
    EXPECT_EQ(bob.ProfitCenter, "PC ONE");
    EXPECT_EQ(bob.FinanceAccountingView, 1);
    EXPECT_EQ(bob.FinanceAccess, 5);
    EXPECT_EQ(bob.TradingAccess, 31);
    EXPECT_EQ(bob.ManagerAccess, 15);
    EXPECT_EQ(bob.AdministrativeAccess, 3);
    EXPECT_EQ(bob.SiteAccess, 1);
}

TEST_F(WebModelTest, ADuplicateNormalisedIdEndsTheUserLoadKeepingTheEarlierRows) {
    addUser(" jsmith");
    addUser("ABC");
    // Differs from ' jsmith' as stored but becomes the same key, so adding it raises 457. ABC is
    // already in by then, and ZED is never reached.
    addUser("JSMITH");
    addUser("ZED");
    dialogs.expect(wrongBox(457, VbRuntimeError(457).description()));
    WebPermissionModel model;
    load(model);
    EXPECT_EQ(model.dictUser.Keys(), QStringList({"JSMITH", "ABC"}));
}

TEST_F(WebModelTest, ANullOrAValueBeyondSixteenBitsEndsItsLoad) {
    // The column is widened so that the table itself accepts 40000. The limit under test is the
    // model's: a signed 16-bit value ends at 32767, so user B overflows with error 6.
    webExec("alter table tblWebUserPermission alter column TradingAccess type integer");
    webExec("alter table tblWebUserPermission alter column ProfitCenter drop not null");
    addUser("A", 1);
    addUser("B", 40000);
    addUser("C", 1);
    WebPermissionModel model;
    dialogs.expect(wrongBox(6, VbRuntimeError(6).description()));
    load(model);
    EXPECT_EQ(model.dictUser.Keys(), QStringList{"A"});

    // B now has a value that fits, so the null is the only thing left to stop the load, this time
    // with error 94. A is kept and C is again not reached.
    webExec("update tblWebUserPermission set TradingAccess = 1, ProfitCenter = null where UserID = "
            "'B'");
    dialogs.expect(wrongBox(94, VbRuntimeError(94).description()));
    load(model);
    EXPECT_EQ(model.dictUser.Keys(), QStringList{"A"});
}

TEST_F(WebModelTest, AnEmptyTableLeavesItsDictionaryAsItWas) {
    addUser("A");
    addGroup("ROOT", "");
    WebPermissionModel model;
    load(model);
    webExec("delete from tblWebUserPermission");
    webExec("delete from tblWebOrganization");
    ado::Connection cn = web->connect();
    // The single loads are called here without ClearData. A table without rows is no failure and
    // replaces nothing, so the old entries stay.
    showFailures({model.LoadWebUsers(cn), model.LoadWebGroups(cn)});
    EXPECT_EQ(model.dictUser.Keys(), QStringList{"A"});
    EXPECT_EQ(model.dictGroup.Keys(), QStringList{"ROOT"});
    // Emptying is the work of ClearData alone; the load after it finds no rows and leaves the
    // dictionary empty.
    model.ClearData();
    showFailures({model.LoadWebUsers(cn)});
    EXPECT_EQ(model.dictUser.Count(), 0);
}

TEST_F(WebModelTest, GroupsKeepEveryColumnNormalised) {
    // The columns are name, description, parent, child and sibling, in that order.
    webExec(
        "insert into tblWebOrganization values ('sales', 'Sales desk', ' root ', 'east', 'west')");
    WebPermissionModel model;
    load(model);
    const WebGroup& sales = *model.dictGroup.Item("SALES");
    EXPECT_EQ(sales.GroupID, "SALES");
    EXPECT_EQ(sales.GroupDes, "SALES DESK");
    EXPECT_EQ(sales.Parent, "ROOT");
    EXPECT_EQ(sales.Child, "EAST");
    EXPECT_EQ(sales.Sibling, "WEST");
}

// The two directions hold different things: dictGroupUser lists entries such as SALES.ADMIN under
// the group, while dictUserGroup lists bare group names under the user. Sales and SALES fall under
// one key.
TEST_F(WebModelTest, MapRowsAreGroupedFromBothSidesAsTheyStand) {
    addMember("Sales", "jsmith");
    addMember("ROOT", "ADMIN");
    addMember("SALES", "ADMIN");
    addMember("SALES", "JSMITH");
    WebPermissionModel model;
    load(model);
    EXPECT_EQ(model.dictGroupUser.Keys(), QStringList({"ROOT", "SALES"}));
    // A user without a permission row is still mapped; a repeated row counts twice.
    QStringList sales = model.dictGroupUser.Item("SALES");
    // Sorted because the order of members within a group is not what is being checked.
    sales.sort();
    EXPECT_EQ(sales, QStringList({"SALES.ADMIN", "SALES.JSMITH", "SALES.JSMITH"}));
    EXPECT_EQ(model.dictUserGroup.Keys(), QStringList({"ADMIN", "JSMITH"}));
    EXPECT_EQ(model.dictUserGroup.Item("JSMITH"), QStringList({"SALES", "SALES"}));
    EXPECT_EQ(model.dictUser.Count(), 0);
}

TEST_F(WebModelTest, TwoRunsOfOneNameOrABlankNameEndTheMapLoad) {
    struct Case {
        const char* group;
        const char* user;
        // MIDDLE lies between the two spellings of SALES, so the name comes up in a second run and
        // its key would be added twice: 457. The blank name ends the load with 91.
        int number;
    } cases[] = {{" sales", "B", 457}, {" ", "B", 91}};
    for (const Case& c : cases) {
        webExec("delete from tblWebUserOrgMap");
        addMember("SALES", "A");
        addMember("MIDDLE", "A");
        addMember(c.group, c.user);
        dialogs.answer();
        WebPermissionModel model;
        load(model);
        ASSERT_FALSE(dialogs.boxes().empty());
        EXPECT_TRUE(dialogs.boxes().back().text.startsWith("Wrong\r\n" + QString::number(c.number)))
            << dialogs.boxes().back().text.toStdString();
        // The first pass failed: the second did not run.
        EXPECT_EQ(model.dictUserGroup.Count(), 0) << c.group;
    }
}

TEST_F(WebModelTest, TheTreeOfLoadedRowsKeysItsUsersByTheirMemberEntries) {
    addGroup("ROOT", "");
    addGroup("sales", " root ");
    addGroup("Desk", "ROOT");
    addMember("sales", " bob"); // a blank inside the entry stays
    addMember("SALES", "jsmith");
    addMember("SALES", "JSMITH"); // the same entry again: one node
    // Shows that upper-casing reaches beyond ASCII: the key looked for below holds the capital
    // letter.
    addMember("Desk", "\u00e9");
    addMember("ROOT", "admin");
    WebPermissionModel loaded;
    load(loaded);
    // The same dictionaries given as values rather than as rows.
    WebPermissionModel given;
    // Copies the dictionaries through Add, so both models hold equal content and must give the
    // same keys in the same order.
    for (const auto& [name, group] : loaded.dictGroup.entries())
        given.dictGroup.Add(name, group);
    for (const auto& [name, members] : loaded.dictGroupUser.entries())
        given.dictGroupUser.Add(name, members);
    QStringList keys;
    for (const WebTreeNode& node : TreeNodes(loaded))
        keys.append(node.key);
    QStringList expected;
    for (const WebTreeNode& node : TreeNodes(given))
        expected.append(node.key);
    EXPECT_EQ(keys, expected);
    // Three groups and four distinct members; the second JSMITH row adds no node.
    EXPECT_EQ(keys.size(), 7);
    for (const char* key : {"ROOT.ADMIN", "SALES. BOB", "SALES.JSMITH", "DESK.\u00c9"})
        EXPECT_TRUE(keys.contains(QString::fromUtf8(key))) << key;
}

TEST_F(WebModelTest, EveryLoadFailsWithItsBoxWhenTheConnectionIsClosed) {
    WebPermissionModel model;
    // Never opened, so every load fails at once. One failure does not keep the next load from
    // running, and the maps count as one part although they fill two dictionaries.
    ado::Connection closed;
    dialogs.answer().answer().answer();
    const WebLoadFailures failed = model.LoadAll(closed);
    QList<WebLoadPart> parts;
    for (const WebLoadFailures::Entry& load : failed) {
        parts << load.part;
        ShowWebError("Wrong", load.failure);
    }
    EXPECT_EQ(parts,
              (QList<WebLoadPart>{WebLoadPart::Users, WebLoadPart::Groups, WebLoadPart::Maps}));
    ASSERT_EQ(dialogs.boxes().size(), 3u);
    for (const auto& box : dialogs.boxes()) {
        EXPECT_TRUE(box.text.startsWith("Wrong\r\n"));
        EXPECT_EQ(box.icon(), vbCritical);
        EXPECT_EQ(box.title, kAppTitle);
    }
}

// The web permission operations on their own: a save of users undone
// whole at a failure of any of its calls, the load's failed parts, and the
// rules of a group's place.
#include "WebpermsFixture.h"
#include "qb/WebOperations.h"
#include "qbtest/TestSession.h"

#include <gtest/gtest.h>

using namespace qb;

namespace {

class WebOperationsTest : public WebpermsTest {
protected:
    // ROOT with A and B under it, B under A's sibling C; P in A and B, Q in A.
    void threeGroups() {
        addGroup("ROOT", "");
        addGroup("A", "ROOT");
        addGroup("B", "ROOT");
        addGroup("C", "A");
        addUser("P", 1, "PC1");
        addUser("Q", 2);
        addMember("A", "P");
        addMember("B", "P");
        addMember("A", "Q");
    }
    // Each user with its trading access and groups, as the database holds them.
    QStringList users() {
        return webColumn("select p.UserID || ' ' || p.TradingAccess || ' ' || coalesce(("
                         "select string_agg(m.OrganizationName, ',' order by m.OrganizationName) "
                         "from tblWebUserOrgMap m where m.UserID = p.UserID), '') "
                         "from tblWebUserPermission p order by 1");
    }
    static Access access() { return Access::Of(qbtest::TestSession()); }
};

} // namespace

// The save of an update: P deleted, P and a new R created, each mapped to
// its groups. A call that fails at any step leaves everything as it was.
TEST_F(WebOperationsTest, ASaveOfUsersIsUndoneWholeAtAFailureOfAnyOfItsCalls) {
    threeGroups();
    WebUser p;
    p.userid = "P";
    p.TradingAccess = 7;
    WebUser r;
    r.userid = "R";
    r.TradingAccess = 3;
    const WebUsersSave save{{"P"}, {p, r}, {{"P", {"C"}}, {"R", {"A", "B"}}}};
    const QStringList before = users();
    ASSERT_EQ(before, (QStringList{"P 1 A,B", "Q 2 A"}));
    const struct {
        const char* trigger; // "before <trigger> for each row"
        const char* table;
    } steps[] = {
        {"delete on tblWebUserPermission", "tblWebUserPermission"},
        {"insert on tblWebUserPermission for each row when (new.UserID = 'R')",
         "tblWebUserPermission"},
        {"insert on tblWebUserOrgMap for each row when (new.UserID = 'R')", // the last call
         "tblWebUserOrgMap"},
    };
    webExec("create function qb_fail() returns trigger language plpgsql as $$ "
            "begin raise exception 'injected'; end $$");
    for (const auto& step : steps) {
        SCOPED_TRACE(step.trigger);
        QString trigger = step.trigger;
        if (!trigger.contains("for each row"))
            trigger += " for each row";
        webExec("create trigger qb_fail before " + trigger + " execute function qb_fail()");
        const Outcome<> saved = SaveWebUsers(access(), save);
        ASSERT_TRUE(saved.isFailed());
        EXPECT_TRUE(saved.failure().description.contains("injected"));
        EXPECT_EQ(users(), before);
        webExec(QString("drop trigger qb_fail on %1").arg(step.table));
    }
    ASSERT_TRUE(SaveWebUsers(access(), save).isDone());
    EXPECT_EQ(users(), (QStringList{"P 7 C", "Q 2 A", "R 3 A,B"}));
}

// Each load that fails is a part of its own, the others delivered: the
// groups gone, the users still come, and the tree without ROOT fails too.
TEST_F(WebOperationsTest, ALoadThatFailsIsAPartAndTheOthersAreDelivered) {
    threeGroups();
    const Outcome<WebPermissionsRead> whole = ReadWebPermissions(access());
    ASSERT_TRUE(whole.isDone());
    EXPECT_TRUE(whole.failedParts().empty());
    EXPECT_EQ(whole.value().tree.nodeCount(), 7);

    webExec("alter table tblWebOrganization rename to qb_gone");
    const Outcome<WebPermissionsRead> read = ReadWebPermissions(access());
    ASSERT_TRUE(read.isDone());
    QList<WebLoadPart> parts;
    for (const auto& entry : read.failedParts())
        parts << entry.part;
    EXPECT_EQ(parts, (QList<WebLoadPart>{WebLoadPart::Groups, WebLoadPart::Tree}));
    EXPECT_EQ(read.value().model.dictUser.Keys(), (QStringList{"P", "Q"}));
    EXPECT_EQ(read.value().model.dictUserGroup.Item("P"), (QStringList{"A", "B"}));
}

TEST_F(WebOperationsTest, AGroupsPlaceIsCheckedOnTheLoadedModel) {
    threeGroups();
    WebPermissionModel model;
    load(model);
    const char* const outside =
        "The parent group must be an existing group outside this group's subtree.";
    const struct {
        const char* name;
        const char* parent;
        const char* refusal; // null: done
        GroupField field;
    } newGroups[] = {
        {"", "A", "Please input GroupName!", GroupField::Name},
        {" ", "", "Please select the parent group.", GroupField::Parent},
        {"d", "nope", outside, GroupField::Parent},
        {"d", " c ", nullptr, GroupField::None},
    };
    for (const auto& c : newGroups) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.parent);
        const Outcome<GroupChecked> checked = CheckNewGroup(model, c.name, c.parent);
        EXPECT_EQ(checked.isDone(), c.refusal == nullptr);
        if (!c.refusal)
            continue;
        ASSERT_TRUE(checked.isRefused());
        EXPECT_EQ(checked.refusal().text, c.refusal);
        EXPECT_EQ(checked.refusal().style, vbOKOnly + vbCritical);
        EXPECT_EQ(checked.refusal().field, c.field);
    }
    // A group is no parent of itself nor of a group above it.
    for (const char* parent : {"A", "C", "NOPE"})
        EXPECT_TRUE(CheckGroupParent(model, "A", parent).isRefused()) << parent;
    EXPECT_TRUE(CheckGroupParent(model, "C", "b").isDone());
}

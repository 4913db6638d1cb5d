/*
 * Checks how TreeNodes turns the group and member dictionaries into a flat list of nodes, without
 * a database. A test fills a Fixture and compares keys, labels, icons and parents. A parent is an
 * index into the same list, and -1 marks the root.
 */
#include "WebpermsFixture.h"
#include "qb/WebPermissionModel.h"

#include <gtest/gtest.h>

using namespace qb;

namespace {

struct Fixture {
    WebPermissionModel model;
    void group(const QString& name, const QString& parent) {
        auto g = std::make_shared<WebGroup>();
        g->GroupID = name;
        g->Parent = parent;
        model.dictGroup.Add(name, g);
    }
    void members(const QString& group, const QStringList& users) {
        QStringList entries;
        for (const QString& user : users)
            entries.append(MemberEntry(group, user));
        model.dictGroupUser.Add(group, entries);
    }
    // Builds the tree anew on each call, so a test can change the model and ask again.
    QStringList keys() const {
        QStringList keys;
        for (const WebTreeNode& node : TreeNodes(model))
            keys.append(node.key);
        return keys;
    }
};

} // namespace

TEST(WebTree, UsersComeBeforeChildGroupsInDictionaryOrder) {
    Fixture f;
    f.group("A", "ROOT");
    f.group("B", "ROOT");
    f.group("OUTSIDE", "NOWHERE");
    f.group("ROOT", "");
    f.members("A", {"X"});
    f.members("OUTSIDE", {"Y"});
    f.members("ROOT", {"ADMIN1"});
    const std::vector<WebTreeNode> nodes = TreeNodes(f.model);
    // Four groups and three members make seven; OUTSIDE and its user Y drop out, as no chain of
    // parents joins them to ROOT.
    ASSERT_EQ(nodes.size(), 5u);
    EXPECT_EQ(f.keys(), QStringList({"ROOT", "ROOT.ADMIN1", "A", "A.X", "B"}));
    EXPECT_EQ(nodes[0].picture, WebTreeNode::RootIcon);
    EXPECT_EQ(nodes[0].parent, -1);
    EXPECT_EQ(nodes[1].label, "ADMIN1");
    EXPECT_EQ(nodes[1].picture, WebTreeNode::UserIcon);
    EXPECT_EQ(nodes[2].picture, WebTreeNode::GroupIcon);
    EXPECT_EQ(nodes[3].parent, 2);
    EXPECT_EQ(nodes[4].parent, 0);
}

TEST(WebTree, AUserInTwoGroupsHasANodeUnderEachAndARepeatedRowOne) {
    Fixture f;
    f.group("A", "ROOT");
    f.group("B", "ROOT");
    f.group("ROOT", "");
    f.members("A", {"U", "U"});
    f.members("B", {"U"});
    EXPECT_EQ(f.keys(), QStringList({"ROOT", "A", "A.U", "B", "B.U"}));
}

TEST(WebTree, ParentLoopsEndTheWalkAndTheRestBuilds) {
    Fixture f;
    f.group("A", "C");
    f.group("B", "A");
    f.group("C", "B");
    f.group("D", "ROOT");
    f.group("E", "D");
    f.group("ROOT", "ROOT");
    f.group("X", "X");
    // A, B and C only name each other and X names itself, so the walk down from ROOT never meets
    // them.
    EXPECT_EQ(f.keys(), QStringList({"ROOT", "D", "E"}));

    // ROOT under one of its own descendants: the walk comes back to ROOT and stops there.
    f.model.dictGroup.Item("ROOT")->Parent = "E";
    EXPECT_EQ(f.keys(), QStringList({"ROOT", "D", "E"}));
}

TEST(WebTree, NoRootIsARunTimeError) {
    Fixture f;
    EXPECT_THROW(TreeNodes(f.model), RuntimeError);
    // A group with an empty parent does not stand in for ROOT.
    f.group("A", "");
    EXPECT_THROW(TreeNodes(f.model), RuntimeError);
}

/*
 * Drives the permission manager window against the test's web database: building the tree,
 * searching, highlighting nodes and opening the editor. A test fills the tables first, because
 * openManager() reads them into the tree, then clicks or types and checks the current node, the
 * keys in tvwNodeCol and the node colours. The editor is a separate window that keeps its state
 * from one Edit to the next until the manager closes. A message box that a step will bring up has
 * to be queued on dialogs before that step.
 */
#include "WindowsFixture.h"
#include "qbtest/Operations.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace qb;

namespace {

class ManagerTest : public WebWindowsTest {
protected:
    // Looks a node up by key, not by label: a user's key is group.user, so A.U and B.U stay apart
    // though both are labelled U.
    QColor back(const QString& key) { return tree().background(node(key)); }
    // Read from the palette at run time, so the comparison holds whatever colours the platform
    // style uses.
    static QColor highlight() { return QApplication::palette().color(QPalette::Highlight); }
    void search(const QString& text) {
        manager_->txtSearchObject->setFocus();
        manager_->txtSearchObject->setText(text);
        QTest::keyClick(manager_->txtSearchObject, Qt::Key_Return);
    }
};

} // namespace

TEST_F(ManagerTest, RefreshBuildsTheTreeInOrderAndExpandsTwoLevels) {
    smallTree();
    frmWebPermissionManager& m = openManager();
    EXPECT_EQ(m.windowTitle(), "Permission Manager");
    // Depth first, with a group's users ahead of its child groups: A gives X, U and then group C,
    // and B gives U and V.
    EXPECT_EQ(nodeLabels(), QStringList({"ROOT", "ADMIN1", "A", "X", "U", "C", "B", "U", "V"}));
    QTreeView* view = m.trvHierarchy;
    for (const char* expanded : {"ROOT", "A", "B"})
        EXPECT_TRUE(view->isExpanded(tree().indexOfNode(node(expanded)))) << expanded;
    // ROOT is the first level, A and B the second; C lies on the third and stays closed.
    EXPECT_FALSE(view->isExpanded(tree().indexOfNode(node("C"))));
    EXPECT_TRUE(m.cmdCreateNew->isEnabled());
    EXPECT_FALSE(m.cmdEdit->isEnabled());

    // A click anywhere in the tree enables Edit; Refresh reads the tables again.
    clickNode("A.X");
    EXPECT_TRUE(m.cmdEdit->isEnabled());
    addMember("C", "V");
    click(m.cmdFresh);
    EXPECT_FALSE(m.cmdEdit->isEnabled());
    EXPECT_TRUE(m.tvwNodeCol.isEmpty());
    EXPECT_NE(node("C.V"), -1);
}

TEST_F(ManagerTest, WithoutRootTheTreeStaysEmptyAfterTheWrongBox) {
    addGroup("A", "");
    // Queued ahead of openManager(), which loads the tree and so raises the box. Group A has an
    // empty parent, but that does not make it a root: only the name ROOT counts.
    dialogs.expect("Wrong\r\n424\r\nThe web database has no group ROOT.");
    frmWebPermissionManager& m = openManager();
    EXPECT_EQ(tree().nodeCount(), 0);
    EXPECT_TRUE(m.cmdCreateNew->isEnabled());
}

TEST_F(ManagerTest, AParentLoopThroughRootBuildsWithoutHanging) {
    smallTree();
    // C lies under A and A under ROOT, so this closes the ring ROOT, A, C, ROOT. The expected
    // labels are those of the plain tree: coming back to ROOT adds no second node.
    webExec("update tblWebOrganization set Parent = 'C' where OrganizationName = 'ROOT'");
    openManager();
    EXPECT_EQ(nodeLabels(), QStringList({"ROOT", "ADMIN1", "A", "X", "U", "C", "B", "U", "V"}));
}

TEST_F(ManagerTest, SearchMarksTheFirstMatchByItsKind) {
    smallTree();
    frmWebPermissionManager& m = openManager();
    // The text is trimmed and upper-cased and written back to the box. U then fits both A.U and
    // B.U, and A.U wins because it comes first in the tree.
    search("  u ");
    EXPECT_EQ(m.txtSearchObject->text(), "U");
    EXPECT_EQ(m.currentNode(), node("A.U"));
    EXPECT_EQ(back("A.U"), QColor(100, 100, 255));
    EXPECT_NE(back("B.U"), QColor(100, 100, 255));
    // What was found is chosen, as by a click: Edit acts on it.
    EXPECT_EQ(m.tvwNodeCol, QStringList{"A.U"});
    EXPECT_TRUE(m.cmdEdit->isEnabled());

    search("C");
    // A found group is marked in a different colour from a found user, which got (100, 100, 255)
    // above.
    EXPECT_EQ(back("C"), QColor(250, 250, 100));
    EXPECT_TRUE(m.trvHierarchy->isExpanded(tree().indexOfNode(node("A"))));
    EXPECT_EQ(m.tvwNodeCol, QStringList{"C"});
    click(m.cmdEdit);
    EXPECT_EQ(editor().group, "C");
    EXPECT_EQ(editor().SSTab1->currentIndex(), 1);
    editor().hide();

    const int current = m.currentNode();
    // ROOT is in the tree, yet searching for it leaves the current node alone, and no box is
    // queued for it.
    search("ROOT");
    EXPECT_EQ(m.currentNode(), current);

    dialogs.expect("There are no match to your search, change and try again ! ");
    // ADMIN1 begins with AD, so this shows that a label has to match whole.
    search("AD");
    EXPECT_EQ(dialogs.boxes().back().title, "Info !");
    EXPECT_EQ(dialogs.boxes().back().icon(), vbInformation);
    dialogs.expect("There are no match to your search, change and try again ! ");
    m.txtSearchObject->clear();
    // GO with an empty box is answered as a search without a match, unlike the Enter below.
    click(m.cmdGO);
    // Enter with an empty box does nothing.
    QTest::keyClick(m.txtSearchObject, Qt::Key_Return);
}

TEST_F(ManagerTest, CtrlClicksAddAndRemoveHighlightsAndTheLastStays) {
    smallTree();
    frmWebPermissionManager& m = openManager();
    clickNode("A");
    clickNode("B", Qt::ControlModifier);
    clickNode("C", Qt::ControlModifier);
    EXPECT_EQ(m.tvwNodeCol, QStringList({"A", "B", "C"}));
    EXPECT_EQ(back("B"), highlight());
    clickNode("B", Qt::ControlModifier);
    EXPECT_EQ(m.tvwNodeCol, QStringList({"A", "C"}));
    EXPECT_NE(back("B"), highlight());
    // Taking one highlight off leaves no current node, even though A and C are still highlighted.
    EXPECT_EQ(m.currentNode(), -1);
    clickNode("C", Qt::ControlModifier);
    EXPECT_EQ(m.tvwNodeCol, QStringList({"A"}));
    // A is the only highlight left, so the Ctrl click that would remove it changes nothing.
    clickNode("A", Qt::ControlModifier);
    EXPECT_EQ(m.tvwNodeCol, QStringList({"A"}));

    // Ctrl+Shift acts as a plain click.
    clickNode("B", Qt::ControlModifier);
    clickNode("C", Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(m.tvwNodeCol, QStringList({"C"}));

    // A press beside the nodes clears the highlights and keeps the current node.
    const int current = m.currentNode();
    // Five pixels above the bottom edge of the viewport. This relies on the small tree ending
    // higher up, so that the press meets no node.
    QTest::mouseClick(m.trvHierarchy->viewport(), Qt::LeftButton, {},
                      QPoint(5, m.trvHierarchy->viewport()->height() - 5));
    EXPECT_TRUE(m.tvwNodeCol.isEmpty());
    EXPECT_EQ(m.currentNode(), current);
}

TEST_F(ManagerTest, ASearchMarkOnAHighlightedNodeDoesNotHideItFromTheSet) {
    smallTree();
    frmWebPermissionManager& m = openManager();
    clickNode("A");
    // The search replaces the set as a plain click would: A drops out and B is the only entry.
    search("B");
    clickNode("A", Qt::ControlModifier);
    EXPECT_EQ(m.tvwNodeCol, QStringList({"B", "A"}));
    // B carries the search colour here, not the highlight. The click must still find it in
    // tvwNodeCol and remove it; judging by colour would take B for a node that is not highlighted.
    clickNode("B", Qt::ControlModifier);
    EXPECT_EQ(m.tvwNodeCol, QStringList({"A"}));
}

TEST_F(ManagerTest, EditPassesTheCurrentUserTheHighlightsAndTheTab) {
    smallTree();
    frmWebPermissionManager& m = openManager();
    clickNode("B");
    clickNode("B.V", Qt::ControlModifier);
    clickNode("A.U", Qt::ControlModifier);
    click(m.cmdEdit);
    frmWebPermissionEdit& e = editor();
    EXPECT_TRUE(e.isVisible());
    EXPECT_TRUE(e.bEdit);
    EXPECT_EQ(e.user, "U");
    // The names follow the order of the clicks and lose their group prefix: B, B.V and A.U arrive
    // as B, V and U. The last one clicked is the current user.
    EXPECT_EQ(e.userList, QStringList({"B", "V", "U"}));
    // Tab 0 belongs to users and tab 1 to groups; the kind of the current node decides between
    // them.
    EXPECT_EQ(e.SSTab1->currentIndex(), 0);
    EXPECT_TRUE(e.bMultiUser);
    // Only web users are listed.
    EXPECT_EQ(entries(e.lstUserIDs), QStringList({"V", "U"}));

    // The editor stays loaded: Edit on a group sets the members and the tab only.
    clickNode("C");
    click(m.cmdEdit);
    EXPECT_EQ(e.group, "C");
    EXPECT_TRUE(e.userList.isEmpty());
    EXPECT_EQ(e.SSTab1->currentIndex(), 1);
    EXPECT_TRUE(e.bMultiUser);

    // Closing the manager unloads its editor: shown again, it is loaded afresh,
    // and a group alone is no longer a multi-user edit.
    m.close();
    EXPECT_FALSE(e.isVisible());
    e.ShowEditor(0);
    EXPECT_TRUE(e.cmbUserIDs->isVisible());
    EXPECT_FALSE(e.lstUserIDs->isVisible());
    e.close();
}

TEST_F(ManagerTest, EditWithoutACurrentNodeShowsTheGroupTabOnTheGroupLeftThere) {
    smallTree();
    frmWebPermissionManager& m = openManager();
    // Set before Edit is clicked. With no current node there is no group to pass on, so the C
    // shown later can only be this one.
    editor().group = "C";
    clickNode("A");
    clickNode("B", Qt::ControlModifier);
    // The second Ctrl click takes B off again, which clears the current node while A stays
    // highlighted and keeps Edit usable.
    clickNode("B", Qt::ControlModifier);
    ASSERT_EQ(m.currentNode(), -1);
    click(m.cmdEdit);
    EXPECT_EQ(editor().SSTab1->currentIndex(), 1);
    EXPECT_EQ(editor().txtGroupName->text(), "C");
    EXPECT_EQ(editor().txtGroupDes->text(), "DESK C");
}

TEST_F(ManagerTest, AnUnreachableDatabaseGivesItsBoxesAndAnEmptyTree) {
    qbtest::TestSession().sWebDB =
        "Provider=SQLOLEDB;Data Source=127.0.0.1,1;Initial Catalog=Web;User Id=x;Password=y;";
    // One box for the connection, then one each for the users, the groups, the maps and the tree
    // that finds no ROOT: five in all.
    for (int i = 0; i < 5; ++i)
        dialogs.answer();
    frmWebPermissionManager& m = openManager();
    EXPECT_EQ(tree().nodeCount(), 0);
    ASSERT_EQ(dialogs.boxes().size(), 5u);
    EXPECT_TRUE(dialogs.boxes()[0].text.startsWith("Connection error to web database.\r\n"));
    EXPECT_FALSE(dialogs.boxes()[0].text.contains("Password"));
    for (int i = 1; i < 5; ++i)
        EXPECT_TRUE(dialogs.boxes()[i].text.startsWith("Wrong\r\n"));
    // Closing the window also disconnects, and the connection never opened, so this box has to be
    // queued before close().
    dialogs.expect("Cannot disconnect from the web database.\r\n3704\r\n"
                   "Operation is not allowed when the object is closed.");
    m.close();
}

TEST_F(ManagerTest, ARefreshHoldsItsButtonsWhileTheTablesAreReadAndTheWindowAnswers) {
    smallTree();
    frmWebPermissionManager& m = openManager();
    // Added before the lock is taken, since the lock would hold up this insert as well.
    addMember("C", "V");
    ado::Connection blocker = web->connect();
    blocker.beginTrans();
    // In PostgreSQL this lock mode blocks even plain reads, so the refresh cannot finish until the
    // blocker lets go.
    blocker.execute("lock table tblWebUserOrgMap in access exclusive mode");
    // Clicked through QTest directly, because the checks below must see the window while the read
    // is still running.
    QTest::mouseClick(m.cmdFresh, Qt::LeftButton);
    for (QWidget* held :
         std::initializer_list<QWidget*>{m.cmdFresh, m.cmdCreateNew, m.cmdGO, m.trvHierarchy})
        EXPECT_FALSE(held->isEnabled()) << held->objectName().toStdString();
    // The cursor is waited for, as it need not change at the same moment as the buttons.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m.cursor().shape() == Qt::BusyCursor; }));
    // Releases the lock. It has to come before the wait below, which would otherwise wait for a
    // read that cannot end.
    blocker.rollbackTrans();
    ASSERT_TRUE(qbtest::WaitForOperations());
    EXPECT_TRUE(m.cmdFresh->isEnabled());
    EXPECT_TRUE(m.trvHierarchy->isEnabled());
    EXPECT_FALSE(m.cmdEdit->isEnabled());
    EXPECT_NE(node("C.V"), -1);
}

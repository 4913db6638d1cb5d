/*
 * Puts the account editor on a seeded database and drives it with simulated mouse and key events.
 * SetUp points the shared session at the test's database and fills it; the window is made at the
 * first call of editor(), which helpers such as loadTrader() make themselves. The input helpers
 * wait for the operations they start, so a test can check widgets, scalar() or audits() straight
 * after. TearDown takes window, operations and database down in that order.
 */
#include "EditorFixture.h"

#include "qb/EditorSection.h"
#include "qb/Forms.h"
#include "qb/Marks.h"
#include "qb/Windows.h"
#include "qbtest/Operations.h"
#include "qbtest/SharedLists.h"
#include "qbtest/TestSession.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace qb;

void EditorTest::SetUp() {
    CoreDbTest::SetUp();
    RegisterWindows(qbtest::TestSession()); // the editor, its sections and the windows it opens, as
                                            // the program has them
    // The editor's operations open their own connections from these; the
    // web database is the trading one unless a test says otherwise.
    for (QString* connection :
         {&qbtest::TestSession().sProductionDB, &qbtest::TestSession().sReplicationDB,
          &qbtest::TestSession().sHistoricDB, &qbtest::TestSession().sWebDB})
        *connection = db().connectionString();
    seedTwoAdministrators();
    // The rows differ on purpose-made edges: ALI is a prefix of ALICE, three traders share the
    // surname Smith, CAROL has no firm, and BOB's balance is negative. Only ALICE and BOB have a
    // brokerage account, with blanks around ' 4AL1 ' and ' t '. The last insert gives ADMIN one
    // right per object of the window.
    db().exec(R"(
        insert into tblUser (TraderID, AccountCode, Firm, BeginningBalance, Name) values
            ('ALICE', 'NYC01', 'QBTR', 250000, 'Alice Smith'),
            ('ALI', 'NYC01', 'QBTR', 15000, 'Ali Hassan'),
            ('BOB', 'CHI01', 'VOZR', -2500.75, 'Bob Smith'),
            ('CAROL', 'CHI01', null, 0, 'Carol Jones'),
            ('IVAN', 'DAL01', 'QBTR', 40000, 'Ivan Smith');
        insert into tblBrokerageAccount (TraderID, traderAccount, subcat, subacct, Closed,
                                         OldAcct, SubAccount, OldBranch, OldRep) values
            ('ALICE', ' 4AL1 ', 'std', '01', 'F', '1A-1', 'N', 'NY1', 'R12'),
            ('BOB', '5BO2', 'inv', '02', ' t ', null, null, null, null);
        insert into UA2_UserObject (UserID, ObjectID, Rights)
            select 'ADMIN', ObjectID, 'F' from UA2_Object where FormName = 'frmUserMgmt';
    )");
    // Comes after the connection strings and the inserts, so that the lists are loaded with the
    // rows in place.
    qbtest::LoadLists(qbtest::TestSession(),
                      {qbtest::List::Offices, qbtest::List::Traders, qbtest::List::MPIDs});
}

void EditorTest::TearDown() {
    // Find, unlike editor(), does not load a window just to delete it when the test never used
    // one.
    if (frmUserMgmt* window = forms::Find<frmUserMgmt>(qbtest::TestSession()))
        delete window;
    // What the test left running ends before its database goes.
    qbtest::WaitForOperations();
    for (QString* connection :
         {&qbtest::TestSession().sProductionDB, &qbtest::TestSession().sReplicationDB,
          &qbtest::TestSession().sHistoricDB, &qbtest::TestSession().sWebDB})
        connection->clear();
    CoreDbTest::TearDown();
}

void EditorTest::revoke(const QString& objectName) {
    db().exec("delete from UA2_UserObject u using UA2_Object o where o.ObjectID = u.ObjectID "
              "and o.FormName = 'frmUserMgmt' and o.ObjectName = ? and u.UserID = 'ADMIN'",
              {objectName});
}

void EditorTest::grant(const QString& form, const QString& objectName) {
    // Defined first, because the insert below selects its ObjectID from UA2_Object and adds no row
    // when nothing matches.
    db().exec("select ua2_define_privilege('Test', ?, array[?]::text[])", {form, objectName});
    db().exec("insert into UA2_UserObject (UserID, ObjectID, Rights) select 'ADMIN', ObjectID, 'F' "
              "from UA2_Object where FormName = ? and ObjectName = ? on conflict do nothing",
              {form, objectName});
}

frmUserMgmt& EditorTest::editor() {
    // Has to be read before Load, after which Find would succeed. Later calls skip the wait and
    // return at once, whatever is still running.
    const bool loading = !forms::Find<frmUserMgmt>(qbtest::TestSession());
    frmUserMgmt& window = forms::Load<frmUserMgmt>(qbtest::TestSession());
    // Its rights come off the GUI thread: the test starts once they are in.
    if (loading) {
        EXPECT_TRUE(qbtest::WaitForOperations());
    }
    return window;
}

void EditorTest::typeLookup(const QString& typed, int key) {
    QLineEdit* box = editor().txtUser;
    box->clear();
    QTest::keyClicks(box, typed);
    QTest::keyClick(box, static_cast<Qt::Key>(key));
    EXPECT_TRUE(qbtest::WaitForOperations());
}

void EditorTest::loadTrader(const QString& id) {
    // UpdateUser takes no argument: the trader to load is handed over in userToLoad, so this must
    // be set first.
    editor().userToLoad = id;
    editor().UpdateUser();
    EXPECT_TRUE(qbtest::WaitForOperations());
}

void EditorTest::update() {
    // Queued before the click, since click() returns only after the wait, too late to answer a
    // question the click raises.
    dialogs.answer(vbYes);
    click(editor().cmdUpdate);
}

void EditorTest::click(QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(qbtest::WaitForOperations());
}

void EditorTest::clickNode(int frameId) {
    QTreeWidget* tree = editor().treeUserSettings;
    QTreeWidgetItem* root = tree->topLevelItem(0);
    // Frame 0 is the root, and the loop is then skipped. Any other number is looked for among the
    // root's direct children only, by the number in their UserRole data.
    QTreeWidgetItem* node = frameId == 0 ? root : nullptr;
    for (int i = 0; !node && i < root->childCount(); ++i)
        if (root->child(i)->data(0, Qt::UserRole).toInt() == frameId)
            node = root->child(i);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_NE(node, nullptr) << "no node for frame " << frameId;
    if (!editor().isVisible())
        editor().show();
    const QRect place = tree->visualItemRect(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
    EXPECT_TRUE(qbtest::WaitForOperations());
}

void EditorTest::pick(QComboBox* combo, const QString& entry) {
    const int index = combo->findText(entry, Qt::MatchExactly | Qt::MatchCaseSensitive);
    ASSERT_GE(index, 0) << entry.toStdString();
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    // This only moves the highlight in the open list; the Return below makes the choice.
    view->setCurrentIndex(view->model()->index(index, 0));
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_TRUE(qbtest::WaitForOperations()); // a list the choice reads again
}

QWidget* EditorTest::widget(const QString& name) {
    return editor().findChild<QWidget*>(name);
}

QString EditorTest::tag(const QString& name) {
    return marks::Tag(editor().findChild<QObject*>(name));
}

QString EditorTest::scalar(const QString& sql, const QVariantList& values) {
    ado::Recordset rs = cn().execute(sql, values);
    // The eof test comes first, so no field is read from an empty result. A stored empty text
    // looks the same as null here.
    return rs.eof() || rs.field(0).isNull() ? QString() : rs.field(0).text();
}

QStringList EditorTest::audits(int code) {
    QStringList details;
    for (ado::Recordset rs = cn().execute(
             "select auditDetails from tblAudit where auditCode = ? order by auditID", {code});
         !rs.eof(); rs.moveNext())
        details << rs.field(0).text();
    return details;
}

void EditorTest::withoutProcedure(const QString& procedure, const std::function<void()>& load) {
    SCOPED_TRACE(procedure.toStdString());
    // The name is put into the text because an identifier cannot be a bound value. Without an
    // argument list, PostgreSQL needs the function name to be unique.
    db().exec(QString("alter function %1 rename to qb_test_gone").arg(procedure));
    // Boxes shown earlier in the test would otherwise count towards the single one expected below.
    dialogs.clearRecords();
    dialogs.answer(vbOK);
    load();
    // Renamed back before the assertions, so a failed one cannot leave the procedure missing.
    // `load` must therefore wait for its own operations.
    db().exec(QString("alter function qb_test_gone rename to %1").arg(procedure));
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_TRUE(dialogs.boxes()[0].text.contains(procedure, Qt::CaseInsensitive))
        << dialogs.boxes()[0].text.toStdString();
}

/*
 * Drives the administrators window in tests the way a user would, with mouse clicks and key
 * presses, and reads the results back from the widgets and the database. SetUp seeds the data and
 * prepares the shared session; the window itself is created at the first call of window(). The
 * input helpers wait for running operations before they return, so a test can check the outcome on
 * its next line. TearDown removes the window and then clears the session settings.
 */
#include "AdminFixture.h"

#include "qb/Forms.h"
#include "qb/SharedLists.h"
#include "qbtest/Operations.h"
#include "qbtest/SharedLists.h"
#include "qbtest/TestSession.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace qb;

// The order matters: the base provides the database, the seed comes before the lists that are
// loaded from it, and the form is registered before window() can load it.
void AdminTest::SetUp() {
    CoreDbTest::SetUp();
    ASSERT_TRUE(registry.isValid());
    qputenv("QUELLBORNE_REGISTRY", registry.path().toUtf8());
    qbtest::TestSession().sProductionDB = db().connectionString();
    qbtest::TestSession().sReplicationDB = db().connectionString();
    // The seed holds deliberate odd cases. EMP01 has neither traders nor administrators, OPS names
    // a front end that is not in the table, T3 has no name, and fund F1 spans two offices. The
    // object 'shared' belongs to both Alpha and Beta, so SUPER holds Alpha in full but only half
    // of Beta.
    db().exec(R"(
        insert into tblOffices (AccountCode, Name, BrSeq) values
            ('NYC01', 'New York', '001'), ('CHI01', 'Chicago', '002'),
            ('BOS01', 'Boston', '003'), ('DEN01', 'Denver', '004'), ('EMP01', 'Empty Office', '005');
        insert into tblAdministrator (adminUser, adminName, userType, adminPrivilege, isFirm,
                                      BillableSubscriber, Application) values
            ('ADMIN', 'Avery Admin', 0, 3, 'Y', 'N', 'Tovrenta|WebTrader'),
            ('SUPER', 'Sam O''Neil', 1, 7, 'N', 'Y', 'Mobile'),
            ('WEB1', 'Wendy Web', 2, 0, 'N', 'N', ''),
            ('OPS', 'Olivia Smith', 0, 0, 'N', 'N', 'Gone|Tovrenta'),
            ('nora', 'Nora Smithers', 0, 0, 'N', 'N', '');
        insert into tblAdminFrontEnd (ApplicationName) values ('Tovrenta'), ('WebTrader'), ('Mobile');
        insert into tblOfficePrivilege (adminUser, AccountCode) values
            ('ADMIN', 'NYC01'), ('ADMIN', 'CHI01'), ('ADMIN', 'BOS01'),
            ('SUPER', 'NYC01'), ('SUPER', 'CHI01'), ('OPS', 'BOS01'), ('nora', 'BOS01');
        insert into tblUser (TraderID, AccountCode, Firm, Name) values
            ('T1', 'NYC01', 'QBTR', 'Tina One'), ('T2', 'CHI01', 'KSTR', 'Tom Two'),
            ('T3', 'BOS01', 'QBTR', null), ('T4', 'DEN01', 'KSTR', 'Tara Four'),
            ('T5', 'NYC01', 'QBTR', 'Ted Five');
        insert into tblBrokerageAccount (TraderID, OldRep) values ('T1', 'R12'), ('T5', ' R7 ');
        insert into tblFundingAccount (FundId, TraderID) values ('F1', 'T1'), ('F1', 'T4');
        select ua2_define_privilege('Alpha', 'frmTest', array['a1', 'shared']);
        select ua2_define_privilege('Beta', 'frmTest', array['b1', 'shared']);
        select ua2_define_privilege('Gamma', 'frmTest', array['g1']);
        insert into UA2_UserObject (UserID, ObjectID, Rights)
            select 'SUPER', ObjectID, 'F' from UA2_Object where ObjectName in ('a1', 'shared');
        insert into UA2_UserObject (UserID, ObjectID, Rights)
            select 'OPS', ObjectID, 'F' from UA2_Object where ObjectName = 'g1';
    )");
    actAs("ADMIN", kAdminRights);
    // The lists are kept in the session, so offices that a test inserts later are not in them
    // unless it loads them again.
    qbtest::LoadLists(qbtest::TestSession(), {qbtest::List::Offices, qbtest::List::Firms});
    forms::Register<frmAdminUser>(qbtest::TestSession());
}

// The window is deleted first, while the connection strings and the database it works with still
// exist. There may be none, as a test need not have opened it.
void AdminTest::TearDown() {
    if (window_)
        delete window_.data();
    qbtest::TestSession().sProductionDB.clear();
    qbtest::TestSession().sReplicationDB.clear();
    qunsetenv("QUELLBORNE_REGISTRY");
    CoreDbTest::TearDown();
}

// Creates the window on first use and again if it has gone since. Data a test adds before its
// first call is therefore there when the window loads.
frmAdminUser& AdminTest::window() {
    if (!window_) {
        window_ = &forms::Load<frmAdminUser>(qbtest::TestSession());
        window_->show();
        // Key presses depend on focus, so the window is made the active one.
        window_->activateWindow();
        EXPECT_TRUE(qbtest::WaitForOperations());
    }
    return *window_;
}

// The type is chosen first because it decides which logins are listed, and clickRow() needs the
// login to be there exactly once.
void AdminTest::open(const QString& type, const QString& login) {
    choose(window().cmbLoadType, type);
    clickRow(window().lstAdmins, login);
}

// The box is emptied first, as typing adds to what it holds; Return then enters the login.
void AdminTest::typeLogin(const QString& login) {
    clearBox(window().txtUser);
    typeInto(window().txtUser, login, Qt::Key_Return);
}

void AdminTest::save() {
    click(window().cmdSave);
}

// Leaves SUPER with one office added and the Beta row clicked, but not saved, so a test can either
// call save() or look at the pending change. The login must be loaded before anything is edited.
void AdminTest::editSuper() {
    open("Both", "SUPER");
    choose(window().cmbFirm, "All Firms");
    clickRow(window().lstOffices, "Denver");
    click(window().cmdAddOffice);
    clickRow(window().lstPrivilege, "Beta");
}

// The "C" collation sorts by byte value, so the expected order does not change with the locale of
// the database.
QStringList AdminTest::officesOf(const QString& login) {
    return column("select AccountCode from tblOfficePrivilege where adminUser = ? "
                  "order by AccountCode collate \"C\"",
                  {login});
}

// Restricted to the three privileges this fixture defines, so others in the database do not
// disturb the comparison.
QStringList AdminTest::privilegesOf(const QString& login) {
    return column("select Privilege from UA2_GetPrivilegeByUser(?) "
                  "where Privilege in ('Alpha', 'Beta', 'Gamma')",
                  {login});
}

int AdminTest::audits(int code) {
    return scalar("select count(*) from tblAudit where auditCode = ?", {code}).toInt();
}

// Puts a recording function in front of each of three database functions: the original is renamed,
// and a new one under the old name notes the call and passes it on, so the behaviour stays the
// same. Call it once per test, before the action to be watched; a second call would fail because
// test_calls exists already. A call whose transaction is rolled back leaves no note.
void AdminTest::recordOfficeCalls() {
    db().exec(R"(
        create table test_calls (n serial, call text);
        alter function UAD_DELtblOfficePrivilege(qb_id) rename to test_del;
        alter function UAD_INStblOfficePrivilege(qb_id, varchar) rename to test_ins;
        alter function UAd_LoadOfficesbyFirm(qb_id) rename to test_firm;
        create function UAD_DELtblOfficePrivilege(p_login qb_id) returns void language plpgsql as $$
        begin insert into test_calls (call) values ('DEL ' || p_login); perform test_del(p_login); end $$;
        create function UAD_INStblOfficePrivilege(p_login qb_id, p_codes varchar(8000)) returns void
        language plpgsql as $$
        begin insert into test_calls (call) values ('INS ' || p_login || ' ' || p_codes);
              perform test_ins(p_login, p_codes); end $$;
        create function UAd_LoadOfficesbyFirm(Firm qb_id default null)
        returns table ("name" varchar, "AccountCode" varchar) language plpgsql as $$
        begin insert into test_calls (call) values ('FIRM ' || coalesce(Firm, '(none)'));
              return query select * from test_firm(Firm); end $$;
    )");
}

// Returns notes such as "DEL OPS" in the order of the calls, and "FIRM (none)" where no firm was
// given. It needs recordOfficeCalls() first, which creates the table.
QStringList AdminTest::calls() {
    return column("select call from test_calls order by n");
}

// Waits after the click, so that work it started in the background is finished before the test
// goes on.
void AdminTest::click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton);
    EXPECT_TRUE(qbtest::WaitForOperations());
}

// Requires exactly one row with this text. The assertion leaves just this helper, so the calling
// test runs on after it fails. The modifiers allow selecting several rows, for instance with Ctrl
// held.
void AdminTest::clickRow(QListWidget* list, const QString& text, Qt::KeyboardModifiers modifiers) {
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    // A row outside the visible part has a rectangle outside the viewport, and a click there would
    // miss it.
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                      list->visualItemRect(found.first()).center());
    EXPECT_TRUE(qbtest::WaitForOperations());
}

// The same for a tree, where the text is looked for in the first column.
void AdminTest::clickRow(QTreeWidget* list, const QString& text) {
    const QList<QTreeWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(found.first()).center());
    EXPECT_TRUE(qbtest::WaitForOperations());
}

// Moves with the arrow keys, one entry per press, so the box reacts as it does to a user. From
// entry 0 to entry 2 that is two presses of Down; the second loop then has nothing to do. The
// window may also react to the entries passed on the way.
void AdminTest::choose(QComboBox* box, const QString& text) {
    const int target = box->findText(text);
    ASSERT_GE(target, 0) << text.toStdString();
    box->setFocus();
    for (int current = box->currentIndex(); current < target; ++current)
        QTest::keyClick(box, Qt::Key_Down);
    for (int current = box->currentIndex(); current > target; --current)
        QTest::keyClick(box, Qt::Key_Up);
    // Catches a press that did not move by exactly one entry.
    ASSERT_EQ(box->currentIndex(), target);
    EXPECT_TRUE(qbtest::WaitForOperations());
}

// Adds the text at the cursor and keeps what is in the box, so clearBox() comes first where it is
// to be replaced. A key of 0 means that none is pressed at the end.
void AdminTest::typeInto(QWidget* box, const QString& text, int key) {
    box->setFocus();
    QTest::keyClicks(box, text);
    if (key != 0)
        QTest::keyClick(box, static_cast<Qt::Key>(key));
    EXPECT_TRUE(qbtest::WaitForOperations());
}

// Selects the whole content and deletes it by keyboard, so the window sees the same events as from
// a user.
void AdminTest::clearBox(QWidget* box) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_TRUE(qbtest::WaitForOperations());
}

QStringList AdminTest::texts(const QListWidget* list) {
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result.append(list->item(i)->text());
    return result;
}

// The texts come in the order of the list, not in the order in which the rows were selected.
QStringList AdminTest::selectedTexts(const QListWidget* list) {
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            result.append(list->item(i)->text());
    return result;
}

// Takes the first column of the top-level rows; child rows are left out.
QStringList AdminTest::texts(const QTreeWidget* list) {
    QStringList result;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        result.append(list->topLevelItem(i)->text(0));
    return result;
}

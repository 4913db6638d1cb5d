/*
 * Prepares a database, a registry folder and a session for window tests, and drives the widgets as
 * a user would. SetUp inserts the rows, points the shared test session at the database and only
 * then loads the lists from it; TearDown clears the session's connection strings again. Most input
 * helpers wait for the operations they set off, so a test can check the results right after the
 * call. The remaining helpers read list rows and audit entries back for comparison.
 */
#include "SessionsFixture.h"
#include "qb/ServiceBoxes.h"
#include "qb/SharedLists.h"
#include "qbtest/Operations.h"
#include "qbtest/SharedLists.h"
#include "qbtest/TestSession.h"

#include <QCheckBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTest>

using namespace qb;

void SessionsTest::SetUp() {
    CoreDbTest::SetUp();
    ASSERT_TRUE(registry.isValid());
    qputenv("QUELLBORNE_REGISTRY", registry.path().toUtf8());
    ASSERT_TRUE(peers.setUp());
    qb::Session& session = qbtest::TestSession();
    // All three connection strings lead to the same test database.
    session.sProductionDB = session.sReplicationDB = session.sHistoricDB = db().connectionString();
    // The rows are chosen for their edge cases. ADMIN has no privilege for DEN01, so X9 belongs to
    // an office outside its reach, and EMP01 has no traders. Trader t4 is in lower case and has no
    // firm. The versions include one with blanks around it, one in lower case and a null, and the
    // two colours are written in different forms.
    db().exec(R"(
        insert into tblOffices (AccountCode, Name, BrSeq) values
            ('NYC01', 'New York', '001'), ('0042', 'Forty-Two', '002'),
            ('EMP01', 'Empty', '003'), ('DEN01', 'Denver', '004');
        insert into tblAdministrator (adminUser) values ('ADMIN');
        insert into tblOfficePrivilege (adminUser, AccountCode) values
            ('ADMIN', 'NYC01'), ('ADMIN', '0042'), ('ADMIN', 'EMP01');
        insert into tblMPID (MPID, ClearingFirm, ClearingCode, Color) values
            ('QBTR', 'Clear One', '1', 'RGB(0,0,255)'), ('KSTR', 'Clear One', '1', '255');
        insert into tblUser (TraderID, AccountCode, Firm, LoggedIn) values
            ('T1', 'NYC01', 'QBTR', 1), ('T2', 'NYC01', 'KSTR', 1), ('T3', '0042', 'QBTR', 1),
            ('t4', '0042', null, 1), ('X9', 'DEN01', 'QBTR', 1);
        insert into tblFrontEndSessions (TraderID, TovrentaVersion, LoggedIn, LoggedOut) values
            ('T1', 'QB 5.6.91', 1, 0), ('T2', ' QB 5.7.0 ', 2, 1), ('T3', 'QB 5.6.91', 1, 0),
            ('t4', 'W 2.1', 1, 0), ('T2', 'QB 5.6.91', 1, 1), ('X9', 'QB 9.9', 1, 0),
            ('T3', 'qb 1.0', 1, 0), ('T1', null, 1, 0);
        insert into tblAdminMessageCategory (ID, Name) values (1, 'Desk'), (2, 'Denver only');
        insert into tblAdminMessageCategoryUser (CategoryID, TraderID) values
            (1, 'T3'), (1, 'T1'), (2, 'X9');
    )");
    // Has to follow the inserts, or the lists would miss these rows.
    qbtest::LoadLists(session, {qbtest::List::Offices, qbtest::List::Traders, qbtest::List::MPIDs});
}

void SessionsTest::TearDown() {
    peers.tearDown();
    qb::Session& session = qbtest::TestSession();
    session.sProductionDB.clear();
    session.sReplicationDB.clear();
    session.sHistoricDB.clear();
    // The variable belongs to the whole process, so it would otherwise reach later tests.
    qunsetenv("QUELLBORNE_REGISTRY");
    CoreDbTest::TearDown();
}

// Looks the object up by form and name. An unknown pair selects no row and so grants nothing,
// without an error; a right already present is left as it is.
void SessionsTest::grant(const QString& form, const QString& object) {
    db().exec("insert into UA2_UserObject (UserID, ObjectID, Rights) "
              "select 'ADMIN', ObjectID, 'F' from UA2_Object where FormName = ? and ObjectName = ? "
              "on conflict do nothing",
              {form, object});
}

QStringList SessionsTest::audits(int code) {
    return column("select auditDetails from tblAudit where auditCode = ? order by auditID", {code});
}

void SessionsTest::click(QWidget* widget) {
    // An option or check box takes clicks on its mark and caption, not on the
    // blank part of its row.
    const bool checkable = qobject_cast<QRadioButton*>(widget) || qobject_cast<QCheckBox*>(widget);
    // Given a null QPoint, QTest clicks the centre of the widget.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier,
                      checkable ? QPoint(6, widget->height() / 2) : QPoint());
    EXPECT_TRUE(qbtest::WaitForOperations());
}

void SessionsTest::doubleClick(QWidget* widget) {
    // The second click is queued once the first is pressed, as the user's
    // would be while the window works on the first.
    QTest::mousePress(widget, Qt::LeftButton);
    // Posted events wait in the queue, so the second click arrives when an event loop next runs,
    // possibly one started while the first click is being handled.
    postClick(widget);
    QTest::mouseRelease(widget, Qt::LeftButton);
    EXPECT_TRUE(qbtest::WaitForOperations());
}

// Returns before the click is delivered and does not wait for operations. The event queue takes
// ownership of both events.
void SessionsTest::postClick(QWidget* widget) {
    const QPointF inside = widget->rect().center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(
            widget,
            new QMouseEvent(type, inside, widget->mapToGlobal(inside), Qt::LeftButton,
                            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                            Qt::NoModifier));
}

// The text must match exactly one row. A failed ASSERT only leaves this helper, so the test
// continues without the click.
void SessionsTest::clickRow(QListWidget* list, const QString& text) {
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    // Scrolling comes first because the item's rectangle is in viewport coordinates, and a row out
    // of view could not be hit.
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(found.first()).center());
    EXPECT_TRUE(qbtest::WaitForOperations());
}

// Nothing clears the box beforehand. A key of 0 means that no closing key, such as Enter, is
// pressed.
void SessionsTest::typeInto(QWidget* box, const QString& text, int key) {
    box->setFocus();
    QTest::keyClicks(box, text);
    if (key)
        QTest::keyClick(box, static_cast<Qt::Key>(key));
    EXPECT_TRUE(qbtest::WaitForOperations());
}

std::unique_ptr<TraderListHold> SessionsTest::loadTraderListHeld() {
    qb::Session& session = qbtest::TestSession();
    session.traders = {};
    // The hold is taken before loading starts; the other way round, the load could finish first.
    // The caller owns the hold.
    auto hold = std::make_unique<TraderListHold>(db());
    StartLoadingTraderList(session, session.cnCurrent.twin(), &ShowListReports);
    return hold;
}

QStringList SessionsTest::texts(const QListWidget* list) {
    QStringList result;
    for (int row = 0; row < list->count(); ++row)
        result << list->item(row)->text();
    return result;
}

// Walks the rows from top to bottom, so the result is in list order and not in the order of
// selection.
QStringList SessionsTest::selectedTexts(const QListWidget* list) {
    QStringList result;
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->isSelected())
            result << list->item(row)->text();
    return result;
}

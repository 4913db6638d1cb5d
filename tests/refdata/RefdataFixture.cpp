/*
 * Prepares a database and session for tests that drive windows with mouse and keyboard, and cleans
 * up after them. Both connection strings in the session point at the one test database, where
 * ADMIN is made an administrator. The input helpers wait for running operations before they
 * return, so a test can check the database straight afterwards. A stored procedure can be wrapped
 * to record the arguments of its calls.
 */
#include "RefdataFixture.h"

#include "qb/Forms.h"
#include "qbtest/Operations.h"

#include <QHeaderView>
#include <QLineEdit>

void RefdataTest::SetUp() {
    QB_REQUIRE_DATABASE();
    CoreDbTest::SetUp();
    session().sProductionDB = db().connectionString();
    session().sReplicationDB = db().connectionString();
    db().exec("insert into tblAdministrator (adminUser) values ('ADMIN')");
}

void RefdataTest::TearDown() {
    // Windows go first, while the session and database they use still exist. The QPointer is null
    // for a window that has already deleted itself, and deleting null does nothing.
    for (const QPointer<QWidget>& window : windows_)
        delete window.data();
    for (QWidget* window : qb::forms::Loaded(qbtest::TestSession()))
        delete window;
    EXPECT_TRUE(qbtest::WaitForOperations());
    settle();
    session().sProductionDB.clear();
    session().sReplicationDB.clear();
    CoreDbTest::TearDown();
}

// If no object matches both names, the select is empty and nothing is granted, without an error.
void RefdataTest::grant(const QString& form, const QString& object) {
    db().exec("insert into UA2_UserObject (UserID, ObjectID, Rights) select 'ADMIN', ObjectID, 'F' "
              "from UA2_Object where FormName = ? and ObjectName = ?",
              {form, object});
}

// No row and a null field both give a null string, which count() turns into 0.
QString RefdataTest::scalar(const QString& sql, const QVariantList& values) {
    ado::Recordset rs = db().connect().execute(sql, values);
    if (rs.eof() || rs.field(0).isNull())
        return {};
    return rs.field(0).text();
}

int RefdataTest::count(const QString& sql, const QVariantList& values) {
    return scalar(sql, values).toInt();
}

// Renames the real function and puts a recording wrapper in its place. Arguments 1 and null are
// stored as "1|<null>". Unless returns is "void", the result travels through return_value, which
// the parameters must declare as an output. The rename gives no argument types, so the name must
// not be overloaded.
void RefdataTest::spyOn(const QString& procedure, const QString& parameters, const QString& returns,
                        const QString& arguments) {
    db().exec("create table if not exists qb_calls (id serial, procedure text, args text)");
    const QString real = "qb_real_" + procedure;
    db().exec(QStringLiteral("alter function %1 rename to %2").arg(procedure, real));
    QString joined;
    for (const QString& argument : arguments.split(',')) {
        if (!joined.isEmpty())
            joined += " || '|' || ";
        joined += QStringLiteral("coalesce(%1::text, '<null>')").arg(argument.trimmed());
    }
    const bool isVoid = returns.trimmed() == "void";
    db().exec(QStringLiteral("create function %1(%2) %3 language plpgsql as $$ begin "
                             "insert into qb_calls (procedure, args) values ('%1', %4); %5 end $$")
                  .arg(procedure, parameters, isVoid ? "returns void" : "", joined,
                       isVoid ? QStringLiteral("perform %1(%2);").arg(real, arguments)
                              : QStringLiteral("return_value := %1(%2);").arg(real, arguments)));
}

QStringList RefdataTest::calls(const QString& procedure) {
    QStringList result;
    for (ado::Recordset rs = db().connect().execute(
             "select args from qb_calls where procedure = ? order by id", {procedure});
         !rs.eof(); rs.moveNext())
        result << rs.field(0).text();
    return result;
}

void RefdataTest::click(QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(qbtest::WaitForOperations());
}

void RefdataTest::waitForWork() {
    EXPECT_TRUE(qbtest::WaitForOperations());
}

void RefdataTest::clickRow(QTreeWidget* list, QTreeWidgetItem* row) {
    // Scrolling comes first because the rectangle is relative to the visible area.
    list->scrollToItem(row);
    // In the first column, away from a check box.
    const QRect area = list->visualItemRect(row);
    const int x = list->header()->sectionViewportPosition(0) + list->columnWidth(0) * 2 / 3;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(x, area.center().y()));
    EXPECT_TRUE(qbtest::WaitForOperations());
}

QStringList RefdataTest::texts(const QTreeWidget* list, int column) {
    QStringList result;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        result << list->topLevelItem(i)->text(column);
    return result;
}

void RefdataTest::settle() {
    QCoreApplication::processEvents();
    // Deferred deletions are sent explicitly; the next pass handles events they cause.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(qbtest::WaitForOperations());
}

bool RefdataTest::escapeCloses(const QPointer<QWidget>& window, const char* box) {
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return false;
    auto* field = window->findChild<QLineEdit*>(QString::fromLatin1(box));
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Escape);
    // Escape may delete the window or just hide it, so the pointer is tested first.
    return !window || !window->isVisible();
}

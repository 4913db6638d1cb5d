/*
 * Drives the permission manager's real windows with mouse clicks and reads back what they show. A
 * test fills the database first, then calls openManager, which returns once the window is exposed
 * and its operations are done; the tree, click and entry helpers need that open manager or its
 * lists. spyOn and calls work on the database side and show which procedure calls a click led to.
 */
#include "WindowsFixture.h"

#include "qbtest/Operations.h"

#include <QApplication>

using namespace qb;

void WebWindowsTest::TearDown() {
    delete manager_;
    manager_ = nullptr;
    // processEvents alone does not deliver deferred deletes, so they are sent by hand, while the
    // web database still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    WebpermsTest::TearDown();
}

void WebWindowsTest::smallTree() {
    // Rows go in out of alphabetical order (B before A, X before U), and U belongs to two groups,
    // so the tree shows that user twice.
    addGroup("ROOT", "");
    addGroup("B", "ROOT");
    addGroup("A", "ROOT");
    addGroup("C", "A", "Desk c");
    for (const char* id : {"ADMIN1", "U", "V", "X"})
        addUser(id);
    addMember("ROOT", "ADMIN1");
    addMember("A", "X");
    addMember("A", "U");
    addMember("B", "U");
    addMember("B", "V");
}

frmWebPermissionManager& WebWindowsTest::openManager() {
    manager_ = new frmWebPermissionManager(qbtest::TestSession());
    manager_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(manager_));
    EXPECT_TRUE(qbtest::WaitForOperations());
    return *manager_;
}

void WebWindowsTest::click(QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(qbtest::WaitForOperations());
}

qb::WebTreeModel& WebWindowsTest::tree() {
    auto* shown = qobject_cast<qb::WebTreeModel*>(manager_->trvHierarchy->model());
    EXPECT_NE(shown, nullptr);
    return *shown;
}

QStringList WebWindowsTest::nodeLabels() {
    QStringList labels;
    for (int n = 0; n < tree().nodeCount(); ++n)
        labels.append(tree().indexOfNode(n).data().toString());
    return labels;
}

int WebWindowsTest::node(const QString& key) {
    return tree().nodeOfKey(key);
}

void WebWindowsTest::clickNode(const QString& key, Qt::KeyboardModifiers modifiers) {
    QTreeView* view = manager_->trvHierarchy;
    const QModelIndex index = tree().indexOfNode(node(key));
    ASSERT_TRUE(index.isValid()) << key.toStdString();
    // visualRect is in viewport coordinates, so the node must be scrolled into view before its
    // centre can be clicked.
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers,
                      view->visualRect(index).center());
}

void WebWindowsTest::clickEntry(QListWidget* list, const QString& text) {
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << text.toStdString();
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(found.first()).center());
}

QStringList WebWindowsTest::entries(const QListWidget* list) {
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result.append(list->item(i)->text());
    return result;
}

// Renames the real procedure and puts a wrapper under its old name that logs, then calls the real
// one. Arguments "a, b" are logged as coalesce(a::text, '<null>') || '|' || coalesce(b::text,
// '<null>'). With returnsValue the parameters must not be empty, since the out parameter follows a
// comma. Spy on a procedure once per test: a second rename would find the qb_real_ name taken.
void WebWindowsTest::spyOn(const QString& procedure, const QString& parameters, bool returnsValue,
                           const QString& arguments) {
    webExec("create table if not exists qb_calls (id serial, procedure text, args text)");
    const QString real = "qb_real_" + procedure;
    webExec(QStringLiteral("alter function %1 rename to %2").arg(procedure, real));
    QString joined;
    for (const QString& argument : arguments.split(',')) {
        if (!joined.isEmpty())
            joined += " || '|' || ";
        joined += QStringLiteral("coalesce(%1::text, '<null>')").arg(argument.trimmed());
    }
    webExec(QStringLiteral("create function %1(%2) %3 language plpgsql as $$ begin "
                           "insert into qb_calls (procedure, args) values ('%1', %4); %5 end $$")
                .arg(procedure, parameters + (returnsValue ? ", out return_value integer" : ""),
                     returnsValue ? "" : "returns void", joined,
                     returnsValue ? QStringLiteral("return_value := %1(%2);").arg(real, arguments)
                                  : QStringLiteral("perform %1(%2);").arg(real, arguments)));
}

// The log row belongs to the caller's transaction, so a call that was rolled back is not listed
// here.
QStringList WebWindowsTest::calls(const QString& procedure) {
    return webColumn("select args from qb_calls where procedure = ? order by id", {procedure});
}

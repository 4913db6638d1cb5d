// Keys over the demo console: Enter presses a dialog's main button, Tab goes
// through the filters in reading order.
#include "qb/Forms.h"
#include "qbtest/DemoConsole.h"
#include "qbtest/Operations.h"
#include "qbtest/TestSession.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace qbtest;

// The demo's addresses are ones its windows take: ALICE's executor, shown in
// Server Address Change and kept by Enter, which presses OK.
TEST(ConsoleKeys, EnterKeepsTheDemoExecutorAddressInServerAddressChange) {
    // Objects are looked up by object name here, so renaming a button, window, list or field in
    // the console breaks the test without a compile error.
    DemoConsole console;
    // A fatal assertion that fails inside a helper or constructor ends only that function, so the
    // body has to look for one itself before it uses the main window.
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    QTest::mouseClick(console.mainWindow()->findChild<QPushButton*>("cmdUser"), Qt::LeftButton);
    ASSERT_TRUE(WaitForOperations());
    QWidget* editor = nullptr;
    // The loop goes on after a match, so if two visible windows had this name the later one would
    // be taken.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == "frmUserMgmt" && window->isVisible())
            editor = window;
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(LookUpAliceInEditor(*editor, 1));
    auto* tree = editor->findChild<QTreeWidget*>("treeUserSettings");
    QTreeWidgetItem* servers = nullptr;
    for (int i = 0; i < tree->topLevelItem(0)->childCount(); ++i)
        if (tree->topLevelItem(0)->child(i)->text(0) == "Servers")
            servers = tree->topLevelItem(0)->child(i);
    ASSERT_NE(servers, nullptr);
    // Item views take mouse events on their viewport, and visualItemRect is in viewport
    // coordinates, so the click goes there and not to the tree itself.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(servers).center());
    ASSERT_TRUE(WaitForOperations());

    auto* list = editor->findChild<QTreeWidget*>("lvServerSettings");
    QTreeWidgetItem* executor = nullptr;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == "Executor")
            executor = list->topLevelItem(i);
    ASSERT_NE(executor, nullptr);
    QString shown;
    bool closed = false;
    // The dialog runs modally, holding up the double click below until it closes, so its keys must
    // be queued first. A failed ASSERT_TRUE in here leaves only the lambda; shown stays empty and
    // closed stays false, so the checks after the click fail too.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_TRUE(dialog && dialog->objectName() == "diaServers");
        auto* address = dialog->findChild<QLineEdit*>("txtIPAddr");
        shown = address->text();
        address->setFocus();
        QTest::keyClick(address, Qt::Key_Return);
        closed = !dialog->isVisible();
        // If Enter did not close the dialog, it is closed here so that its modal loop ends and the
        // test can report the failure.
        if (!closed)
            dialog->close();
    });
    const QPoint at = list->visualItemRect(executor).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(shown, "127.0.0.1");
    EXPECT_TRUE(closed);
    // Enter kept the address it found, so the row must read as before and no message may have come
    // up.
    EXPECT_EQ(executor->text(1), "127.0.0.1");
    EXPECT_TRUE(console.dialogs().texts().isEmpty())
        << console.dialogs().texts().join(" | ").toStdString();
}

namespace {

// Opens a form by name and lets its operations finish before showing it. Activation matters
// because QApplication::focusWidget() is null while no window of the program is active. A null
// result is left for the caller to assert on.
QWidget* openShown(const char* name) {
    QWidget* window =
        qb::forms::Open(TestSession(), QString::fromLatin1(name), qb::forms::Mode::Single);
    EXPECT_TRUE(WaitForOperations());
    if (!window)
        return nullptr;
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    return window;
}

// The names Tab reaches from the focus, up to `last` (or once round).
QStringList tabsTo(const QString& last) {
    // Coming back to this widget means Tab has gone once round; the names so far are then returned
    // without repeating the first. The limit of 60 ends the walk when neither `last` nor the start
    // is reached. From DTStart to txtDesc, six Tabs give seven names.
    QWidget* start = QApplication::focusWidget();
    QStringList chain;
    for (int i = 0; i < 60 && QApplication::focusWidget(); ++i) {
        chain.append(QApplication::focusWidget()->objectName());
        if (chain.last() == last)
            break;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (!WaitForOperations() || QApplication::focusWidget() == start)
            break;
    }
    return chain;
}

} // namespace

// Audit Logs from its dates to the description filter, Messages from its
// find box: a few Tabs in reading order.
TEST(ConsoleKeys, TabReachesTheFiltersInReadingOrder) {
    DemoConsole console;
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

    QWidget* audit = openShown("frmAudit");
    ASSERT_NE(audit, nullptr);
    audit->findChild<QWidget*>("DTStart")->setFocus();
    EXPECT_EQ(tabsTo("txtDesc"), (QStringList{"DTStart", "DTEnd", "cmbFilter", "cmbApp",
                                              "cmbMachine", "cmbUser", "txtDesc"}));
    audit->close();

    QWidget* messages = openShown("frmMessage");
    ASSERT_NE(messages, nullptr);
    auto* find = messages->findChild<QWidget*>("txtFindName");
    // The box can be disabled at first, and setFocus does nothing on a disabled widget, so the
    // test waits up to 30 seconds for it.
    ASSERT_TRUE(QTest::qWaitFor([find] { return find->isEnabled(); }, 30000));
    find->setFocus();
    EXPECT_EQ(tabsTo("cmbMsg"),
              (QStringList{"txtFindName", "cmbAppFilter", "lstMpids", "lstOffices", "cmbMsg"}));
    messages->close();
}

// Enter over the demo console: it presses a dialog's main button.
#include "qbtest/DemoConsole.h"
#include "qbtest/Operations.h"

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
    DemoConsole console;
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    QTest::mouseClick(console.mainWindow()->findChild<QPushButton*>("cmdUser"), Qt::LeftButton);
    ASSERT_TRUE(WaitForOperations());
    QWidget* editor = nullptr;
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
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_TRUE(dialog && dialog->objectName() == "diaServers");
        auto* address = dialog->findChild<QLineEdit*>("txtIPAddr");
        shown = address->text();
        address->setFocus();
        QTest::keyClick(address, Qt::Key_Return);
        closed = !dialog->isVisible();
        if (!closed)
            dialog->close();
    });
    const QPoint at = list->visualItemRect(executor).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(shown, "127.0.0.1");
    EXPECT_TRUE(closed);
    EXPECT_EQ(executor->text(1), "127.0.0.1");
    EXPECT_TRUE(console.dialogs().texts().isEmpty())
        << console.dialogs().texts().join(" | ").toStdString();
}

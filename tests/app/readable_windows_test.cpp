// Every window of the demo, opened as a user opens it on the console's
// 1280x1024 screen, reads whole at its default size: no control shows its
// text cut, no window is larger than the screen, lists grow with their
// windows, texts stand out from coloured fills, each Alt letter belongs to
// one control and every button has one, Tab reaches no button out of sight,
// a paste of nothing changes no box, every list with rows copies on Ctrl+C,
// Tab goes through every control without going back up a frame and brings
// up no box on its round, and Escape reaches each window from every field
// of it and closes it as its way out does.
#include "qb/Dialogs.h"
#include "qb/frmTradeList.h"
#include "qbtest/DemoConsole.h"
#include "qbtest/KeyboardChecks.h"
#include "qbtest/Pastes.h"
#include "qbtest/WindowFit.h"
#include "qbtest/WindowWalk.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

constexpr int kLoadMs = 30000;

void typeAndEnter(QWidget& window, const char* box, const QString& text) {
    auto* edit = window.findChild<QLineEdit*>(QString::fromLatin1(box));
    ASSERT_NE(edit, nullptr) << box;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// The editor with ALICE, then each of her sections in the tree's order.
bool nextEditorView(QWidget& editor, int view) {
    if (view == 1) {
        typeAndEnter(editor, "txtUser", QStringLiteral("ALICE"));
        return true;
    }
    auto* tree = editor.findChild<QTreeWidget*>(QStringLiteral("treeUserSettings"));
    QTreeWidgetItem* trader = tree ? tree->topLevelItem(0) : nullptr;
    if (!trader || view - 2 >= trader->childCount())
        return false;
    QTreeWidgetItem* node = trader->child(view - 2);
    tree->scrollToItem(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    return true;
}

// A second look at the windows whose rows come from what is typed in them:
// the report criteria with a trader (the reports then open with rows), the
// positions of a symbol.
bool nextView(QWidget& window, int view) {
    const QString name = window.objectName();
    if (name == QLatin1String("frmUserMgmt"))
        return nextEditorView(window, view);
    if (view > 1)
        return false;
    if (name == QLatin1String("frmTrade")) {
        window.findChild<QLineEdit*>(QStringLiteral("txtTrader"))->setText(QStringLiteral("ALICE"));
        return true;
    }
    if (name == QLatin1String("frmPosition")) {
        typeAndEnter(window, "txtSymbol", QStringLiteral("MSFT"));
        return true;
    }
    return false;
}

// Rows load off the GUI thread: the pointer is back to normal at the end. The
// trade list starts its load once it shows; its Print comes back at the end.
void waitForRows(QWidget& window) {
    if (auto* list = qobject_cast<qb::frmTradeList*>(&window)) {
        EXPECT_TRUE(QTest::qWaitFor([list] { return list->cmdPrint->isEnabled(); }, kLoadMs));
    }
    EXPECT_TRUE(QTest::qWaitFor([] { return qb::MousePointer() == qb::vbDefault; }, kLoadMs))
        << window.objectName().toStdString() << " still loads";
}

} // namespace

TEST(ReadableWindows, EveryWindowReadsWholeAtItsDefaultSizeOnTheConsolesScreen) {
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), qbtest::kTargetScreen);
    qbtest::DemoConsole console;
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

    QStringList problems;
    auto note = [&problems](const QStringList& lines) {
        for (const QString& line : lines)
            if (!problems.contains(line))
                problems.append(line);
    };
    QStringList dialogs;  // the names of the dialogs the walk met
    QStringList tabBoxes; // boxes that Tab alone brought up
    qbtest::WalkOptions options;
    options.nextView = nextView;
    options.skip = {QStringLiteral("frmPleaseWait.btnCancel")};
    const qbtest::WalkResult walked = qbtest::WalkWindows(
        *console.mainWindow(),
        [&](const qbtest::WalkedWindow& shown) {
            if (shown.dialog && !dialogs.contains(shown.name))
                dialogs.append(shown.name);
            waitForRows(*shown.window);
            note(qbtest::FitProblems(shown.window));
            note(qbtest::MnemonicClashes(shown.window));
            note(qbtest::OutOfSightTabStops(shown.window));
            note(qbtest::ContrastProblems(shown.window));
            note(qbtest::ResizeProblems(shown.window));
            note(qbtest::PasteOfNothingProblems(shown.window));
            note(qbtest::ListCopyProblems(shown.window));
            note(qbtest::ButtonsWithoutAccessKeys(shown.window));
            const qsizetype boxesBefore = console.dialogs().texts().size();
            note(qbtest::TabChainProblems(shown.window));
            for (const QString& text : console.dialogs().texts().mid(boxesBefore))
                tabBoxes.append(shown.name + QStringLiteral(": ") + text);
        },
        options);

    for (const char* name :
         {"frmTrade", "frmTradeList", "frmUserMgmt", "frmCommonData", "frmPosition"})
        EXPECT_TRUE(walked.visited.contains(QString::fromLatin1(name))) << name;
    EXPECT_TRUE(walked.unsettled.isEmpty()) << walked.unsettled.join('\n').toStdString();
    EXPECT_TRUE(problems.isEmpty()) << problems.size() << " problems:\n"
                                    << problems.join(QLatin1Char('\n')).toStdString();
    // Tab brings up no box but the two that entering the away trade's broker
    // list (empty) and its commission (no quantity yet) always ask.
    tabBoxes.removeDuplicates();
    tabBoxes.sort();
    EXPECT_EQ(tabBoxes,
              (QStringList{
                  QStringLiteral("frmAwayTrade: Executing Broker List is Empty.\r\nUnable to add "
                                 "Trade(s)"),
                  QStringLiteral("frmAwayTrade: Quantity can not be zero!\r\nPlease enter Quantity "
                                 "before entering Commission.")}));
    QStringList kept = walked.escapeKept + walked.escapeBoxes;
    kept.removeDuplicates();
    EXPECT_TRUE(kept.isEmpty()) << kept.size() << " fields keep Escape from their window:\n"
                                << kept.join(QLatin1Char('\n')).toStdString();

    // The walk left every window by Escape: it closed as by its way out, or
    // asked first where closing asks and stayed open after the careful No.
    for (const char* name :
         {"frmCommonData", "frmKillSwitch", "frmVevirozurMapping", "frmCreateUser"})
        EXPECT_TRUE(dialogs.contains(QString::fromLatin1(name))) << name;
    QStringList left; // closed, or asked first
    QStringList asked;
    QStringList stayed;
    for (const qbtest::EscapeTried& tried : walked.escapes) {
        const QString name = tried.path.section(QLatin1Char('>'), -1);
        if (tried.closed || !tried.asked.isEmpty())
            left.append(name);
        if (!tried.closed && !tried.asked.isEmpty())
            asked.append(name + QStringLiteral(": ") + tried.asked.join(QStringLiteral(" | ")));
        else if (!tried.closed)
            stayed.append(tried.path);
    }
    EXPECT_TRUE(stayed.isEmpty()) << stayed.size() << " windows stayed open unasked:\n"
                                  << stayed.join(QLatin1Char('\n')).toStdString();
    asked.removeDuplicates();
    asked.sort();
    EXPECT_EQ(asked,
              (QStringList{
                  QStringLiteral("frmCreateUser: Are you sure you want to close this form?"),
                  QStringLiteral("frmFutProducts: Would you like to discard all the changes?")}));
    for (const char* name :
         {"frmUserMgmt",   "frmTrade",         "frmPosition",     "frmAddTrade",
          "frmLogoff",     "frmUserList",      "frmOffice",       "frmAwayTrade",
          "frmContacts",   "frmAdminUser",     "frmMessage",      "frmStockPermissions",
          "frmStockSplit", "frmFutProducts",   "frmMaint",        "frmServerReport",
          "frmServers",    "frmShortSaleList", "frmOrderRouting", "frmGrixMgmt",
          "frmIPO",        "frmViewUsers",     "frmNewUser"})
        EXPECT_TRUE(left.contains(QString::fromLatin1(name))) << name << " not left by Escape";
}

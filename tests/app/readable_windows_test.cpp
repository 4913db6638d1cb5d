// Every window of the demo, opened as a user opens it on the console's
// 1280x1024 screen, reads whole at its default size: no control shows its
// text cut, no window is larger than the screen, lists grow with their
// windows, texts stand out from coloured fills, each Alt letter belongs to
// one control, Tab reaches no button out of sight, a paste of nothing
// changes no box, and Escape closes each dialog.
#include "qb/Dialogs.h"
#include "qb/frmTradeList.h"
#include "qbtest/DemoConsole.h"
#include "qbtest/Pastes.h"
#include "qbtest/WindowFit.h"
#include "qbtest/WindowWalk.h"

#include <QGuiApplication>
#include <QLineEdit>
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
// trade list starts its load once it shows.
void waitForRows(QWidget& window) {
    if (auto* list = qobject_cast<qb::frmTradeList*>(&window)) {
        EXPECT_TRUE(QTest::qWaitFor([list] { return list->isLoaded(); }, kLoadMs));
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
    QStringList dialogs; // the names of the dialogs the walk met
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
        },
        options);

    for (const char* name :
         {"frmTrade", "frmTradeList", "frmUserMgmt", "frmCommonData", "frmPosition"})
        EXPECT_TRUE(walked.visited.contains(QString::fromLatin1(name))) << name;
    EXPECT_TRUE(walked.unsettled.isEmpty()) << walked.unsettled.join('\n').toStdString();
    EXPECT_TRUE(problems.isEmpty()) << problems.size() << " problems:\n"
                                    << problems.join(QLatin1Char('\n')).toStdString();

    // The walk left each dialog by Escape: only one that asks before it
    // closes, and heard No, stayed open.
    for (const char* name :
         {"frmCommonData", "frmKillSwitch", "frmVevirozurMapping", "frmCreateUser"})
        EXPECT_TRUE(dialogs.contains(QString::fromLatin1(name))) << name;
    QStringList stayed;
    for (const QString& path : walked.escapeKeptOpen)
        if (!path.endsWith(QLatin1String(">frmCreateUser")))
            stayed.append(path);
    EXPECT_TRUE(stayed.isEmpty()) << stayed.size() << " dialogs stayed open:\n"
                                  << stayed.join(QLatin1Char('\n')).toStdString();
    if (walked.escapeKeptOpen.size() > stayed.size()) {
        EXPECT_TRUE(console.dialogs().texts().contains(
            QStringLiteral("Are you sure you want to close this form?")));
    }
}

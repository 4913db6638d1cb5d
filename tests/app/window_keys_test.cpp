// Escape and Enter over the demo console: every dialog it opens has its way
// out by the keyboard.
#include "qbtest/DemoConsole.h"
#include "qbtest/WindowWalk.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace qbtest;

namespace {

// The editor with ALICE looked up, so the buttons that act on a trader open
// their dialogs too.
bool lookUpAlice(QWidget& window, int view) {
    if (window.objectName() != QLatin1String("frmUserMgmt") || view != 1)
        return false;
    auto* box = window.findChild<QLineEdit*>(QStringLiteral("txtUser"));
    box->clear();
    QTest::keyClicks(box, QStringLiteral("ALICE"));
    QTest::keyClick(box, Qt::Key_Return);
    return true;
}

} // namespace

TEST(ConsoleKeys, EscapeClosesEveryDialogTheConsoleOpens) {
    DemoConsole console;
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

    WalkOptions options;
    options.nextView = lookUpAlice;
    options.skip = {QStringLiteral("frmPleaseWait.btnCancel")};
    options.leave = [](const WalkedWindow& shown) {
        return shown.dialog ? Leave::Escape : Leave::Open;
    };
    QStringList dialogs;
    const WalkResult walked = WalkWindows(
        *console.mainWindow(),
        [&dialogs](const WalkedWindow& shown) {
            if (shown.dialog && !dialogs.contains(shown.name))
                dialogs.append(shown.name);
        },
        options);

    for (const char* name :
         {"frmCommonData", "frmKillSwitch", "frmVevirozurMapping", "frmCreateUser"})
        EXPECT_TRUE(dialogs.contains(QString::fromLatin1(name))) << name;
    // Only a dialog that asks before it closes stays, when the answer is No.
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

// Exit after every window of the console was opened over the demo rows:
// some closed by their close box, the others left open.
#include "qb/Forms.h"
#include "qbtest/DemoConsole.h"
#include "qbtest/WindowWalk.h"
#include "qbtest/Windows.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace qbtest;

TEST(ConsoleExit, ExitUnloadsEveryWindowLeftOpenOrClosed) {
    DemoConsole console;
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

    WalkOptions options;
    options.nextView = LookUpAliceInEditor;
    int count = 0;
    options.leave = [&count](const WalkedWindow& shown) {
        // The editor stays open over the dialogs it owns, as in the steps
        // that used to crash; the others take turns.
        if (shown.name == QLatin1String("frmUserMgmt"))
            return Leave::Open;
        ++count;
        if (count % 2 == 0)
            return Leave::CloseBox;
        return shown.modal ? Leave::Escape : Leave::Open;
    };
    QStringList seen;
    const WalkResult walked = WalkWindows(
        *console.mainWindow(),
        [&seen](const WalkedWindow& shown) { seen.append(shown.path.join('>')); }, options);
    EXPECT_TRUE(walked.unreached.isEmpty()) << walked.unreached.join(", ").toStdString();
    EXPECT_TRUE(walked.unsettled.isEmpty()) << walked.unsettled.join("\n").toStdString();
    EXPECT_TRUE(seen.contains("frmMain>cmdUser>frmUserMgmt>txtPassword>frmChangeTraderPassword"))
        << seen.join("\n").toStdString();
    EXPECT_TRUE(console.ends().empty());

    QPointer<QWidget> main = console.mainWindow();
    QTest::mouseClick(main->findChild<QPushButton*>(QStringLiteral("cmdExit")), Qt::LeftButton);
    // The program ends once its logging off has ended.
    ASSERT_TRUE(QTest::qWaitFor([&console] { return !console.ends().empty(); }));
    FlushDeletes();
    EXPECT_EQ(console.ends(), std::vector<int>{0});
    EXPECT_TRUE(main.isNull());
}

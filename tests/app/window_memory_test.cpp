// Every tool window of the main window opens again where it was left.
#include "qb/WindowMemory.h"
#include "qb/cRegistry.h"
#include "qbtest/DemoConsole.h"
#include "qbtest/Operations.h"
#include "qbtest/Windows.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

using namespace qbtest;

namespace {

// Hidden windows are passed over, because a closed window can still be listed among the top-level
// widgets under the same name.
QWidget* shownWindow(const QString& name) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == name && window->isVisible())
            return window;
    return nullptr;
}

// Clicks the button as a user would and waits for what it started. The result is null when no
// visible window has the name, which callers must check.
QWidget* openFromMain(DemoConsole& console, const QString& button, const QString& window) {
    QTest::mouseClick(console.mainWindow()->findChild<QPushButton*>(button), Qt::LeftButton);
    EXPECT_TRUE(WaitForOperations());
    return shownWindow(window);
}

} // namespace

TEST(WindowMemory, EveryToolWindowOfTheMainWindowReopensWhereItWasLeft) {
    DemoConsole console;
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    // Each pair is the object name of a main window button and that of the window it opens.
    const QList<QPair<QString, QString>> tools = {
        {"cmdUser", "frmUserMgmt"},
        {"cmdTrade", "frmTrade"},
        {"cmdPosition", "frmPosition"},
        {"cmdAdd", "frmAddTrade"},
        {"cmdLogoff", "frmLogoff"},
        {"cmdWho", "frmUserList"},
        {"cmdOffice", "frmOffice"},
        {"cmdAddAwayTrade", "frmAwayTrade"},
        {"cmdContacts", "frmContacts"},
        {"cmdAdmin", "frmAdminUser"},
        {"cmdAccountMgmt", "frmAccountMgmt"},
        {"cmdMessage", "frmMessage"},
        {"cmdStockList", "frmStockPermissions"},
        {"cmdStockSplit", "frmStockSplit"},
        {"cmdFutures", "frmFutProducts"},
        {"cmdExecMaint", "frmMaint"},
        {"cmdServer", "frmServerReport"},
        {"cmdServers", "frmServers"},
        {"cmdShortSaleList", "frmShortSaleList"},
        {"cmdOrderRouting", "frmOrderRouting"},
        {"cmdGrixMgmt", "frmGrixMgmt"},
        {"cmdIPO", "frmIPO"},
        {"cmdFirmColor", "frmFirmColor"},
    };
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    int step = 0;
    qsizetype reopened = 0;
    for (const auto& [button, name] : tools) {
        SCOPED_TRACE(name.toStdString());
        ++step;
        // Closing may delete the window, so a QPointer is held: it turns null on deletion, which
        // makes the check after FlushDeletes valid.
        QPointer<QWidget> first = openFromMain(console, button, name);
        ASSERT_NE(first, nullptr);
        // Each tool gets a place of its own, from (12, 9) for the first to (276, 207) for the
        // twenty-third, so a window reopened at another one's place is noticed.
        first->move(12 * step, 9 * step);
        // The expected place is the one PlaceOnScreen gives for this rectangle, not the raw move,
        // since a window may not fit on the screen there. It is worked out before the close, while
        // the window surely exists.
        const QRect left = qb::PlaceOnScreen(QRect(first->pos(), first->size()), screen, true);
        first->close();
        FlushDeletes();
        if (first && first->isVisible())
            continue; // it asked and stays: nothing to reopen
        QWidget* again = openFromMain(console, button, name);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(QRect(again->pos(), again->size()), left);
        ++reopened;
        again->close();
        FlushDeletes();
    }
    // Holds only if every window in the list closed and opened again, as one that stays visible
    // skips the count.
    EXPECT_EQ(reopened, tools.size());
}

// The main window ends the program as it closes, by its close box or by Alt+X:
// its place is kept all the same, and the next start puts it there.
TEST(WindowMemory, TheMainWindowOpensAgainWhereItWasClosed) {
    // Each turn builds its own console, which is destroyed at the end of the inner block before
    // the next turn starts.
    for (const bool byExitKey : {false, true}) {
        SCOPED_TRACE(byExitKey ? "Alt+X" : "close box");
        QPoint left;
        QString kept;
        {
            DemoConsole console;
            ASSERT_FALSE(::testing::Test::HasFatalFailure());
            QWidget* main = console.mainWindow();
            // The two turns use different heights, 50 and 70, so a place kept by the first cannot
            // pass for the second's.
            left = QPoint(40, byExitKey ? 70 : 50);
            main->move(left);
            const QSize size = main->size(); // the window is gone once closed
            if (byExitKey) {
                main->activateWindow();
                // The key is sent only once the window is active, so that Alt+X reaches it as it
                // would from a keyboard.
                ASSERT_TRUE(QTest::qWaitForWindowActive(main));
                QTest::keyClick(main, Qt::Key_X, Qt::AltModifier);
            } else {
                main->close();
            }
            // The end of the program is reported through the console's list of ends, so the stored
            // place is read only after an entry appears.
            ASSERT_TRUE(QTest::qWaitFor([&console] { return !console.ends().empty(); }));
            kept = qb::ReadUserSetting(
                qb::AdministratorSection(QStringLiteral("ADMIN"), QStringLiteral("Windows")),
                QStringLiteral("frmMain"), QString());
            EXPECT_FALSE(kept.isEmpty());

            // The next start, with the same settings.
            QWidget again;
            // The place is stored under the window's object name, so this plain widget must have
            // the main window's name to find it. The fixed size equals the closed window's,
            // leaving the position as the only thing compared.
            again.setObjectName(QStringLiteral("frmMain"));
            again.setFixedSize(size);
            qb::RememberWindow(again, [] { return QStringLiteral("ADMIN"); });
            qb::PutBackRemembered(&again);
            EXPECT_EQ(again.pos(), left);
        }
    }
}

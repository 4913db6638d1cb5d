#include <QLocale>
#include <QtGlobal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string_view>

#ifdef QB_TEST_GUI
#include "qb/ConsoleApplication.h"
#include "qbtest/RememberingWindows.h"
#include "qbtest/TestSession.h"

#include <QApplication>
#include <QPointer>
using TestApplication = qb::ConsoleApplication; // as the console runs
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

namespace {
// The offscreen platform says on every shown window that it cannot pass size
// hints on to a window manager: it has none, and the line buries failures.
QtMessageHandler qtHandler = nullptr;
void dropOffscreenNoise(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text == QLatin1String("This plugin does not support propagateSizeHints()"))
        return;
    if (qtHandler)
        qtHandler(type, context, text);
}
} // namespace

int main(int argc, char** argv) {
    // Windows never reach a real display in tests: they are drawn offscreen
    // on one 1280x1024 screen, the one the console is made for. Number and
    // date formats are those of en_US whatever the machine is set to.
    // The screen's description lies beside the test programs.
    const char* platform = getenv("QT_QPA_PLATFORM");
    if (!platform || std::string_view(platform) == "offscreen") {
        const auto screen =
            std::filesystem::read_symlink("/proc/self/exe").parent_path() / "screen.json";
        setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screen.string()).c_str(), 1);
    }
    setenv("LC_ALL", "C.UTF-8", 1);
    ::testing::InitGoogleTest(&argc, argv);
    // Listing runs after every link (cmake/ListSuites.cmake), often where no
    // runtime folder is set: without an application Qt neither warns nor
    // leaves one in the temporary folder.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    qtHandler = qInstallMessageHandler(dropOffscreenNoise);
    TestApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
#ifdef QB_TEST_GUI
    qbtest::TestSession();         // given to the window registry before any test opens a window
    qbtest::SetTestWindowFinish(); // as the console does
    const int result = RUN_ALL_TESTS();
    // Windows kept from one test to the next (a prompt is loaded once) go
    // before the application, as the console's go when it ends.
    QList<QPointer<QWidget>> kept;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (!window->parentWidget())
            kept.append(window);
    for (const QPointer<QWidget>& window : kept)
        delete window.data();
    return result;
#else
    return RUN_ALL_TESTS();
#endif
}

/*
 * Wraps the event loop that main runs: StartConsole prepares the session and what the windows rely
 * on, then hands over to Main; EndConsole winds it down. Main already loads the login window, so
 * the set-up here comes before it.
 */
#include "qb/Console.h"

#include "qb/Async.h"
#include "qb/ListCopy.h"
#include "qb/ProgramEnd.h"
#include "qb/QtDialogs.h"
#include "qb/ServerMessaging.h"
#include "qb/Session.h"
#include "qb/StartCheck.h"
#include "qb/Startup.h"
#include "qb/WindowFinish.h"
#include "qb/WindowKeys.h"
#include "qb/WindowMemory.h"
#include "qb/Windows.h"
#include "qb/WorkstationLocale.h"
#include "qb/cRegistry.h"

#include <QApplication>

namespace qb {

namespace {
constexpr int kSettingsFlushMs = 2000;
}

bool StartConsole(Session& session) {
    QApplication::setApplicationName(QStringLiteral("QuellborneAdmin"));
    UseWorkstationLocale();
    forms::SetWindowFinish(session, [&session](QWidget& window) {
        GiveListsCopy(&window);
        GiveWindowKeys(window);
        // Passed as a callable because the login window is built before anyone has logged in; the
        // name is read at each call.
        RememberWindow(window, [&session] { return session.sAdminUser; });
    });
    // Either one is in place before Main can show a box.
    if (QApplication::arguments().contains(QStringLiteral("--check")))
        InstallStartCheck();
    else
        InstallQtDialogs();
    RegisterWindows(session);
    MakeMessaging(session); // the main window's load opens it
    SetBeforeEnd([] {
        FlushUserSettings(kSettingsFlushMs); // what the windows left to remember
        async::StopAll();
    });
    return Main(session);
}

void EndConsole(Session& session) {
    RunBeforeEnd();
    session.EndServices(); // while the application object still runs
}

} // namespace qb

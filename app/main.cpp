#include "qb/Async.h"
#include "qb/Forms.h"
#include "qb/Heap.h"
#include "qb/ListCopy.h"
#include "qb/ProgramEnd.h"
#include "qb/QtDialogs.h"
#include "qb/ServerMessaging.h"
#include "qb/Session.h"
#include "qb/StartCheck.h"
#include "qb/Startup.h"
#include "qb/TabOrder.h"
#include "qb/WindowKeys.h"
#include "qb/Windows.h"
#include "qb/WorkstationLocale.h"

#include <QApplication>

int main(int argc, char** argv) {
    qb::KeepFreedMemory();
    qb::Session session; // outlives the application object and every window
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QuellborneAdmin"));
    qb::UseWorkstationLocale();
    qb::InstallWindowKeys();
    qb::InstallListCopy();
    qb::InstallReadingTabOrder();
    if (QApplication::arguments().contains(QStringLiteral("--check")))
        qb::InstallStartCheck();
    else
        qb::InstallQtDialogs();
    qb::RegisterWindows(session);
    qb::MakeMessaging(session); // the main window's load opens it
    qb::SetBeforeEnd([] { qb::async::StopAll(); });
    if (!qb::Main(session))
        return 1;
    const int code = app.exec();
    qb::RunBeforeEnd();
    session.EndServices(); // while the application object still runs
    return code;
}

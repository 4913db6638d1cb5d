/*
 * The event loop runs only after qb::Main succeeds; a false result ends the process with 1.
 */
#include "qb/QtDialogs.h"
#include "qb/Screens.h"
#include "qb/Startup.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QuellborneAdmin"));
    qb::InstallQtDialogs();
    qb::RegisterScreens();
    if (!qb::Main())
        return 1;
    return app.exec();
}

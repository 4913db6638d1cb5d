#include "qb/Console.h"
#include "qb/Session.h"

#include <QApplication>

int main(int argc, char** argv) {
    qb::Session session; // outlives the application object and every window
    QApplication app(argc, argv);
    if (!qb::StartConsole(session))
        return 1;
    const int code = app.exec();
    qb::EndConsole(session);
    return code;
}

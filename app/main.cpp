#include "qb/Console.h"
#include "qb/ConsoleApplication.h"
#include "qb/Heap.h"
#include "qb/Session.h"

int main(int argc, char** argv) {
    qb::KeepFreedMemory();
    qb::Session session; // outlives the application object and every window
    qb::ConsoleApplication app(argc, argv);
    if (!qb::StartConsole(session))
        return 1;
    const int code = app.exec();
    qb::EndConsole(session);
    return code;
}

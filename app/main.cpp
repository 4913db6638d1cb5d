/*
 * Program entry: answers the information options, or else builds the session and the application
 * object, starts the console, runs the event loop and returns its exit code. StartConsole, not
 * this code, acts on --check.
 */
#include "qb/Console.h"
#include "qb/ConsoleApplication.h"
#include "qb/Session.h"

#include <cstdio>
#include <cstring>
#include <optional>

namespace {

constexpr const char* kUsage =
    "Usage: QuellborneAdmin [--check] [Qt options]\n"
    "The administration console of the Quellborne trading platform.\n"
    "\n"
    "  --check     start offscreen up to the login window, then exit (0 when it was shown)\n"
    "  --help      show this text and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "Settings: HKEY_CURRENT_USER\\Software\\Quellborne Trading\\UserAdmin, kept in\n"
    "$QUELLBORNE_REGISTRY, else $XDG_CONFIG_HOME/QuellborneAdmin (~/.config/QuellborneAdmin);\n"
    "write them with qb-settings, register the scrambler with regsvr (man QuellborneAdmin).\n";

// --help and --version answer before anything needs a display.
std::optional<int> answerInformation(int argc, char** argv) {
    // The first match in order wins: given --version --help, only the version is printed. Other
    // arguments are passed over.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("QuellborneAdmin %s\n", qb::ProgramVersion().toUtf8().constData());
            return 0;
        }
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    // Tests whether there is an answer, not its value: an answer of 0 ends the program too.
    if (const auto answered = answerInformation(argc, argv))
        return *answered;
    qb::Session session; // outlives the application object and every window
    qb::ConsoleApplication app(argc, argv);
    // Settings that stopped start-up have had their box by now; neither the event loop nor
    // EndConsole runs.
    if (!qb::StartConsole(session))
        return 1;
    const int code = app.exec();
    qb::EndConsole(session);
    return code;
}

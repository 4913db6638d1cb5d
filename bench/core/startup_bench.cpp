// Start-up time of the console: from the start of a new process to its login
// window painted (the end of its first paint), against a local database, and
// the same for a bare Qt dialog: bench_bare_dialog, a minimal program of its
// own that links Qt alone and shows a QDialog with a label and a button. Run
// by hand:
//
//   export QB_PGHOST=127.0.0.1 QB_PGPORT=55432 QB_PGUSER=postgres
//   QT_QPA_PLATFORM=offscreen build/bin/bench_startup [runs]
//
// Each run is a child process (of this program doing what the console's
// main does, or the bare dialog's program) that reports once the window has been
// painted; the two alternate, so both meet the same machine. Each pair gives a
// ratio; the figure is their median. Target: within 2x the bare dialog.
// The console opens a database of its own made from the trading template; a
// child that has not painted its window within a minute (a message box waits
// for an answer nobody gives) fails the run instead of hanging it.
#include "BenchRegistry.h"
#include "BenchSupport.h"
#include "FirstPaint.h"
#include "Maskweave/MaskweaveIds.h"
#include "TextScrambler.h"
#include "qb/Console.h"
#include "qb/Registry.h"
#include "qb/Session.h"
#include "qb/cRegistry.h"
#include "qbtest/ProgramFolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {

int consoleChild(int argc, char** argv) {
    qb::Session session;
    QApplication app(argc, argv);
    bench::FirstPaint watch("qb::frmLogin");
    app.installEventFilter(&watch);
    if (!qb::StartConsole(session))
        return 2;
    bench::reportWhenPainted(watch);
}

// One start in a new process until its window is painted (ms), or a negative
// number when it failed.
double timedStart(const QString& program, const QString& which) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    if (which == QLatin1String("bare"))
        process.start(qbtest::NextToProgram(QB_BARE_DIALOG_PATH), {});
    else
        process.start(program, {QStringLiteral("--child"), which});
    bool ready = false;
    while (!ready && clock.elapsed() < 60000 &&
           (process.state() != QProcess::NotRunning || process.bytesAvailable() > 0)) {
        if (process.canReadLine())
            ready = process.readLine().startsWith("ready");
        else
            process.waitForReadyRead(1000);
    }
    const double ms = clock.nsecsElapsed() / 1e6;
    if (!ready) {
        process.kill();
        process.waitForFinished(5000);
        std::fprintf(stderr, "%s did not paint its window within a minute\n", qPrintable(which));
        return -1;
    }
    process.waitForFinished(5000);
    if (process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed (exit %d)\n", qPrintable(which), process.exitCode());
        return -1;
    }
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 && QByteArray(argv[1]) == "--child")
        return consoleChild(argc, argv);

    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    const QString host = qEnvironmentVariable("QB_PGHOST", "127.0.0.1");
    const QString port = qEnvironmentVariable("QB_PGPORT", "55432");
    const QString user = qEnvironmentVariable("QB_PGUSER", "postgres");
    bench::ScratchDatabase scratch(QStringLiteral("qb_tpl_trading"));
    const QString& database = scratch.name;

    QTemporaryDir registry;
    qputenv("QUELLBORNE_REGISTRY", registry.path().toUtf8());
    const std::string clsidKey =
        "Software\\Classes\\CLSID\\" + qb::com::guidToString(CLSID_Scrambler) + "\\InprocServer32";
    bench::setText(HKEY_CURRENT_USER, clsidKey.c_str(), "",
                   qbtest::NextToProgram(QB_MASKWEAVE_PATH));
    const QString connection = "Provider=SQLOLEDB;Data Source=" + host + "," + port +
                               ";Initial Catalog=" + database + ";User Id=" + user + ";Password=;";
    for (const char* name : {"ProductionDB", "ReplicationDB", "HistoricDB", "CorpActionsDB"})
        bench::setText(HKEY_CURRENT_USER, qb::kUserAdminSection, name, connection);
    bench::setText(HKEY_CURRENT_USER, qb::kUserAdminSection, "WebDB", connection);

    const QString program = QCoreApplication::applicationFilePath();
    // One start of each first, so that neither side meets a cold file cache.
    if (timedStart(program, QStringLiteral("bare")) < 0 ||
        timedStart(program, QStringLiteral("console")) < 0)
        return 1;
    bench::Samples console, bare, ratios;
    for (int run = 0; run < runs; ++run) {
        const double b = timedStart(program, QStringLiteral("bare"));
        const double c = timedStart(program, QStringLiteral("console"));
        if (b < 0 || c < 0)
            return 1;
        bare.add(b);
        console.add(c);
        ratios.add(c / b);
    }
    std::printf("start-up to the login window painted, %d runs: median %.1f ms (%.1f-%.1f); "
                "a bare Qt dialog: median %.1f ms (%.1f-%.1f)\n",
                runs, console.median(), console.low(), console.high(), bare.median(), bare.low(),
                bare.high());
    bench::verdict("start-up to the login window painted, against a bare Qt dialog", ratios, 2.0);
    return 0;
}

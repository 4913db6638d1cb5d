// Start-up time of the console: from the start of a new process to its login
// window on screen, against a local database. Run by hand:
//
//   export QB_PGHOST=127.0.0.1 QB_PGPORT=55432 QB_PGUSER=postgres
//   QT_QPA_PLATFORM=offscreen build/bin/bench_startup [runs]
//
// Each run is a child process of this program that performs the console's
// start-up and reports as soon as the login window is shown. Target: < 300 ms.
// The console opens a database of its own made from the trading template; a
// child that has not reached its login window within a minute (a message box
// waits for an answer nobody gives) fails the run instead of hanging it.
#include "BenchRegistry.h"
#include "BenchSupport.h"
#include "Maskweave/MaskweaveIds.h"
#include "TextScrambler.h"
#include "qb/Dialogs.h"
#include "qb/Forms.h"
#include "qb/QtDialogs.h"
#include "qb/Registry.h"
#include "qb/Session.h"
#include "qb/Startup.h"
#include "qb/cRegistry.h"
#include "qb/frmLogin.h"
#include "qbtest/ProgramFolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

int child(int argc, char** argv) {
    QApplication app(argc, argv);
    qb::InstallQtDialogs();
    qb::Session session;
    if (!qb::Main(session))
        return 2;
    qb::frmLogin& login = qb::forms::Load<qb::frmLogin>(session);
    while (!(login.windowHandle() && login.windowHandle()->isExposed()))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    std::_Exit(0);
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && QByteArray(argv[1]) == "--child")
        return child(argc, argv);

    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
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

    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer clock;
        clock.start();
        process.start(QString::fromLocal8Bit(argv[0]), {QStringLiteral("--child")});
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
            std::fprintf(stderr, "start-up did not reach the login window within a minute\n");
            return 1;
        }
        process.waitForFinished(5000);
        if (process.exitCode() != 0) {
            std::fprintf(stderr, "start-up failed (exit %d)\n", process.exitCode());
            return 1;
        }
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    std::printf("start-up to login window, %d runs: min %.1f ms, median %.1f ms, max %.1f ms "
                "(target < 300 ms)\n",
                runs, times.front(), median, times.back());
    bench::verdict("start-up to the login window (median), against 300 ms", median / 300, 1.0);
    return 0;
}

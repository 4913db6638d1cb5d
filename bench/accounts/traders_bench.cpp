// 100,000 traders in one administrator's offices (made by this program in a
// database of its own, from the trading template of scripts/db.sh): the login
// to the main window, the trader list it loads, and a prefix lookup matching
// 10,000 traders until the picker lists every match, each against its raw
// libpq query in the same process; the console at rest with its configuration
// server up and down. Run by hand against a cluster with the templates loaded:
//
//   export QB_PGHOST=127.0.0.1 QB_PGPORT=PORT QB_PGUSER=postgres
//   QT_QPA_PLATFORM=offscreen build/bin/bench_traders [traders] [matching]
//
// Target: each within 1.5x its query (the login's query on a session just
// opened, as the login's is), by the median of several runs (QB_BENCH_LOGINS
// logins, 5 by default; five of the others).
#include "BenchRegistry.h"
#include "BenchSupport.h"
#include "Maskweave/MaskweaveIds.h"
#include "qb/Async.h"
#include "qb/ConfigServerLink.h"
#include "qb/ConsoleApplication.h"
#include "qb/Dialogs.h"
#include "qb/Forms.h"
#include "qb/Registry.h"
#include "qb/RowsModel.h"
#include "qb/ServerMessaging.h"
#include "qb/Session.h"
#include "qb/SharedLists.h"
#include "qb/Startup.h"
#include "qb/Windows.h"
#include "qb/cRegistry.h"
#include "qb/diaUsers.h"
#include "qb/frmLogin.h"
#include "qb/frmMain.h"
#include "qb/frmUserMgmt.h"
#include "qbtest/ProgramFolder.h"
#include "qbtest/SharedLists.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <map>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const char kAdmin[] = "BENCH"; // the login box takes six characters
const char kPassword[] = "Bench#pw1";

// The configuration server the console links to: an address of this
// process's own on loopback.
QString configServerAddress() {
    return QStringLiteral("127.89.%1.%2").arg(getpid() / 250 % 250 + 1).arg(getpid() % 250 + 1);
}

// The administrator, 50 offices, the traders (`matching` of them start with
// "QX", the rest with "ZT"; no name holds "QX") and the configuration server.
void generate(PGconn* pg, long traders, long matching) {
    const QByteArray sql =
        QStringLiteral(
            "insert into tblAdministrator (adminUser) values ('%1');"
            "select ua_set_admin_password('%1', '%2', 1, 0);"
            "insert into UA2_UserObject (UserID, ObjectID, Rights) select '%1', ObjectID, 'F' "
            "  from UA2_PrivilegeObject where Privilege in ('Trader Accounts', 'Administration') "
            "  on conflict do nothing;"
            "insert into tblOffices (AccountCode, Name, BrSeq) select 'OF' || o, 'Office ' || o, "
            "  lpad(o::text, 3, '0') from generate_series(1, 50) o;"
            "insert into tblOfficePrivilege (adminUser, AccountCode) select '%1', 'OF' || o "
            "  from generate_series(1, 50) o;"
            "insert into tblUser (TraderID, AccountCode, Firm, Name) select "
            "  case when n <= %4 then 'QX' else 'ZT' end || lpad(n::text, 7, '0'), "
            "  'OF' || (n % 50 + 1), null, 'Trader number ' || n from generate_series(1, %3) n;"
            "insert into CommonData (UserKey, UserValue) values ('ConfigServers', '%5') "
            "  on conflict (UserKey) do update set UserValue = excluded.UserValue;"
            "analyze;")
            .arg(kAdmin, kPassword)
            .arg(traders)
            .arg(matching)
            .arg(configServerAddress())
            .toUtf8();
    bench::exec(pg, sql.constData());
}

double rawQuery(PGconn* pg, const char* sql, const std::vector<const char*>& values,
                const char* cursorFetch = nullptr) {
    QElapsedTimer clock;
    clock.start();
    if (cursorFetch)
        bench::exec(pg, "begin");
    PGresult* r =
        PQexecParams(pg, sql, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "%s", PQresultErrorMessage(r));
        std::exit(1);
    }
    if (cursorFetch) {
        const QByteArray fetch = QByteArray("fetch all from \"") + PQgetvalue(r, 0, 1) + "\"";
        PQclear(r);
        r = PQexec(pg, fetch.constData());
        bench::exec(pg, "commit");
    }
    const double ms = clock.nsecsElapsed() / 1e6;
    PQclear(r);
    return ms;
}

template <typename F> double timed(F&& f) {
    QElapsedTimer clock;
    clock.start();
    f();
    return clock.nsecsElapsed() / 1e6;
}

// Sleeps between two looks, as the console's own event loop does: a wait that
// spins takes the processor from the load it waits for. (processEvents with a
// time limit drops WaitForMoreEvents and spins.)
void waitFor(const std::function<bool()>& condition) {
    QTimer look;
    look.start(5);
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (clock.elapsed() > 120000) {
            std::fprintf(stderr, "timed out\n");
            std::exit(1);
        }
    }
}

// The console's settings in a registry of this process's own.
void useDatabases(const QTemporaryDir& registry, const QString& db, const QString& web) {
    qputenv("QUELLBORNE_REGISTRY", registry.path().toUtf8());
    const std::string clsidKey =
        "Software\\Classes\\CLSID\\" + qb::com::guidToString(CLSID_Scrambler) + "\\InprocServer32";
    bench::setText(HKEY_CURRENT_USER, clsidKey.c_str(), "",
                   qbtest::NextToProgram(QB_MASKWEAVE_PATH));
    for (const char* name : {"ProductionDB", "ReplicationDB", "HistoricDB", "CorpActionsDB"})
        bench::setText(HKEY_CURRENT_USER, qb::kUserAdminSection, name, bench::connectionString(db));
    bench::setText(HKEY_CURRENT_USER, qb::kUserAdminSection, "WebDB", bench::connectionString(web));
    bench::setText(HKEY_CURRENT_USER, qb::kUserAdminSection, "BroadcastAddress",
                   QStringLiteral("127.0.0.1"));
}

const char kListSql[] = "select TraderId, AccountCode, Firm from tblUser where AccountCode in "
                        "(select AccountCode from tblOfficePrivilege where adminUser = $1) "
                        "order by TraderId";

// The login runs the list on a server session opened for it. A session's
// first run of the query costs the server more than later runs (same plan,
// same buffers: it maps the shared buffers it reads), so the login is weighed
// against the query run the same way: the median of three sessions just opened.
double firstRunOfTheList(const QString& db) {
    bench::Samples runs;
    for (int i = 0; i < 3; ++i) {
        PGconn* opened = bench::connect(db);
        runs.add(rawQuery(opened, kListSql, {kAdmin}));
        PQfinish(opened);
    }
    return runs.median();
}

// From the click until the console takes input with the main window loaded
// and the trader list in place.
double timedLogin(qb::Session& session) {
    if (!qb::Main(session)) {
        std::fprintf(stderr, "start-up failed\n");
        std::exit(1);
    }
    // Start-up opens its connections off the GUI thread, then shows the login.
    waitFor([&session] {
        const QWidget* login = qb::forms::Find(session, QStringLiteral("frmLogin"));
        return login && login->isVisible();
    });
    qb::frmLogin& login = qb::forms::Load<qb::frmLogin>(session);
    QTest::keyClicks(login.txtUser, kAdmin);
    QTest::keyClicks(login.txtPassword, kPassword);
    // Typing takes an administrator a second or more; the login is timed from his click.
    QTest::qWait(1000);
    return timed([&] {
        QTest::mouseClick(login.cmdOK, Qt::LeftButton);
        waitFor([&session] {
            const QWidget* main = qb::forms::Find(session, QStringLiteral("frmMain"));
            return main && main->isVisible() && qb::async::Idle() &&
                   !qb::TraderListLoading(session);
        });
    });
}

// Times the threads of this process went to sleep and so woke again (each
// wake-up of any of them), from the kernel's counts for the whole process: a
// thread that ended keeps its count there, so one ending inside a window is
// not lost. A thread preempted while it runs did not wake: on a loaded
// machine that count follows the load, not the program.
long processSwitches() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_nvcsw;
}

struct Switches {
    long slept = 0;
    long preempted = 0;
};

// Each living thread's switches, by its id and name.
std::map<QString, Switches> threadSwitches() {
    std::map<QString, Switches> switches;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        QFile status(tasks.filePath(tid + QStringLiteral("/status")));
        if (!comm.open(QIODevice::ReadOnly) || !status.open(QIODevice::ReadOnly))
            continue;
        Switches counts;
        for (const QByteArray& line : status.readAll().split('\n')) {
            const long count = line.mid(line.indexOf(':') + 1).trimmed().toLong();
            if (line.startsWith("voluntary_ctxt_switches:"))
                counts.slept = count;
            else if (line.startsWith("nonvoluntary_ctxt_switches:"))
                counts.preempted = count;
        }
        switches[QString::fromUtf8(comm.readAll().trimmed()) + QLatin1Char('/') + tid] = counts;
    }
    return switches;
}

// Which threads woke in a rest window, for a figure over the target to point
// at its source.
QString wokenThreads(const std::map<QString, Switches>& before,
                     const std::map<QString, Switches>& after) {
    QStringList woken;
    for (const auto& [thread, counts] : before)
        if (!after.count(thread))
            woken << QStringLiteral("%1 ended").arg(thread);
    for (const auto& [thread, counts] : after) {
        const auto was = before.find(thread);
        const Switches from = was == before.end() ? Switches{} : was->second;
        const long woke = counts.slept - from.slept;
        const long preempted = counts.preempted - from.preempted;
        if (woke > 0 || preempted > 0)
            woken << QStringLiteral("%1 %2 (preempted %3)").arg(thread).arg(woke).arg(preempted);
    }
    return woken.isEmpty() ? QStringLiteral("none") : woken.join(QStringLiteral(", "));
}

// What the interface thread handled in a rest window (each event's kind and
// receiver), and how often its event loop woke: the wake-ups of the
// interface thread named by their source.
class RestEvents final : public QObject {
public:
    RestEvents() {
        qApp->installEventFilter(this);
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, this,
                [this] { ++awake_; });
    }
    ~RestEvents() override { qApp->removeEventFilter(this); }

    QString named() const {
        QStringList events;
        for (const auto& [what, count] : events_)
            events << QStringLiteral("%1 %2").arg(what).arg(count);
        return QStringLiteral("loop woke %1; %2")
            .arg(awake_)
            .arg(events.isEmpty() ? QStringLiteral("no events")
                                  : events.join(QStringLiteral(", ")));
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (receiver->thread() == thread()) {
            QString what = QString::fromLatin1(receiver->metaObject()->className());
            if (!receiver->objectName().isEmpty())
                what += QLatin1Char('(') + receiver->objectName() + QLatin1Char(')');
            if (event->type() == QEvent::Timer)
                what +=
                    QStringLiteral(" timer %1").arg(static_cast<QTimerEvent*>(event)->timerId());
            else
                what += QStringLiteral(" event %1").arg(int(event->type()));
            ++events_[what];
        }
        return false;
    }

private:
    std::map<QString, long> events_;
    long awake_ = 0;
};

// Wake-ups of the whole process over `ms` with nothing happening, the event
// loop waiting as the console's does; `woken` names the threads that woke and
// what the interface thread handled.
long wakesAtRest(int ms, QString* woken = nullptr) {
    QEventLoop rest;
    QTimer::singleShot(ms, &rest, &QEventLoop::quit); // its one wake-up is counted on both sides
    const std::map<QString, Switches> threadsBefore =
        woken ? threadSwitches() : std::map<QString, Switches>{};
    std::unique_ptr<RestEvents> events = woken ? std::make_unique<RestEvents>() : nullptr;
    const long before = processSwitches();
    rest.exec();
    const long wakes = processSwitches() - before;
    if (woken)
        *woken = wokenThreads(threadsBefore, threadSwitches()) +
                 QStringLiteral("\n    the interface thread: ") + events->named();
    return wakes;
}

// A rest window: twelve of the reconnect pass's periods.
constexpr int kRestMs = 60000;
constexpr int kRestRuns = 2;

// A bare Qt dialog at rest, in a process of its own that holds nothing else:
// prints its wake-ups of each run, for the parent to take. It holds one push
// button, as the console's windows do: the style keeps a painted button in
// Qt's pixmap cache, which expires it once, 30 s later, on a timer of its own.
int bareDialogInChild(int runs) {
    QDialog bare;
    QPushButton ok(QStringLiteral("OK"), &bare);
    bare.show();
    if (!QTest::qWaitForWindowExposed(&bare)) {
        std::fprintf(stderr, "the bare dialog was not shown\n");
        std::exit(1);
    }
    wakesAtRest(3000); // settled
    for (int i = 0; i < runs; ++i) {
        QString woken;
        std::printf("rest %ld\n", wakesAtRest(kRestMs, &woken));
        std::fprintf(stderr, "  the bare dialog's threads that woke: %s\n", qPrintable(woken));
    }
    std::fflush(stdout);
    return 0;
}

// The bare dialog rests in its own process while this one does (its own
// count of wake-ups is not touched by ours).
// Its figures go to a file: a pipe would wake this process as they come.
void startBareDialog(QProcess& child, const QString& figures, int runs) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QB_BENCH_BARE_DIALOG"), QString::number(runs));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setStandardOutputFile(figures);
    child.start(QCoreApplication::applicationFilePath(), {});
}

std::vector<long> bareDialogWakes(QProcess& child, const QString& figures, int runs) {
    std::vector<long> wakes;
    if (child.state() != QProcess::NotRunning && !child.waitForFinished(runs * kRestMs + 60000))
        return wakes;
    QFile file(figures);
    if (!file.open(QIODevice::ReadOnly))
        return wakes;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 2 && words[0] == "rest")
            wakes.push_back(words[1].toLong());
    }
    return wakes;
}

// One login in a process of its own (a console logs in once per run):
// prints its time and its query's first run, for the parent to take.
int loginInChild(qb::Session& session, const QString& db, const QString& web) {
    QTemporaryDir registry;
    useDatabases(registry, db, web);
    const double query = firstRunOfTheList(db);
    const double login = timedLogin(session);
    std::printf("login %.3f %.3f\n", login, query);
    std::fflush(stdout);
    std::_Exit(0); // the figures are out; no need to close the console
}

// The login's ratio in another process, or a negative number if it failed.
double loginRatioInChild(const QString& db, const QString& web) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QB_BENCH_LOGIN_DB"), db);
    env.insert(QStringLiteral("QB_BENCH_LOGIN_WEB"), web);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForFinished(180000))
        return -1;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 3 && words[0] == "login")
            return words[1].toDouble() / words[2].toDouble();
    }
    return -1;
}

// The console at rest after the login, in windows of 60 s: with its
// configuration server listening it wakes no more than a bare Qt dialog
// (one wake-up is added to each side, so two quiet runs weigh 1); with the
// server down, each reconnect pass (every 5 s) connects once and wakes the
// console no more than twice over the dialog.
void measureRest(QTcpServer& server, std::vector<std::unique_ptr<QTcpSocket>>& linked) {
    waitFor([&linked] { return !linked.empty(); });
    QProcess bare;
    QTemporaryDir figures;
    const QString bareFigures = figures.filePath(QStringLiteral("bare"));
    startBareDialog(bare, bareFigures, kRestRuns);
    wakesAtRest(3000); // settled, as the dialog does
    std::vector<long> up, down;
    std::vector<QString> upWoken(kRestRuns);
    for (int i = 0; i < kRestRuns; ++i)
        up.push_back(wakesAtRest(kRestMs, &upWoken[i]));
    server.close();    // refuses from now on
    linked.clear();    // the link is closed from the server's side
    wakesAtRest(6000); // the first pass and its audit record
    for (int i = 0; i < kRestRuns; ++i)
        down.push_back(wakesAtRest(kRestMs));
    const std::vector<long> bareWakes = bareDialogWakes(bare, bareFigures, kRestRuns);
    if (bareWakes.size() != size_t(kRestRuns)) {
        std::fprintf(stderr, "the bare dialog's process failed\n");
        std::exit(1);
    }
    constexpr double passes = kRestMs / double(qb::kConfigReconnectInterval);
    bench::Samples upRatios, perPass;
    for (int i = 0; i < kRestRuns; ++i) {
        std::printf("at rest for %d ms: the console woke %ld times with its configuration server "
                    "listening, %ld times with it down; the bare dialog %ld\n",
                    kRestMs, up[i], down[i], bareWakes[i]);
        std::printf("  threads that woke with the server listening: %s\n", qPrintable(upWoken[i]));
        upRatios.add(double(up[i] + 1) / double(bareWakes[i] + 1));
        perPass.add(std::max(0.0, double(down[i] - bareWakes[i])) / passes);
    }
    bench::verdict("wake-ups of the console at rest after the login (60 s, configuration server "
                   "up), against a bare Qt dialog's",
                   upRatios, 1.0);
    bench::verdictIn("wake-ups",
                     "wake-ups of the console per reconnect pass at rest (60 s, "
                     "configuration server down), over a bare Qt dialog's",
                     perPass, 2.0);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet("QB_BENCH_BARE_DIALOG")) {
        QApplication bare(argc, argv);
        return bareDialogInChild(qEnvironmentVariableIntValue("QB_BENCH_BARE_DIALOG"));
    }
    qb::ConsoleApplication app(argc, argv);
    qb::Session session;
    qb::MakeMessaging(session);
    qb::RegisterWindows(session); // boxes go to standard error (no dialogs service installed)
    if (qEnvironmentVariableIsSet("QB_BENCH_LOGIN_DB"))
        return loginInChild(session, qEnvironmentVariable("QB_BENCH_LOGIN_DB"),
                            qEnvironmentVariable("QB_BENCH_LOGIN_WEB"));
    const long traders = argc > 1 ? std::atol(argv[1]) : 100000;
    const long matching = argc > 2 ? std::atol(argv[2]) : 10000;

    QTcpServer configServer;
    if (!configServer.listen(QHostAddress(configServerAddress()), qb::kConfigServerPort)) {
        std::fprintf(stderr, "no configuration server on %s\n", qPrintable(configServerAddress()));
        return 1;
    }
    std::vector<std::unique_ptr<QTcpSocket>> linked;
    QObject::connect(&configServer, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = configServer.nextPendingConnection())
            linked.emplace_back(socket);
    });

    bench::ScratchDatabase db(QStringLiteral("qb_tpl_trading"));
    bench::ScratchDatabase web(QStringLiteral("qb_tpl_webperms"), QStringLiteral("_web"));
    PGconn* pg = bench::connect(db.name);
    generate(pg, traders, matching);

    QTemporaryDir registry;
    useDatabases(registry, db.name, web.name);

    const char* lookupSql = "select * from UAD_LookupTrader_V3($1, 5, $2)";
    // Each login runs in a process of its own but the last (a console logs in
    // once per run), against its query's first runs taken just before it.
    const int logins =
        std::max(3, qEnvironmentVariable("QB_BENCH_LOGINS", QStringLiteral("5")).toInt());
    bench::Samples ratios;
    for (int i = 0; i < logins - 1; ++i) {
        const double ratio = loginRatioInChild(db.name, web.name);
        if (ratio < 0) {
            std::fprintf(stderr, "a login in a process of its own failed\n");
            return 1;
        }
        ratios.add(ratio);
    }
    const double firstRunQuery = firstRunOfTheList(db.name);
    const double loginMs = timedLogin(session);
    ratios.add(loginMs / firstRunQuery);
    std::printf("%ld traders, %ld of them matching the prefix\n", traders, matching);
    std::printf("login in this process: %.0f ms against its query's first run on a session just "
                "opened, %.0f ms\n",
                loginMs, firstRunQuery);
    bench::verdict(QStringLiteral("login with %1 traders until the console takes input with the "
                                  "list in place")
                       .arg(traders)
                       .toUtf8()
                       .constData(),
                   ratios, 1.5);
    measureRest(configServer, linked);
    if (session.traders.size() != traders) {
        std::fprintf(stderr, "the trader list holds %lld traders\n",
                     (long long)session.traders.size());
        return 1;
    }
    // The list alone and its query, each run just after the other on this
    // process's sessions, which have both run it before.
    bench::Samples listRatios;
    double listCpu = 0;
    for (int i = 0; i < 5; ++i) {
        const double query = rawQuery(pg, kListSql, {kAdmin});
        const qint64 cpuBefore = bench::threadCpuNs();
        const double list =
            timed([&session] { qbtest::LoadLists(session, {qbtest::List::Traders}); });
        listCpu = (bench::threadCpuNs() - cpuBefore) / 1e6;
        listRatios.add(list / query);
    }
    std::printf("the list alone took %.0f ms of the interface thread's processor time (last run)\n",
                listCpu);
    bench::verdict(QStringLiteral("the list of %1 traders alone, against its query on a session "
                                  "that ran it before")
                       .arg(traders)
                       .toUtf8()
                       .constData(),
                   listRatios, 1.5);

    qb::frmUserMgmt& editor = qb::forms::Load<qb::frmUserMgmt>(session);
    editor.show();
    bench::Samples lookupRatios;
    for (int i = 0; i < 5; ++i) {
        const double query = rawQuery(pg, lookupSql, {"QX", kAdmin}, "fetch");
        editor.txtUser->setText(QStringLiteral("QX"));
        QElapsedTimer clock;
        bool shown = false;
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            auto* picker = qobject_cast<qb::diaUsers*>(QApplication::activeModalWidget());
            if (!picker || !picker->isVisible())
                return;
            // Every match listed, not only the first rows the picker opens with.
            const auto* listed = qobject_cast<qb::RowsModel*>(picker->lvTraders->model());
            if (!listed || listed->receivedCount() < matching)
                return;
            QCoreApplication::processEvents(); // painted
            lookupRatios.add(clock.nsecsElapsed() / 1e6 / query);
            shown = true;
            poll->stop();
            poll->deleteLater();
            picker->CancelButton->click();
        });
        poll->start(0);
        clock.start();
        QTest::keyClick(editor.txtUser, Qt::Key_Return);
        // The look-up runs beside the window; the picker comes with its answer.
        waitFor([&shown] { return shown && qb::async::Idle(); });
    }
    bench::verdict(QStringLiteral("prefix lookup until the picker lists its %1 matches, against "
                                  "its query")
                       .arg(matching)
                       .toUtf8()
                       .constData(),
                   lookupRatios, 1.5);
    PQfinish(pg);
    session.cnCurrent.close();
    session.cnBackup.close();
    session.cnHistoric.close();
    web.drop();
    db.drop();
    std::fflush(stdout);
    std::_Exit(0); // the windows of the run are not torn down one by one
}

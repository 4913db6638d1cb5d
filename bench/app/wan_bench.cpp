// The console with its databases 50 ms away (25 ms each way, as a branch
// office reaching the data centre): the console as the demo runs it
// (qbtest::DemoConsole, offscreen), every connection through a loopback proxy
// that delays each direction and counts the round trips the console waited
// for and the statements it sent. Per action it prints:
//
//   - round trips, against the action's target;
//   - statements, and those of them that are work (not a timeout, a
//     transaction's begin or end, a kept session's clean-up), against the
//     work plus one per target round trip;
//   - the time the GUI thread waited (its stalls, less its own processor
//     time in them), against the target round trips' time, and its longest
//     stall;
//   - the round trips and the time until the database went quiet as ratios
//     to a baseline measured right after in the same process: the action's
//     work statements replayed one by one through libpq with their values
//     (in a transaction rolled back, so nothing is written twice).
//
// The actions run twice, each pass in a process of its own (the console logs
// in once per process): "before" with the data layer sending every statement
// in a flush of its own and a batch's calls one after another
// (ado::SetEachStatementAlone), "after" as the console runs; the last lines
// set the two side by side.
//
// Run through bench/run.sh, or by hand against a cluster loaded with
// scripts/db.sh templates:
//
//   export QB_PGHOST=127.0.0.1 QB_PGPORT=PORT QB_PGUSER=postgres QT_QPA_PLATFORM=offscreen
//   build/bin/bench_wan [--texts]
//
// --texts lists the statements of each action. More actions: add a row to
// actions() (what gets the console there, unmeasured; what the user does; when
// it is done). The actions run in order, each from where the one before left.
#include "BenchSupport.h"
#include "LatencyProxy.h"
#include "ado/Ado.h"
#include "qb/Dialogs.h"
#include "qb/EditorSection.h"
#include "qb/Forms.h"
#include "qb/Session.h"
#include "qb/UAPerms.h"
#include "qb/frmLogin.h"
#include "qb/frmUserMgmt.h"
#include "qbtest/DemoConsole.h"
#include "qbtest/TestSession.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

constexpr int kOneWayMs = 25;
constexpr int kRoundTripMs = 2 * kOneWayMs;
constexpr int kQuietMs = 300; // no traffic for this long: the action's work is over

// Yes to the editor's "save all the changes?", the careful answer to the rest.
class SavingDialogs final : public qb::DialogService {
public:
    SavingDialogs() : careful_(qb::setDialogs(this)) {}
    ~SavingDialogs() override { qb::setDialogs(careful_); }
    int messageBox(const qb::MessageBoxRequest& box) override {
        if (box.text.startsWith(QLatin1String("Are you sure you want to save")))
            return qb::vbYes;
        std::fprintf(stderr, "  box: %s\n", qPrintable(box.text.simplified().left(160)));
        return careful_->messageBox(box);
    }
    void beep() override {}
    std::optional<QString> saveFileName(const qb::FileDialogRequest& r) override {
        return careful_->saveFileName(r);
    }
    std::optional<QString> openFileName(const qb::FileDialogRequest& r) override {
        return careful_->openFileName(r);
    }
    qb::PrintDialogResult printDialog(QPrinter& p, const qb::PrintDialogRequest& r) override {
        return careful_->printDialog(p, r);
    }
    QString inputBox(const qb::InputBoxRequest& r) override { return careful_->inputBox(r); }
    void setMousePointer(qb::MousePointerShape shape) override { careful_->setMousePointer(shape); }
    qb::MousePointerShape mousePointer() const override { return careful_->mousePointer(); }

private:
    qb::DialogService* careful_;
};

// The gaps between the GUI thread's turns of its event loop.
class StallMeter {
public:
    StallMeter() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    }
    void start() {
        total_ = longest_ = 0;
        clock_.start();
        last_ = 0;
        timer_.start();
    }
    void stop() {
        tick();
        timer_.stop();
    }
    double totalMs() const { return total_; }
    double longestMs() const { return longest_; }

private:
    void tick() {
        const double now = clock_.nsecsElapsed() / 1e6;
        const double gap = now - last_;
        last_ = now;
        if (gap > 10) { // a turn of the loop that did more than wait for its next event
            total_ += gap;
            longest_ = std::max(longest_, gap);
        }
    }
    QTimer timer_;
    QElapsedTimer clock_;
    double last_ = 0, total_ = 0, longest_ = 0;
};

struct Action {
    const char* name;
    int targetRoundTrips;
    std::function<void()> prepare; // unmeasured: what gets the console there
    std::function<void()> act;     // what the user does, from the event loop
    std::function<bool()> done;    // the window or the change is there
};

// The shown top-level window of that name (windows opened as new
// instances are not tracked by name).
QWidget* shown(const char* form) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(form) && w->isVisible())
            return w;
    return nullptr;
}

void click(const char* form, const char* button) {
    if (QWidget* w = qb::forms::Find(QString::fromLatin1(form)))
        if (auto* b = w->findChild<QPushButton*>(QString::fromLatin1(button)))
            QTest::mouseClick(b, Qt::LeftButton);
}

qb::frmUserMgmt* editor() {
    return qb::forms::Find<qb::frmUserMgmt>();
}

void clickSection(int frameId) {
    QTreeWidget* tree = editor()->treeUserSettings;
    QTreeWidgetItem* root = tree->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i)
        if (root->child(i)->data(0, Qt::UserRole).toInt() == frameId) {
            const QRect place = tree->visualItemRect(root->child(i));
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
        }
}

bool sectionShown(int frameId) {
    qb::EditorSection* s = editor() ? editor()->section(frameId) : nullptr;
    return s && s->isVisible();
}

void retype(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

std::vector<Action> actions() {
    static QPointer<QWidget> report;
    return {
        {"login to the main window", 8,
         [] {
             // As the program's start does while the administrator types.
             ado::OpenSessionsAhead(qbtest::TestSession().sProductionDB, 2);
             ado::OpenSessionsAhead(qbtest::TestSession().sWebDB);
             qb::frmLogin& login = qb::LoginWindow();
             login.show();
             QTest::keyClicks(login.txtUser, QStringLiteral("ADMIN"));
             QTest::keyClicks(login.txtPassword, QStringLiteral("Demo#2026"));
         },
         [] { QTest::mouseClick(qb::LoginWindow().cmdOK, Qt::LeftButton); },
         [] { return shown("frmMain") != nullptr; }},
        {"open User Management",
         3,
         {},
         [] { click("frmMain", "cmdUser"); },
         [] { return shown("frmUserMgmt") != nullptr; }},
        {"editor: look up ALICE", 4,
         [] {
             editor()->txtUser->clear();
             QTest::keyClicks(editor()->txtUser, QStringLiteral("ALICE"));
         },
         [] { QTest::keyClick(editor()->txtUser, Qt::Key_Return); },
         [] { return editor()->msUser == QLatin1String("ALICE"); }},
        {"editor: Account section", 2, {}, [] { clickSection(1); }, [] { return sectionShown(1); }},
        {"editor: Configuration section",
         2,
         {},
         [] { clickSection(3); },
         [] { return sectionShown(3); }},
        {"editor: Account save", 3,
         [] {
             clickSection(1);
             retype(editor()->findChild<QLineEdit*>(QStringLiteral("txtName")),
                    QStringLiteral("Alice Jones"));
         },
         [] { QTest::mouseClick(editor()->cmdUpdate, Qt::LeftButton); },
         [] { return !editor()->cmdUpdate->isEnabled(); }},
        {"open Reports",
         2,
         {},
         [] { click("frmMain", "cmdTrade"); },
         [] { return shown("frmTrade") != nullptr; }},
        {"a window's permission read",
         1,
         {},
         [] {
             qb::UAPerms perms(qbtest::TestSession());
             perms.RetrieveFormObjects(QStringLiteral("frmTrade"));
         },
         [] { return true; }},
        {"open Send Messages",
         3,
         {},
         [] { click("frmMain", "cmdMessage"); },
         [] { return shown("frmMessage") != nullptr; }},
        {"open Futures",
         3,
         {},
         [] { click("frmMain", "cmdFutures"); },
         [] { return shown("frmFutProducts") != nullptr; }},
        {"closing a list report", 0,
         [] {
             QWidget* reports = shown("frmTrade");
             reports->activateWindow();
             if (auto* item = reports->findChild<QAction*>(QStringLiteral("mnuMargin")))
                 item->trigger();
         },
         [] {
             report = shown("frmMarginCalls");
             if (report)
                 report->close();
             else
                 std::fprintf(stderr, "  no list report to close\n");
         },
         [] { return !report || !report->isVisible(); }},
    };
}

struct Measured {
    bench::LatencyProxy::Counts counts;
    long work = 0;
    double waitedMs = 0, longestMs = 0, ms = 0;
    double busyMs = 0; // from the user's act to the last traffic
    bool finished = false;
    std::vector<bench::LatencyProxy::Sent> sent;
};

// The baseline: the action's work statements (not its wrapping), each sent
// alone through libpq as a plain client sends them, with the same values,
// in one transaction rolled back at the end so that nothing is written twice.
struct Raw {
    long roundTrips = 0;
    double ms = 0;
};

bool isWrapping(const std::string& text) {
    QString t = QString::fromStdString(text).trimmed().toUpper();
    for (const char* word : {"SET ", "BEGIN", "COMMIT", "ROLLBACK", "DISCARD", "CLOSE "})
        if (t.startsWith(QLatin1String(word)))
            return true;
    return t.isEmpty();
}

void rawExec(PGconn* pg, const char* sql) {
    PQclear(PQexec(pg, sql));
}

// Plain libpq connections through the proxy, one per database, each in a
// transaction that the end of the replay rolls back.
class RawClients {
public:
    ~RawClients() {
        for (auto& [name, pg] : clients_)
            PQfinish(pg);
    }
    PGconn* of(const std::string& database) {
        PGconn*& pg = clients_[database];
        if (!pg)
            pg = bench::connect(QString::fromStdString(database));
        return pg;
    }
    void begin() {
        for (auto& [name, pg] : clients_)
            rawExec(pg, "BEGIN");
    }
    void rollBack() {
        for (auto& [name, pg] : clients_)
            rawExec(pg, "ROLLBACK");
    }

private:
    std::map<std::string, PGconn*> clients_;
};

Raw replay(bench::LatencyProxy& proxy, RawClients& clients,
           const std::vector<bench::LatencyProxy::Sent>& sent) {
    for (const auto& s : sent) // connected before the clock runs
        if (!isWrapping(s.text))
            clients.of(s.database);
    clients.begin();
    Raw raw;
    for (const auto& s : sent) {
        if (isWrapping(s.text))
            continue;
        PGconn* pg = clients.of(s.database);
        std::vector<const char*> values;
        for (const auto& v : s.values)
            values.push_back(v ? v->c_str() : nullptr);
        const long before = proxy.counts().roundTrips;
        QElapsedTimer clock;
        clock.start();
        PGresult* r = PQexecParams(pg, s.text.c_str(), int(values.size()), nullptr, values.data(),
                                   nullptr, nullptr, 0);
        raw.ms += clock.nsecsElapsed() / 1e6;
        raw.roundTrips += proxy.counts().roundTrips - before;
        const ExecStatusType status = PQresultStatus(r);
        PQclear(r);
        if (status == PGRES_FATAL_ERROR) { // a cursor of the console's own, say: go on
            rawExec(pg, "ROLLBACK");
            rawExec(pg, "BEGIN");
        }
    }
    clients.rollBack();
    return raw;
}

// Runs the event loop until `done` holds and the proxy has been quiet a while.
bool settle(bench::LatencyProxy& proxy, const std::function<bool()>& done, int limitMs = 120000) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < limitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if ((!done || done()) && proxy.quietFor() >= std::chrono::milliseconds(kQuietMs))
            return true;
    }
    return false;
}

Measured measure(bench::LatencyProxy& proxy, const Action& action) {
    if (action.prepare)
        action.prepare();
    settle(proxy, {});
    Measured m;
    const bench::LatencyProxy::Counts before = proxy.counts();
    proxy.takeSent();
    StallMeter meter;
    meter.start();
    const qint64 cpuBefore = bench::threadCpuNs();
    QElapsedTimer clock;
    clock.start();
    QTimer::singleShot(0, action.act);
    double doneMs = -1;
    double cpuMs = 0;
    // The GUI thread is watched until the user sees the action done; the
    // round trips are counted until the database is quiet.
    m.finished = settle(proxy, [&] {
        if (doneMs < 0 && action.done()) {
            doneMs = clock.nsecsElapsed() / 1e6;
            meter.stop();
            cpuMs = (bench::threadCpuNs() - cpuBefore) / 1e6;
        }
        return doneMs >= 0;
    });
    m.busyMs = std::max(0.0, double(clock.elapsed() - proxy.quietFor().count()));
    m.counts = proxy.counts() - before;
    m.sent = proxy.takeSent();
    for (const auto& s : m.sent)
        m.work += isWrapping(s.text) ? 0 : 1;
    m.waitedMs = std::max(0.0, meter.totalMs() - cpuMs);
    m.longestMs = meter.longestMs();
    m.ms = doneMs;
    return m;
}

const char* verdict(double value, double target) {
    return value <= target ? "ok" : "slow";
}

double ratio(double ours, double base) {
    return base > 0 ? ours / base : 0;
}

// One pass over the actions in this process, the data layer sending its
// statements as `pass` says. Prints each action's figures and one "FIGURES"
// line for the run that compares the passes.
int runPass(const QString& pass, bool texts) {
    std::printf("%s pass, load: %s\n", qPrintable(pass), bench::loadAverage().c_str());

    // Every connection of the console, the test databases' set-up included,
    // goes through the proxy; the delay starts with the first action.
    bench::LatencyProxy proxy(bench::env("QB_PGPORT", "55432").toInt(), 0);
    qputenv("QB_PGHOST", "127.0.0.1");
    qputenv("QB_PGPORT", QByteArray::number(proxy.port()));
    qbtest::DemoConsole console(qbtest::DemoConsole::Login::Later);
    if (::testing::Test::HasFatalFailure()) {
        std::fprintf(stderr, "the demo console could not start\n");
        return 1;
    }
    RawClients raw;
    SavingDialogs dialogs;
    ado::SetEachStatementAlone(pass == QLatin1String("before"));
    proxy.setDelay(kOneWayMs);

    int failed = 0;
    for (const Action& action : actions()) {
        const Measured m = measure(proxy, action);
        const Raw base = replay(proxy, raw, m.sent);
        const long rt = m.counts.roundTrips;
        const long statementTarget = m.work + action.targetRoundTrips;
        const double waitTarget = double(action.targetRoundTrips) * kRoundTripMs;
        std::printf("%s: %s, %.0f ms, %ld new connections\n", action.name,
                    m.finished ? "done" : "NOT DONE within two minutes", m.ms,
                    m.counts.connections);
        if (texts)
            for (const auto& s : m.sent)
                std::printf(
                    "    | c%d/%ld %s\n", s.connection, s.turn,
                    QString::fromStdString(s.text).simplified().left(150).toUtf8().constData());
        std::printf("RESULT wan %s %s: %ld round trips (target %d) %s, %.2fx raw; %ld statements "
                    "(%ld work, target %ld) %s; GUI waited %.0f ms (target %.0f) %s, longest stall "
                    "%.0f ms; database busy %.0f ms, %.2fx raw (raw: the %ld work statements alone "
                    "through libpq, %ld round trips, %.0f ms)\n",
                    qPrintable(pass), action.name, rt, action.targetRoundTrips,
                    verdict(rt, action.targetRoundTrips), ratio(rt, base.roundTrips),
                    m.counts.statements, m.work, statementTarget,
                    verdict(m.counts.statements, statementTarget), m.waitedMs, waitTarget,
                    verdict(m.waitedMs, waitTarget), m.longestMs, m.busyMs,
                    ratio(m.busyMs, base.ms), m.work, base.roundTrips, base.ms);
        std::printf("FIGURES|%s|%ld|%d|%.0f|%.0f|%ld|%.0f\n", action.name, rt,
                    action.targetRoundTrips, m.waitedMs, m.busyMs, base.roundTrips, base.ms);
        std::fflush(stdout);
        failed += m.finished ? 0 : 1;
    }
    proxy.setDelay(0);
    ado::SetEachStatementAlone(false);
    std::printf("%s pass, load: %s\n", qPrintable(pass), bench::loadAverage().c_str());
    return failed ? 1 : 0;
}

struct PassFigures {
    long roundTrips = 0, rawRoundTrips = 0;
    int target = 0;
    double waitedMs = 0, busyMs = 0, rawMs = 0;
};

// Runs one pass in a process of its own (the console logs in once per
// process), echoing its output; returns its figures by action, in order.
std::vector<std::pair<QString, PassFigures>> runChild(const QString& pass,
                                                      const QStringList& args) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), QStringList(args)
                                                             << QStringLiteral("--pass") << pass);
    std::vector<std::pair<QString, PassFigures>> figures;
    QByteArray pending;
    auto take = [&] {
        pending += child.readAllStandardOutput();
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1)) {
            const QByteArray line = pending.left(end);
            if (!line.startsWith("FIGURES|")) {
                std::printf("%s\n", line.constData());
                continue;
            }
            const QList<QByteArray> f = line.split('|');
            if (f.size() < 8)
                continue;
            figures.push_back({QString::fromUtf8(f[1]),
                               {f[2].toLong(), f[6].toLong(), f[3].toInt(), f[4].toDouble(),
                                f[5].toDouble(), f[7].toDouble()}});
        }
        std::fflush(stdout);
    };
    while (!child.waitForFinished(200))
        take();
    take();
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        std::printf("RESULT wan %s pass: failed (exit %d)\n", qPrintable(pass), child.exitCode());
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    QStringList args;
    QString pass;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--pass" && i + 1 < argc)
            pass = QString::fromLatin1(argv[++i]);
        else
            args << QString::fromLocal8Bit(argv[i]);
    }
    if (!pass.isEmpty()) {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        return runPass(pass, args.contains(QStringLiteral("--texts")));
    }

    // Before: the data layer sends each statement in a flush of its own and
    // a batch's calls one after another. After: as the console runs.
    QCoreApplication app(argc, argv);
    const auto before = runChild(QStringLiteral("before"), args);
    const auto after = runChild(QStringLiteral("after"), args);
    std::printf("load: %s\n", bench::loadAverage().c_str());
    for (const auto& [name, a] : after) {
        PassFigures b;
        for (const auto& [beforeName, figures] : before)
            if (beforeName == name)
                b = figures;
        std::printf("RESULT wan %s, before -> after: %ld -> %ld round trips (target %d) %s, "
                    "%.2fx -> %.2fx raw; GUI waited %.0f -> %.0f ms; database busy %.0f -> %.0f "
                    "ms, %.2fx -> %.2fx raw\n",
                    qPrintable(name), b.roundTrips, a.roundTrips, a.target,
                    verdict(a.roundTrips, a.target), ratio(b.roundTrips, b.rawRoundTrips),
                    ratio(a.roundTrips, a.rawRoundTrips), b.waitedMs, a.waitedMs, b.busyMs,
                    a.busyMs, ratio(b.busyMs, b.rawMs), ratio(a.busyMs, a.rawMs));
    }
    std::fflush(stdout);
    return before.empty() || after.size() != before.size() ? 1 : 0;
}

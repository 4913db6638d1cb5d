// The console with its databases 50 ms away (25 ms each way, as a branch
// office reaching the data centre): the console as the demo runs it
// (qbtest::DemoConsole, offscreen), every connection through a loopback proxy
// that delays each direction and counts the round trips the console waited
// for and the statements it sent. Per action it prints:
//
//   - round trips, against the action's target where it has one;
//   - statements, those of them that are work (not a timeout, a
//     transaction's begin or end, a kept session's clean-up), and the
//     wrapping that took a round trip of its own (a turn of its connection
//     without work), against none;
//   - the time the GUI thread waited (its stalls, less its own processor
//     time in them), against the target round trips' time where the action
//     has a target, and its longest stall against 100 ms;
//   - the round trips and the time until the database went quiet as ratios
//     to a baseline measured right after in the same process: the action's
//     work statements replayed one by one through libpq with their values
//     (in a transaction rolled back, so nothing is written twice).
//
// The actions: the login; the account editor's look-up, each of its sections
// and the Account save; every window the main window's buttons open (each
// opened, its load waited for, closed: the walk of qbtest::WalkWindows); each
// report of the Reports window's menus (opened, loaded, closed); then a
// window's permission read and the close of a list report.
//
// The actions run twice, each pass in a process of its own (the console logs
// in once per process): "before" as the console ran before its operations
// (each operation run on the GUI thread, qb::async::SetRunInline) with the
// data layer sending every statement in a flush of its own and a batch's
// calls one after another (ado::SetEachStatementAlone), "after" as the
// console runs; the last lines set the two side by side.
//
// Run through bench/run.sh, or by hand against a cluster loaded with
// scripts/db.sh templates:
//
//   export QB_PGHOST=127.0.0.1 QB_PGPORT=PORT QB_PGUSER=postgres QT_QPA_PLATFORM=offscreen
//   build/bin/bench_wan [--texts]
//
// The "after" pass then holds the traffic (the connections up, nothing
// answered) and cancels what waits on it: a look-up replaced, the editor
// closed during its look-up, the trade list's wait window Cancel and the
// trade list closed during its load, a list report closed during its load,
// Audit's Stop; each several times, judged on the median of the GUI thread's
// longest stall. Last, in processes of their own, Exit with a save held,
// answered Stop and Wait: the longest stall, and the time to the program's
// end (target 10 s).
//
// --texts lists the statements of each action; --pass after --held runs
// only the held cancels, --exit stop|wait one Exit. More actions: add a row to
// editorActions() (what gets the console there, unmeasured; what the user
// does; when it is done). The actions run in order, each from where the one
// before left.
#include "BenchSupport.h"
#include "ConsoleWindows.h"
#include "LatencyProxy.h"
#include "StallMeter.h"
#include "ado/Ado.h"
#include "qb/Async.h"
#include "qb/Dialogs.h"
#include "qb/EditorSection.h"
#include "qb/Forms.h"
#include "qb/ListReportWindow.h"
#include "qb/Session.h"
#include "qb/UAPerms.h"
#include "qb/frmLogin.h"
#include "qb/frmTradeList.h"
#include "qb/frmUserMgmt.h"
#include "qbtest/DemoConsole.h"
#include "qbtest/Operations.h"
#include "qbtest/TestSession.h"
#include "qbtest/WindowWalk.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace {

constexpr int kOneWayMs = 25;
constexpr int kRoundTripMs = 2 * kOneWayMs;
constexpr int kQuietMs = 300;          // no traffic for this long: the action's work is over
constexpr double kStallTargetMs = 100; // the longest the GUI thread may stall
constexpr int kNoTarget = -1;          // an action without a round-trip target

// Yes to the editor's "save all the changes?", the careful answer to the rest.
// Exit's question about work still running gets `exitAnswer`.
class SavingDialogs final : public qb::DialogService {
public:
    explicit SavingDialogs(int exitAnswer = qb::vbCancel)
        : careful_(qb::setDialogs(this)), exitAnswer_(exitAnswer) {}
    ~SavingDialogs() override { qb::setDialogs(careful_); }
    // The texts of Exit's questions, one line each after "asked: ".
    QString asked() const { return asked_; }
    int messageBox(const qb::MessageBoxRequest& box) override {
        if (box.text.startsWith(QLatin1String("Are you sure you want to save")))
            return qb::vbYes;
        if (box.text.contains(QLatin1String(" still running: wait for"))) {
            asked_ += QStringLiteral("asked: ") + box.text;
            return exitAnswer_;
        }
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
    int exitAnswer_;
    QString asked_;
};

using bench::openWindows;
using bench::shown;
using bench::shownCaption;
using bench::StallMeter;
using bench::stillLoading;

struct Action {
    QString name;
    int targetRoundTrips;
    std::function<void()> prepare;    // unmeasured: what gets the console there
    std::function<void()> act;        // what the user does, from the event loop
    std::function<bool()> done;       // the window or the change is there
    std::function<void()> leave = {}; // unmeasured, once measured
};

bool idle() {
    return qb::async::Idle();
}

void click(const char* form, const char* button) {
    if (QWidget* w = qb::forms::Find(qbtest::TestSession(), QString::fromLatin1(form)))
        if (auto* b = w->findChild<QPushButton*>(QString::fromLatin1(button)))
            QTest::mouseClick(b, Qt::LeftButton);
}

qb::frmUserMgmt* editor() {
    return qb::forms::Find<qb::frmUserMgmt>(qbtest::TestSession());
}

QTreeWidgetItem* sectionNode(int frameId) {
    QTreeWidgetItem* root = editor()->treeUserSettings->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i)
        if (root->child(i)->data(0, Qt::UserRole).toInt() == frameId)
            return root->child(i);
    return nullptr;
}

void clickSection(int frameId) {
    QTreeWidget* tree = editor()->treeUserSettings;
    if (QTreeWidgetItem* node = sectionNode(frameId)) {
        const QRect place = tree->visualItemRect(node);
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

// Each section of the editor's tree, in its order, as the administrator
// clicks through them with a trader looked up.
std::vector<Action> sectionActions() {
    std::vector<Action> actions;
    for (int id : qb::TreeOrder()) {
        const qb::SectionInfo* info = qb::FindSection(id);
        actions.push_back({QStringLiteral("editor: %1 section").arg(QLatin1String(info->nodeText)),
                           2,
                           {},
                           [id] { clickSection(id); },
                           [id] { return !sectionNode(id) || (sectionShown(id) && idle()); }});
    }
    return actions;
}

std::vector<Action> editorActions() {
    std::vector<Action> actions = {
        {QStringLiteral("login to the main window"), 8,
         [] {
             // As the program's start does while the administrator types.
             ado::OpenSessionsAhead(qbtest::TestSession().sProductionDB, 3);
             ado::OpenSessionsAhead(qbtest::TestSession().sWebDB);
             ado::OpenSessionsAhead(qbtest::TestSession().sCorpActionsDB);
             ado::OpenSessionsAhead(qbtest::TestSession().sHistoricDB);
             qb::frmLogin& login = qb::forms::Load<qb::frmLogin>(qbtest::TestSession());
             login.show();
             QTest::keyClicks(login.txtUser, QStringLiteral("ADMIN"));
             QTest::keyClicks(login.txtPassword, QStringLiteral("Demo#2026"));
             QTest::qWait(1000); // typing takes an administrator a second or more
         },
         [] {
             QTest::mouseClick(qb::forms::Load<qb::frmLogin>(qbtest::TestSession()).cmdOK,
                               Qt::LeftButton);
         },
         [] { return shown("frmMain") != nullptr && idle(); }},
        {QStringLiteral("open User Management"),
         3,
         {},
         [] { click("frmMain", "cmdUser"); },
         [] { return shown("frmUserMgmt") != nullptr && idle(); }},
        {QStringLiteral("editor: look up ALICE"), 4,
         [] {
             editor()->txtUser->clear();
             QTest::keyClicks(editor()->txtUser, QStringLiteral("ALICE"));
         },
         [] { QTest::keyClick(editor()->txtUser, Qt::Key_Return); },
         [] { return editor()->msUser == QLatin1String("ALICE") && idle(); }},
    };
    for (Action& section : sectionActions())
        actions.push_back(std::move(section));
    actions.push_back({QStringLiteral("editor: Account save"), 3,
                       [] {
                           clickSection(1);
                           qbtest::WaitForOperations();
                           retype(editor()->findChild<QLineEdit*>(QStringLiteral("txtName")),
                                  QStringLiteral("Alice Jones"));
                       },
                       [] { QTest::mouseClick(editor()->cmdUpdate, Qt::LeftButton); },
                       [] { return !editor()->cmdUpdate->isEnabled() && idle(); },
                       [] { editor()->close(); }});
    return actions;
}

// Each report of the Reports window's menus, for ALICE: the window it opens
// is loaded, then closed.
std::vector<Action> reportActions() {
    struct Opened {
        QSet<QWidget*> before;
        QPointer<QWidget> report;
        bool acted = false;
    };
    auto opened = std::make_shared<Opened>();
    std::vector<Action> actions;
    QWidget* reports = shown("frmTrade");
    if (!reports)
        return actions;
    for (QMenu* menu : reports->findChild<QMenuBar*>()->findChildren<QMenu*>())
        for (QAction* item : menu->actions()) {
            if (item->objectName().isEmpty() || item->menu())
                continue;
            const QString name = item->objectName();
            actions.push_back({QStringLiteral("report %1 > %2")
                                   .arg(shownCaption(menu->title()), shownCaption(item->text())),
                               kNoTarget,
                               [opened] {
                                   opened->before = openWindows();
                                   opened->report.clear();
                                   opened->acted = false;
                               },
                               [opened, reports, name] {
                                   reports->activateWindow();
                                   if (auto* item = reports->findChild<QAction*>(name))
                                       item->trigger();
                                   opened->acted = true;
                               },
                               [opened] {
                                   if (!opened->acted || !idle())
                                       return false;
                                   if (!opened->report)
                                       for (QWidget* w : openWindows())
                                           if (!opened->before.contains(w))
                                               opened->report = w;
                                   return !opened->report || !stillLoading(opened->report);
                               },
                               [opened] {
                                   if (opened->report)
                                       opened->report->close();
                                   else
                                       std::fprintf(stderr, "  no report window opened\n");
                               }});
        }
    return actions;
}

std::vector<Action> trailingActions() {
    static QPointer<QWidget> report;
    static const auto rightsIn = std::make_shared<bool>(false);
    return {
        // As a window reads its rights (ReadFormRights): off the GUI thread,
        // taken in when they are in.
        {QStringLiteral("a window's permission read"), 1, [] { *rightsIn = false; },
         [] {
             static QObject* const window = new QObject; // lives as long as the pass
             qb::async::Run(
                 window,
                 [access = qb::Access::Of(qbtest::TestSession())] {
                     return qb::ReadFormObjects(access, QStringLiteral("frmTrade"));
                 },
                 [](const qb::Outcome<qb::ObjectRights>& read) {
                     qb::UAPerms perms;
                     perms.TakeFormObjects(read.value());
                     *rightsIn = true;
                 });
         },
         [] { return *rightsIn; }},
        {QStringLiteral("closing a list report"), 0,
         [] {
             QWidget* reports = shown("frmTrade");
             reports->activateWindow();
             if (auto* item = reports->findChild<QAction*>(QStringLiteral("mnuMargin")))
                 item->trigger();
             qbtest::WaitForOperations();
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
    long wrappingAlone = 0; // wrapping statements in a turn without work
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
    for (const char* word : {"SET ", "SELECT PG_CATALOG.SET_CONFIG(", "BEGIN", "COMMIT", "ROLLBACK",
                             "DISCARD", "CLOSE "})
        if (t.startsWith(QLatin1String(word)))
            return true;
    return t.isEmpty();
}

// Wrapping statements sent in a turn of their connection that held no work:
// each cost a round trip that a flush shared with the call would have spared.
long wrappingAlone(const std::vector<bench::LatencyProxy::Sent>& sent) {
    std::set<std::pair<int, long>> worked;
    for (const auto& s : sent)
        if (!isWrapping(s.text))
            worked.insert({s.connection, s.turn});
    return long(std::count_if(sent.begin(), sent.end(), [&](const auto& s) {
        return isWrapping(s.text) && !worked.count({s.connection, s.turn});
    }));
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
    QTimer wake; // the loop sleeps between events, and wakes to look
    wake.start(2);
    while (clock.elapsed() < limitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if ((!done || done()) && proxy.quietFor() >= std::chrono::milliseconds(kQuietMs))
            return true;
    }
    return false;
}

// One action watched from the user's act until the database is quiet after
// the user saw it done: the GUI thread all that time, the traffic too.
class Watch {
public:
    explicit Watch(bench::LatencyProxy& proxy) : proxy_(proxy) {
        settle(proxy_, {}); // what came before has ended
        before_ = proxy_.counts();
        proxy_.takeSent();
        meter_.start();
        clock_.start();
    }
    // The user sees the action done.
    void markDone() {
        if (doneMs_ < 0)
            doneMs_ = clock_.nsecsElapsed() / 1e6;
    }
    bool isDone() const { return doneMs_ >= 0; }
    // Waits for the database to go quiet (the work an action starts a turn
    // of the loop later included), then takes the figures.
    Measured finish(bool finished) {
        Measured m;
        m.finished = finished && settle(proxy_, [this] { return clock_.elapsed() >= kQuietMs; });
        meter_.stop();
        m.busyMs = std::max(0.0, double(clock_.elapsed() - proxy_.quietFor().count()));
        m.counts = proxy_.counts() - before_;
        m.sent = proxy_.takeSent();
        for (const auto& s : m.sent)
            m.work += isWrapping(s.text) ? 0 : 1;
        m.wrappingAlone = wrappingAlone(m.sent);
        m.waitedMs = meter_.waitedMs();
        m.longestMs = meter_.longestMs();
        m.ms = doneMs_;
        return m;
    }

private:
    bench::LatencyProxy& proxy_;
    bench::LatencyProxy::Counts before_;
    StallMeter meter_;
    QElapsedTimer clock_;
    double doneMs_ = -1;
};

Measured measure(bench::LatencyProxy& proxy, const Action& action) {
    if (action.prepare)
        action.prepare();
    Watch watch(proxy);
    bool acted = false;
    QTimer::singleShot(0, [&] {
        action.act();
        acted = true;
    });
    const bool done = settle(proxy, [&] {
        if (acted && action.done())
            watch.markDone();
        return watch.isDone();
    });
    Measured m = watch.finish(done);
    if (action.leave)
        action.leave();
    return m;
}

const char* verdict(double value, double target) {
    return value <= target ? "ok" : "slow";
}

double ratio(double ours, double base) {
    return base > 0 ? ours / base : 0;
}

QString targetText(int target) {
    return target == kNoTarget ? QStringLiteral("no target")
                               : QStringLiteral("target %1").arg(target);
}

const char* roundTripVerdict(long roundTrips, int target) {
    return target == kNoTarget ? "-" : verdict(roundTrips, target);
}

// Prints one action's figures and the FIGURES line that the parent process
// takes for the comparison of the passes.
class Printer {
public:
    Printer(bench::LatencyProxy& proxy, const QString& pass, bool texts)
        : proxy_(proxy), pass_(pass), texts_(texts) {}
    int failed() const { return failed_; }

    void print(const QString& name, int target, const Measured& m) {
        const Raw base = replay(proxy_, raw_, m.sent);
        const long rt = m.counts.roundTrips;
        const int roundTripTarget = std::max(target, 0);
        const double waitTarget = double(roundTripTarget) * kRoundTripMs;
        const char* waitVerdict = target == kNoTarget ? "-" : verdict(m.waitedMs, waitTarget);
        const QByteArray action = name.toUtf8();
        std::printf("%s: %s, %.0f ms, %ld new connections\n", action.constData(),
                    m.finished ? "done" : "NOT DONE within two minutes", m.ms,
                    m.counts.connections);
        if (texts_)
            for (const auto& s : m.sent)
                std::printf(
                    "    | c%d/%ld %s\n", s.connection, s.turn,
                    QString::fromStdString(s.text).simplified().left(150).toUtf8().constData());
        std::printf("RESULT wan %s %s: %ld round trips (%s) %s, %.2fx raw; %ld statements "
                    "(%ld work), wrapping alone in a round trip %ld (target 0) %s; GUI waited "
                    "%.0f ms (%s) %s, longest stall "
                    "%.0f ms (target %.0f) %s; database busy %.0f ms, %.2fx raw (raw: the %ld work "
                    "statements alone through libpq, %ld round trips, %.0f ms)\n",
                    qPrintable(pass_), action.constData(), rt, qPrintable(targetText(target)),
                    roundTripVerdict(rt, target), ratio(rt, base.roundTrips), m.counts.statements,
                    m.work, m.wrappingAlone, verdict(double(m.wrappingAlone), 0), m.waitedMs,
                    qPrintable(target == kNoTarget ? QStringLiteral("no target")
                                                   : QStringLiteral("target %1").arg(waitTarget)),
                    waitVerdict, m.longestMs, kStallTargetMs, verdict(m.longestMs, kStallTargetMs),
                    m.busyMs, ratio(m.busyMs, base.ms), m.work, base.roundTrips, base.ms);
        std::printf("FIGURES|%s|%ld|%d|%.0f|%.0f|%ld|%.0f|%.0f\n", action.constData(), rt, target,
                    m.waitedMs, m.busyMs, base.roundTrips, base.ms, m.longestMs);
        std::fflush(stdout);
        failed_ += m.finished ? 0 : 1;
    }

private:
    bench::LatencyProxy& proxy_;
    QString pass_;
    bool texts_;
    RawClients raw_;
    int failed_ = 0;
};

// The round-trip targets of the windows the main window opens, by button:
// Reports 2, every other window 3.
int windowTarget(const QString& button) {
    return button == QStringLiteral("cmdTrade") ? 2 : 3;
}

// Presses each button of the main window (User Management aside: measured
// on its own), waits for the window it opens to load and closes it.
void walkMainWindow(bench::LatencyProxy& proxy, Printer& printer, QWidget& main) {
    std::optional<Watch> watch;
    QString name;
    QString button;
    auto finish = [&](const QString& window) {
        if (!watch)
            return;
        watch->markDone();
        printer.print(window.isEmpty() ? name + QStringLiteral(" (no window opened)")
                                       : name + QStringLiteral(" (") + window + QLatin1Char(')'),
                      windowTarget(button), watch->finish(true));
        watch.reset();
    };
    qbtest::WalkOptions options;
    options.depth = 1;
    options.openUnreached = false;
    options.skip = {QStringLiteral("frmMain.cmdUser")};
    options.leave = [](const qbtest::WalkedWindow&) { return qbtest::Leave::CloseBox; };
    options.beforePress = [&](const QStringList& path) {
        finish({});
        button = path.last();
        auto* pressed = main.findChild<QPushButton*>(button);
        name =
            QStringLiteral("open ") + (pressed ? shownCaption(pressed->text()).trimmed() : button);
        watch.emplace(proxy);
    };
    const qbtest::WalkResult walked = qbtest::WalkWindows(
        main,
        [&](const qbtest::WalkedWindow& window) {
            if (!watch || window.window == &main)
                return;
            // A modal window holds the press, and with it the wait of the
            // operation that opened it: the database's quiet tells its end.
            settle(proxy, [&] { return !stillLoading(window.window) && (window.modal || idle()); });
            finish(window.name);
        },
        options);
    finish({});
    for (const QString& press : walked.unsettled)
        std::fprintf(stderr, "  still running half a minute after %s\n", qPrintable(press));
}

// Opens the Reports window, unmeasured, with ALICE as the trader and a
// symbol for the reports that ask for one.
void openReports(bench::LatencyProxy& proxy) {
    click("frmMain", "cmdTrade");
    settle(proxy, [] { return shown("frmTrade") && idle(); });
    QWidget* reports = shown("frmTrade");
    if (!reports)
        return;
    for (const auto& [box, text] : {std::pair{"txtTrader", "ALICE"}, std::pair{"txtSymbol", "IBM"}})
        if (auto* edit = reports->findChild<QLineEdit*>(QString::fromLatin1(box)))
            retype(edit, QString::fromLatin1(text));
}

// ---------------------------------------------------------------- held traffic

constexpr int kHeldRuns = 3;           // each held action's runs; judged on their median
constexpr int kHeldLimitMs = 20000;    // a cancel not done by then is reported as such
constexpr double kEndTargetMs = 10000; // from Exit's answer to the program's end

// Runs the event loop until `done` holds, at most `limitMs`; false at the limit.
bool spinUntil(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer clock;
    clock.start();
    QTimer wake;
    wake.start(2);
    while (!done()) {
        if (clock.elapsed() >= limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// A cancel the administrator makes while the server says nothing: `start`
// (unmeasured) begins the work that the held traffic stops, `act` cancels
// it, `done` tells that the cancel has taken effect.
struct HeldAction {
    QString name;
    std::function<void()> prepare; // unmeasured, with the traffic flowing
    std::function<void()> start;   // unmeasured, with the traffic held
    std::function<void()> act;
    std::function<bool()> done;
    std::function<void()> leave = {}; // unmeasured, the traffic released and settled
    // The reports window is hidden meanwhile: each of its activations reads
    // its rights again, a read of its own that the held traffic holds too.
    bool reportsAside = false;
};

struct HeldRun {
    bool held = false, done = false;
    double longestMs = 0, cancelMs = 0;
};

// The names of the shown top-level windows, for what went astray.
QString shownNames() {
    QStringList names;
    for (QWidget* w : openWindows())
        names << w->objectName();
    return names.join(QStringLiteral(", "));
}

QWidget* loadedReports() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmTrade"))
            return w;
    return nullptr;
}

HeldRun measureHeld(bench::LatencyProxy& proxy, const HeldAction& action) {
    HeldRun run;
    settle(proxy, idle);
    if (action.prepare) {
        action.prepare();
        settle(proxy, idle);
    }
    const QPointer<QWidget> reportsAside = action.reportsAside ? shown("frmTrade") : nullptr;
    if (reportsAside)
        reportsAside->hide();
    proxy.hold();
    action.start();
    run.held = spinUntil([&] { return proxy.holding(); }, 10000);
    if (!run.held)
        std::fprintf(stderr, "  %s: no held traffic; shown: %s\n", qPrintable(action.name),
                     qPrintable(shownNames()));
    if (run.held) {
        StallMeter meter;
        QElapsedTimer clock;
        meter.start();
        clock.start();
        bool acted = false;
        QTimer::singleShot(0, [&] {
            action.act();
            acted = true;
        });
        run.done = spinUntil([&] { return acted && action.done(); }, kHeldLimitMs);
        if (!run.done)
            std::fprintf(stderr, "  %s: not done; shown: %s; idle: %d\n", qPrintable(action.name),
                         qPrintable(shownNames()), int(idle()));
        run.cancelMs = clock.nsecsElapsed() / 1e6;
        meter.stop();
        run.longestMs = meter.longestMs();
    }
    proxy.release();
    settle(proxy, idle);
    if (action.leave)
        action.leave();
    if (reportsAside)
        reportsAside->show();
    settle(proxy, idle);
    return run;
}

QWidget* visiblePleaseWait() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmPleaseWait") && w->isVisible())
            return w;
    return nullptr;
}

QWidget* newestTradeList() {
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<qb::frmTradeList*>(w) && w->isVisible())
            found = w;
    return found;
}

void closeTradeLists() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<qb::frmTradeList*>(w) && w->isVisible())
            w->close();
}

void triggerReport(const char* item) {
    if (QWidget* reports = loadedReports()) {
        if (reports->isVisible())
            reports->activateWindow();
        if (auto* action = reports->findChild<QAction*>(QString::fromLatin1(item)))
            action->trigger();
    }
}

QPushButton* auditButton(const char* name) {
    QWidget* audit = shown("frmAudit");
    return audit ? audit->findChild<QPushButton*>(QString::fromLatin1(name)) : nullptr;
}

void openEditor() {
    if (!shown("frmUserMgmt"))
        click("frmMain", "cmdUser");
}

void lookUp(const char* trader) {
    if (!editor())
        return;
    retype(editor()->txtUser, QString::fromLatin1(trader));
    QTest::keyClick(editor()->txtUser, Qt::Key_Return);
}

// The cancels with the traffic held (the connections up, nothing answered).
std::vector<HeldAction> heldActions() {
    auto tradeListGone = std::make_shared<QPointer<QWidget>>();
    auto replaced = std::make_shared<QElapsedTimer>();
    return {
        // The new look-up is held in turn: what is measured is the replacing,
        // over the half second after it.
        {QStringLiteral("a look-up replaced by a new one"), openEditor, [] { lookUp("ALICE"); },
         [replaced] {
             lookUp("BOB");
             replaced->start();
         },
         [replaced] { return replaced->isValid() && replaced->elapsed() >= 500; },
         [replaced] {
             replaced->invalidate();
             if (editor())
                 editor()->close();
         }},
        {QStringLiteral("the editor closed during its look-up"),
         openEditor,
         [] { lookUp("ALICE"); },
         [] {
             if (editor())
                 editor()->close();
         },
         [] { return !shown("frmUserMgmt") && idle(); },
         {},
         true},
        {QStringLiteral("the trade list's wait window Cancel"),
         {},
         [] { triggerReport("mnuTrades"); },
         [] {
             if (QWidget* wait = visiblePleaseWait())
                 if (auto* cancel = wait->findChild<QPushButton*>(QStringLiteral("btnCancel")))
                     QTest::mouseClick(cancel, Qt::LeftButton);
         },
         [] { return !visiblePleaseWait(); },
         closeTradeLists},
        {QStringLiteral("the trade list closed during its load"),
         {},
         [tradeListGone] { triggerReport("mnuTrades"); },
         [tradeListGone] {
             *tradeListGone = newestTradeList();
             if (*tradeListGone)
                 (*tradeListGone)->close();
         },
         [tradeListGone] { return !(*tradeListGone && (*tradeListGone)->isVisible()) && idle(); },
         closeTradeLists,
         true},
        {QStringLiteral("a list report closed during its load"),
         {},
         [] { triggerReport("mnuMargin"); },
         [] {
             if (QWidget* report = shown("frmMarginCalls"))
                 report->close();
         },
         [] { return !shown("frmMarginCalls") && idle(); },
         {},
         true},
        {QStringLiteral("Audit's Stop"),
         [] {
             qb::forms::Open(qbtest::TestSession(), QStringLiteral("frmAudit"),
                             qb::forms::Mode::SingleRestored);
         },
         [] {
             if (QPushButton* details = auditButton("cmdDetail"))
                 QTest::mouseClick(details, Qt::LeftButton);
         },
         [] {
             if (QPushButton* stop = auditButton("cmdStop"))
                 QTest::mouseClick(stop, Qt::LeftButton);
         },
         [] {
             QPushButton* stop = auditButton("cmdStop");
             return (!stop || !stop->isEnabled()) && idle();
         },
         [] {
             if (QWidget* audit = shown("frmAudit"))
                 audit->close();
         }},
    };
}

void runHeld(bench::LatencyProxy& proxy) {
    for (const HeldAction& action : heldActions()) {
        bench::Samples stalls, cancels;
        int notHeld = 0, notDone = 0;
        for (int i = 0; i < kHeldRuns; ++i) {
            const HeldRun run = measureHeld(proxy, action);
            if (!run.held) {
                ++notHeld;
                continue;
            }
            notDone += run.done ? 0 : 1;
            stalls.add(run.longestMs);
            cancels.add(run.cancelMs);
        }
        const QByteArray name = action.name.toUtf8();
        if (notHeld || notDone)
            std::printf("held %s: %d of %d runs reached no held traffic, %d not done within "
                        "%d ms\n",
                        name.constData(), notHeld, kHeldRuns, notDone, kHeldLimitMs);
        std::printf("held %s: the cancel took effect in %.0f ms median (spread %.0f-%.0f)\n",
                    name.constData(), cancels.median(), cancels.low(), cancels.high());
        bench::verdictMs(("wan held, " + name + ": longest GUI stall").constData(), stalls,
                         kStallTargetMs);
    }
}

// Exit with a save held at the server, in a process of its own (the program
// ends once): answered Stop, or Wait with the traffic released half a second
// later. Prints "EXIT|longest stall|ms from the answer (Stop) or the release
// (Wait) to the end, the work's stop included".
int runExit(bool stop) {
    bench::LatencyProxy proxy(bench::env("QB_PGPORT", "55432").toInt(), 0);
    qputenv("QB_PGHOST", "127.0.0.1");
    qputenv("QB_PGPORT", QByteArray::number(proxy.port()));
    qbtest::DemoConsole console;
    if (::testing::Test::HasFatalFailure() || !shown("frmMain")) {
        std::fprintf(stderr, "the demo console could not start\n");
        return 1;
    }
    SavingDialogs dialogs(stop ? qb::vbNo : qb::vbYes);
    proxy.setDelay(kOneWayMs);
    openEditor();
    settle(proxy, [] { return shown("frmUserMgmt") && idle(); });
    lookUp("ALICE");
    settle(proxy, [] { return editor() && editor()->msUser == QLatin1String("ALICE") && idle(); });
    clickSection(1);
    settle(proxy, idle);
    retype(editor()->findChild<QLineEdit*>(QStringLiteral("txtName")),
           QStringLiteral("Alice Leaving"));
    proxy.hold();
    QTest::mouseClick(editor()->cmdUpdate, Qt::LeftButton);
    if (!spinUntil([&] { return proxy.holding(); }, 10000)) {
        std::fprintf(stderr, "the save reached no held traffic\n");
        proxy.release();
        return 1;
    }
    StallMeter meter;
    QElapsedTimer clock;
    meter.start();
    clock.start();
    QTimer::singleShot(0, [] { click("frmMain", "cmdExit"); });
    if (!stop)
        QTimer::singleShot(500, [&] {
            proxy.release();
            clock.restart();
        });
    const bool ended = spinUntil([&] { return !console.ends().empty(); }, 60000);
    meter.stop();
    qb::async::StopAll(5000); // what the program does last (qb::RunBeforeEnd)
    const double endMs = clock.nsecsElapsed() / 1e6;
    std::printf("%s\n", qPrintable(dialogs.asked()));
    std::printf("EXIT|%.0f|%.0f|%d\n", meter.longestMs(), endMs, ended ? 1 : 0);
    std::fflush(stdout);
    proxy.release();
    return ended ? 0 : 1;
}

// Runs runExit in kHeldRuns processes for each answer and prints its RESULT lines.
void exitFigures() {
    for (const bool stop : {true, false}) {
        bench::Samples stalls, ends;
        int notEnded = 0;
        for (int i = 0; i < kHeldRuns; ++i) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(
                QCoreApplication::applicationFilePath(),
                {QStringLiteral("--exit"), stop ? QStringLiteral("stop") : QStringLiteral("wait")});
            child.waitForFinished(180000);
            for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
                if (!line.startsWith("EXIT|")) {
                    if (line.startsWith("asked: "))
                        std::printf("%s\n", line.constData());
                    continue;
                }
                const QList<QByteArray> f = line.split('|');
                stalls.add(f[1].toDouble());
                ends.add(f[2].toDouble());
                notEnded += f[3].toInt() ? 0 : 1;
            }
        }
        const char* how =
            stop ? "Exit with a held save, answered Stop" : "Exit with a held save, answered Wait";
        if (notEnded || ends.values.size() < size_t(kHeldRuns))
            std::printf("%s: %d of %d runs did not end\n", how,
                        kHeldRuns - int(ends.values.size()) + notEnded, kHeldRuns);
        bench::verdictMs((std::string("wan held, ") + how + ": longest GUI stall").c_str(), stalls,
                         kStallTargetMs);
        bench::verdictMs((std::string("wan held, ") + how +
                          (stop ? ": from the answer to the program's end"
                                : ": from the release to the program's end"))
                             .c_str(),
                         ends, kEndTargetMs);
    }
}

// One pass over the actions in this process, the console running as `pass`
// says. Prints each action's figures and one "FIGURES" line for the run that
// compares the passes.
int runPass(const QString& pass, bool texts, bool heldOnly) {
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
    SavingDialogs dialogs;
    const bool before = pass == QLatin1String("before");
    ado::SetEachStatementAlone(before);
    qb::async::SetRunInline(before);
    proxy.setDelay(kOneWayMs);

    Printer printer(proxy, pass, texts);
    auto run = [&](const std::vector<Action>& actions) {
        for (const Action& action : actions)
            printer.print(action.name, action.targetRoundTrips, measure(proxy, action));
    };
    if (heldOnly)
        console.logIn();
    else
        run(editorActions());
    if (QWidget* main = shown("frmMain")) {
        if (!heldOnly)
            walkMainWindow(proxy, printer, *main);
        openReports(proxy);
        if (!heldOnly) {
            run(reportActions());
            run(trailingActions());
        }
        if (!before) // run inline, a held command would hold the GUI thread for good
            runHeld(proxy);
    } else {
        std::printf("RESULT wan %s pass: no main window after the login\n", qPrintable(pass));
    }
    proxy.setDelay(0);
    qb::async::SetRunInline(false);
    ado::SetEachStatementAlone(false);
    std::printf("%s pass, load: %s\n", qPrintable(pass), bench::loadAverage().c_str());
    return printer.failed() || !shown("frmMain") ? 1 : 0;
}

struct PassFigures {
    long roundTrips = 0, rawRoundTrips = 0;
    int target = 0;
    double waitedMs = 0, busyMs = 0, rawMs = 0, longestMs = 0;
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
            if (f.size() < 9)
                continue;
            figures.push_back({QString::fromUtf8(f[1]),
                               {f[2].toLong(), f[6].toLong(), f[3].toInt(), f[4].toDouble(),
                                f[5].toDouble(), f[7].toDouble(), f[8].toDouble()}});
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
    QString exitAnswer;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--pass" && i + 1 < argc)
            pass = QString::fromLatin1(argv[++i]);
        else if (QByteArray(argv[i]) == "--exit" && i + 1 < argc)
            exitAnswer = QString::fromLatin1(argv[++i]);
        else
            args << QString::fromLocal8Bit(argv[i]);
    }
    if (!pass.isEmpty()) {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        return runPass(pass, args.contains(QStringLiteral("--texts")),
                       args.contains(QStringLiteral("--held")));
    }
    if (!exitAnswer.isEmpty()) {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        return runExit(exitAnswer == QLatin1String("stop"));
    }

    // Before: the console as it ran before its operations, its data layer
    // sending each statement alone. After: as the console runs.
    QCoreApplication app(argc, argv);
    const auto before = runChild(QStringLiteral("before"), args);
    const auto after = runChild(QStringLiteral("after"), args);
    std::printf("load: %s\n", bench::loadAverage().c_str());
    for (const auto& [name, a] : after) {
        PassFigures b;
        for (const auto& [beforeName, figures] : before)
            if (beforeName == name)
                b = figures;
        std::printf("RESULT wan %s, before -> after: longest stall %.0f -> %.0f ms (target %.0f) "
                    "%s -> %s; %ld -> %ld round trips (%s) %s, %.2fx -> %.2fx raw; GUI waited "
                    "%.0f -> %.0f ms; database busy %.0f -> %.0f ms, %.2fx -> %.2fx raw\n",
                    qPrintable(name), b.longestMs, a.longestMs, kStallTargetMs,
                    verdict(b.longestMs, kStallTargetMs), verdict(a.longestMs, kStallTargetMs),
                    b.roundTrips, a.roundTrips, qPrintable(targetText(a.target)),
                    roundTripVerdict(a.roundTrips, a.target), ratio(b.roundTrips, b.rawRoundTrips),
                    ratio(a.roundTrips, a.rawRoundTrips), b.waitedMs, a.waitedMs, b.busyMs,
                    a.busyMs, ratio(b.busyMs, b.rawMs), ratio(a.busyMs, a.rawMs));
    }
    exitFigures();
    std::fflush(stdout);
    return before.empty() || after.size() != before.size() ? 1 : 0;
}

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
//     stall.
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
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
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
    bool finished = false;
    std::vector<std::string> texts;
};

bool isWrapping(const std::string& text) {
    QString t = QString::fromStdString(text).trimmed().toUpper();
    for (const char* word : {"SET ", "BEGIN", "COMMIT", "ROLLBACK", "DISCARD", "CLOSE "})
        if (t.startsWith(QLatin1String(word)))
            return true;
    return t.isEmpty();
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
    proxy.takeTexts();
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
    m.counts = proxy.counts() - before;
    m.texts = proxy.takeTexts();
    for (const std::string& t : m.texts)
        m.work += isWrapping(t) ? 0 : 1;
    m.waitedMs = std::max(0.0, meter.totalMs() - cpuMs);
    m.longestMs = meter.longestMs();
    m.ms = doneMs;
    return m;
}

const char* verdict(double value, double target) {
    return value <= target ? "ok" : "slow";
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const bool texts = argc > 1 && QByteArray(argv[1]) == "--texts";
    std::printf("load: %s\n", bench::loadAverage().c_str());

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
    proxy.setDelay(kOneWayMs);

    int failed = 0;
    for (const Action& action : actions()) {
        const Measured m = measure(proxy, action);
        const long rt = m.counts.roundTrips;
        const long statementTarget = m.work + action.targetRoundTrips;
        const double waitTarget = double(action.targetRoundTrips) * kRoundTripMs;
        std::printf("%s: %s, %.0f ms, %ld new connections\n", action.name,
                    m.finished ? "done" : "NOT DONE within two minutes", m.ms,
                    m.counts.connections);
        if (texts)
            for (const std::string& t : m.texts)
                std::printf("    | %s\n",
                            QString::fromStdString(t).simplified().left(150).toUtf8().constData());
        std::printf("RESULT wan %s: %ld round trips (target %d) %s, %ld statements (%ld work, "
                    "target %ld) %s, GUI waited %.0f ms (target %.0f) %s, longest stall %.0f ms\n",
                    action.name, rt, action.targetRoundTrips, verdict(rt, action.targetRoundTrips),
                    m.counts.statements, m.work, statementTarget,
                    verdict(m.counts.statements, statementTarget), m.waitedMs, waitTarget,
                    verdict(m.waitedMs, waitTarget), m.longestMs);
        std::fflush(stdout);
        failed += m.finished ? 0 : 1;
    }
    proxy.setDelay(0);
    std::printf("load: %s\n", bench::loadAverage().c_str());
    return failed ? 1 : 0;
}

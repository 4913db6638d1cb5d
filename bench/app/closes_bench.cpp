// The GUI thread's longest stall at each close of a window, in a long pass:
// the console as the demo runs it (qbtest::DemoConsole, offscreen, ADMIN
// logged in) with `rows` executions and as many tickets of today added for
// ALICE and BOB, so that the trade list holds that many rows. A pass:
//
//   - every window the main window's buttons open and the dialogs their
//     buttons open, walked (qbtest::WalkWindows), each closed by its close box
//     (a modal dialog by Escape);
//   - every report of the Reports window's menus, for ALICE: opened, its
//     load waited for, closed.
//
// The pass runs `passes` times in one process, each after the ones before,
// so that the later closes come late in a long run. A close's stall is the
// longest gap between two turns of the GUI thread's event loop from the
// close until the next window is opened (what the close left for later
// events included); the thread's own processor time in that gap is printed
// beside it, the rest being what it waited for. Verdict: the longest stall
// at a close in a pass, by the median of the passes, against 50 ms; then the
// resident size 10 s after the last close against before the first pass.
//
//   export QB_PGHOST=127.0.0.1 QB_PGPORT=PORT QB_PGUSER=postgres QT_QPA_PLATFORM=offscreen
//   build/bin/bench_closes [rows] [passes]
#include "BenchSupport.h"
#include "StallMeter.h"
#include "qb/Async.h"
#include "qb/ListReportWindow.h"
#include "qb/frmTradeList.h"
#include "qbtest/DemoConsole.h"
#include "qbtest/Operations.h"
#include "qbtest/WindowWalk.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

constexpr double kTargetMs = 50;
constexpr int kLoadLimitMs = 600000;

struct Close {
    QString name;
    double longestMs = 0, cpuMs = 0;
};

// One close at a time: from the close until the next opening.
class Closes {
public:
    void begin(const QString& name) {
        end();
        current_ = name;
        meter_.start();
    }
    void end() {
        if (!current_)
            return;
        meter_.stop();
        closes_.push_back({*current_, meter_.longestMs(), meter_.longestCpuMs()});
        current_.reset();
    }
    std::vector<Close> take() {
        end();
        return std::exchange(closes_, {});
    }

private:
    bench::StallMeter meter_;
    std::optional<QString> current_;
    std::vector<Close> closes_;
};

void runEvents(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

void settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    runEvents([&] { return clock.elapsed() >= ms; }, ms);
}

QWidget* shown(const char* form) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(form) && w->isVisible())
            return w;
    return nullptr;
}

QSet<QWidget*> openWindows() {
    QSet<QWidget*> open;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip)
            open.insert(w);
    return open;
}

bool stillLoading(QWidget* window) {
    if (auto* report = qobject_cast<qb::ListReportWindow*>(window))
        return report->load().isRunning();
    if (auto* trades = qobject_cast<qb::frmTradeList*>(window))
        return !trades->isLoaded();
    return false;
}

QString shownCaption(QString caption) {
    return caption.replace(QLatin1String("&&"), QLatin1String("\x01"))
        .remove(QLatin1Char('&'))
        .replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

void walkWindows(QWidget& main, Closes& closes) {
    qbtest::WalkOptions options;
    options.depth = 2;
    options.openUnreached = false;
    options.leave = [&](const qbtest::WalkedWindow& window) {
        closes.begin(window.path.join(QLatin1Char('>')));
        return qbtest::Leave::CloseBox;
    };
    options.beforePress = [&](const QStringList&) { closes.end(); };
    qbtest::WalkWindows(
        main, [&](const qbtest::WalkedWindow&) { closes.end(); }, options);
    closes.end();
}

// Each report of the Reports window's menus, for ALICE: opened, loaded, closed.
void walkReports(Closes& closes) {
    if (auto* main = shown("frmMain"))
        if (auto* button = main->findChild<QPushButton*>(QStringLiteral("cmdTrade")))
            QTest::mouseClick(button, Qt::LeftButton);
    runEvents([] { return shown("frmTrade") && qb::async::Idle(); }, 30000);
    QWidget* reports = shown("frmTrade");
    if (!reports) {
        std::fprintf(stderr, "  the Reports window did not open\n");
        return;
    }
    if (auto* trader = reports->findChild<QLineEdit*>(QStringLiteral("txtTrader")))
        trader->setText(QStringLiteral("ALICE"));
    for (QMenu* menu : reports->findChild<QMenuBar*>()->findChildren<QMenu*>())
        for (QAction* item : menu->actions()) {
            if (item->objectName().isEmpty() || item->menu())
                continue;
            const QSet<QWidget*> before = openWindows();
            reports->activateWindow();
            item->trigger();
            QPointer<QWidget> report;
            runEvents(
                [&] {
                    if (!qb::async::Idle())
                        return false;
                    if (!report)
                        for (QWidget* w : openWindows())
                            if (!before.contains(w))
                                report = w;
                    return !report || !stillLoading(report);
                },
                kLoadLimitMs);
            if (!report)
                continue;
            closes.begin(QStringLiteral("report %1 > %2")
                             .arg(shownCaption(menu->title()), shownCaption(item->text())));
            report->close();
            settle(1000);
            closes.end();
        }
    closes.begin(QStringLiteral("Reports window"));
    reports->close();
    settle(1000);
    closes.end();
}

void fill(qbtest::TestDatabase& trading, long rows) {
    const QString n = QString::number(rows);
    trading.exec(QStringLiteral(
                     "insert into tblExecutions (Executor, OrderID, Shares, Price, MMID, TraderID, "
                     "Symbol, Action, Market, Liquidity, ExecTime, AccType, Commission, "
                     "ExecBroker, Route) "
                     "select 1, 900000000 + g, 100 + g % 900, 10 + (g % 5000) / 100.0, 'NSDQ', "
                     "(array['ALICE','BOB'])[1 + g % 2], 'SYM' || (g % 500), "
                     "case when g % 2 = 0 then 'B' else 'S' end, 'ISLD', 'A', "
                     "current_date + time '03:00' + (g * 61000.0 / %1) * interval '1 second', 1, "
                     "1.25, case when g % 3 = 0 then 'GSCO' end, 'SMART' "
                     "from generate_series(1, %1) g")
                     .arg(n));
    trading.exec(
        QStringLiteral("insert into tblTickets (tkUser, tkSymbol, tkAction, tkQuantity, tkPrice, "
                       "tkEnteredDate, tkMarket, tkPref, tkQuantityExecuted, tkQuantityCancelled) "
                       "select (array['ALICE','BOB'])[1 + g % 2], 'SYM' || (g % 500), "
                       "case when g % 2 = 0 then 'B' else 'S' end, 100 + g % 900, "
                       "10 + (g % 5000) / 100.0, current_date + time '03:00' + "
                       "(g * 61000.0 / %1) * interval '1 second', 'ISLD', 'NSDQ', 100, 0 "
                       "from generate_series(1, %1) g")
            .arg(n));
    trading.exec(QStringLiteral("analyze"));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    const int passes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    std::printf("load: %s\n", bench::loadAverage().c_str());
    qbtest::DemoConsole console;
    if (::testing::Test::HasFatalFailure() || !console.mainWindow()) {
        std::fprintf(stderr, "the demo console could not start\n");
        return 1;
    }
    fill(console.database(QStringLiteral("trading")), rows);
    QWidget& main = *console.mainWindow();
    const long startKb = bench::statusKb("VmRSS");

    Closes closes;
    bench::Samples longest;
    for (int pass = 1; pass <= passes; ++pass) {
        walkWindows(main, closes);
        walkReports(closes);
        std::vector<Close> seen = closes.take();
        std::sort(seen.begin(), seen.end(),
                  [](const Close& a, const Close& b) { return a.longestMs > b.longestMs; });
        std::printf("pass %d: %zu closes, load %s; the longest stalls:\n", pass, seen.size(),
                    bench::loadAverage().c_str());
        for (size_t i = 0; i < std::min<size_t>(5, seen.size()); ++i)
            std::printf("  %.0f ms (its own processor time %.0f ms) at the close of %s\n",
                        seen[i].longestMs, seen[i].cpuMs, qPrintable(seen[i].name));
        longest.add(seen.empty() ? 0 : seen.front().longestMs);
    }
    char what[120];
    std::snprintf(what, sizeof what,
                  "closes: longest GUI stall at a close in a pass of every window, the trade "
                  "list at %ld rows",
                  rows);
    bench::verdictMs(what, longest, kTargetMs);

    settle(10000);
    bench::Samples kept;
    kept.add((bench::statusKb("VmRSS") - startKb) / 1024.0);
    bench::verdictIn("MB",
                     "closes: resident size 10 s after the last close, over before the first pass",
                     kept, 50);
    std::fflush(stdout);
    std::_Exit(0); // the console's windows are not torn down one by one
}

// The trade list loading a million executions, then a million tickets, of
// eight traders of the administrator's firm, asked for by a click on the
// Reports window's Trades and Orders buttons, against libpq's fetch of the
// same rows in the same process. Run by hand against a cluster with the
// templates (scripts/pg.sh, scripts/db.sh templates):
//
//   QB_PGHOST=127.0.0.1 QB_PGPORT=PORT QB_PGUSER=postgres QT_QPA_PLATFORM=offscreen
//       build/bin/bench_tradelist [rows] [runs]
//
// Targets: a full load, until the list's viewport has been painted with the
// load ended, within 1.5x the fetch's time (on a connection opened for it, as
// the list opens its own) and 2x its memory (the resident size that each
// holds at its end, the heap trimmed before each); the first rows painted in
// the list's viewport within 200 ms of the fetch's first rows, counted from
// the click that asks for the list (the window's making and rights
// included); no event-loop stall
// over 100 ms during a load. Each by the median of the runs (3 by default),
// each run against the fetch made just before it, so that neither side is a
// lone sample taken right after the table was filled. Then a column sort
// within 1 s; Cancel ending a load within 0.5 s; 2 s after the list is closed
// (or cancelled) the resident size within 100 MB of what it was before. The
// heap is left as the console leaves it, never trimmed here.
#include "BenchSupport.h"
#include "PaintStop.h"
#include "qb/DateRangeRule.h"
#include "qb/Forms.h"
#include "qb/QtDialogs.h"
#include "qb/RowsModel.h"
#include "qb/Session.h"
#include "qb/SharedLists.h"
#include "qb/frmPleaseWait.h"
#include "qb/frmTrade.h"
#include "qb/frmTradeList.h"
#include "qbtest/SharedLists.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cctype>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <memory>
#include <string>

namespace {

// The heap is left as the console leaves it: never trimmed here.
constexpr bool kTrimHeap = false;

// Print comes back once the list's load has ended.
bool loadEnded(const qb::frmTradeList& list) {
    return list.cmdPrint->isEnabled();
}

const char* const kTraders[] = {"ALICE", "BOB", "CAROL", "DAVE", "ERIN", "FRANK", "GRACE", "HEIDI"};

void fill(PGconn* pg, long rows) {
    bench::exec(pg, "insert into tblAdministrator (adminUser) values ('BENCH')");
    bench::exec(pg, "insert into UA2_UserObject (UserID, ObjectID, Rights) select 'BENCH', "
                    "ObjectID, 'F' from UA2_Object where FormName in ('frmTrade', "
                    "'frmTradeList') on conflict do nothing");
    bench::exec(pg, "insert into tblOffices (AccountCode, Name, BrSeq) values ('NYC01', 'NY', "
                    "'001')");
    bench::exec(pg, "insert into tblOfficePrivilege (adminUser, AccountCode) values ('BENCH', "
                    "'NYC01')");
    for (const char* trader : kTraders)
        bench::exec(pg, QStringLiteral("insert into tblUser (TraderID, AccountCode, Firm, RepCode) "
                                       "values ('%1', 'NYC01', 'QBTR', 'R01')")
                            .arg(QLatin1String(trader))
                            .toUtf8()
                            .constData());
    const QByteArray n = QByteArray::number(qlonglong(rows));
    bench::exec(pg,
                "insert into tblExecutions (Executor, OrderID, Shares, Price, MMID, TraderID, "
                "Symbol, Action, Market, Liquidity, ExecTime, AccType, Commission, "
                "ExecBroker, Route) "
                "select 1, g, 100 + g % 900, 10 + (g % 5000) / 100.0, 'NSDQ', "
                "(array['ALICE','BOB','CAROL','DAVE','ERIN','FRANK','GRACE','HEIDI'])[1 + g % 8], "
                "'SYM' || (g % 500), case when g % 2 = 0 then 'B' else 'S' end, 'ISLD', 'A', "
                "current_date + time '03:00' + (g * 61000.0 / " +
                    n +
                    ") * interval '1 second', 1, 1.25, case when g % 3 = 0 then 'GSCO' end, "
                    "'SMART' from generate_series(1, " +
                    n + ") g");
    bench::exec(pg, "insert into tblTickets (tkUser, tkSymbol, tkAction, tkQuantity, tkPrice, "
                    "tkEnteredDate, tkMarket, tkPref, tkQuantityExecuted, tkQuantityCancelled) "
                    "select (array['ALICE','BOB','CAROL','DAVE','ERIN','FRANK','GRACE','HEIDI'])"
                    "[1 + g % 8], 'SYM' || (g % 500), case when g % 2 = 0 then 'B' else 'S' end, "
                    "100 + g % 900, 10 + (g % 5000) / 100.0, current_date + time '03:00' + "
                    "(g * 61000.0 / " +
                        n +
                        ") * interval '1 second', 'ISLD', 'NSDQ', 100, 0 "
                        "from generate_series(1, " +
                        n + ") g");
    bench::exec(pg, "analyze");
}

// The resident size (MB) now.
double residentMb() {
    return bench::statusKb("VmRSS") / 1024.0;
}

struct RawFetch {
    bench::Figure figure;
    double heldMb = 0;
    double firstMs = 0;
};

// The procedure's cursor read by libpq on a connection opened for it, as
// the list opens one of its own: the first 500 rows, then the rest.
RawFetch rawFetch(const QString& database, const char* call) {
    RawFetch raw;
    std::vector<PGresult*> results;
    malloc_trim(0); // what earlier phases freed is not this one's
    const double before = residentMb();
    raw.figure = bench::measure(
        [&] {
            QElapsedTimer clock;
            clock.start();
            PGconn* pg = bench::connect(database);
            bench::exec(pg, "begin");
            PGresult* cursor = PQexec(pg, call);
            const QByteArray name = PQgetvalue(cursor, 0, 0);
            PQclear(cursor);
            char* quoted = PQescapeIdentifier(pg, name.constData(), name.size());
            results.push_back(PQexec(pg, QByteArray("fetch 500 from ") + quoted));
            raw.firstMs = clock.nsecsElapsed() / 1e6;
            results.push_back(PQexec(pg, QByteArray("fetch all from ") + quoted));
            PQfreemem(quoted);
            bench::exec(pg, "commit");
            PQfinish(pg);
            raw.heldMb = residentMb() - before;
        },
        [&] {
            for (PGresult* r : results)
                PQclear(r);
            results.clear();
        },
        kTrimHeap);
    return raw;
}

struct ListRun {
    bench::Figure figure;
    double heldMb = 0;
    double firstMs = 0;
    double stallMs = 0;
    long stallRows = 0;   // shown when it ended
    double stallAtMs = 0; // since the click
    double buildMs = 0;   // since the click: the window made, its rights asked for
    long rows = 0;
};

// The list asked for by a click on `button` of the Reports window, from the
// click until every row is in; `loaded` runs on the loaded list, after the
// measurement, before the list is unloaded (which ends its modal run).
ListRun loadList(qb::Session& session, qb::frmTrade& reports, QPushButton* button,
                 const std::function<void(qb::frmTradeList&)>& loaded) {
    ListRun run;
    // The Reports window has the keys again, as when the administrator goes
    // back to it.
    reports.activateWindow();
    if (!QTest::qWaitForWindowActive(&reports)) {
        std::fprintf(stderr, "the Reports window did not come back\n");
        std::exit(1);
    }
    malloc_trim(0); // what earlier phases freed is not this one's
    { std::ofstream("/proc/self/clear_refs") << "5"; } // the peak from here
    const long beforeKb = bench::statusKb("VmRSS");
    const double before = residentMb();
    QElapsedTimer clock, tick;
    QPointer<qb::frmTradeList> list;
    std::unique_ptr<bench::PaintStop> firstRows, lastRows;
    bool done = false;
    // The list runs modal: what follows it runs from its own event loop.
    QTimer beat;
    beat.setInterval(10);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const double gap = tick.nsecsElapsed() / 1e6;
        tick.restart();
        if (!list) {
            list = qobject_cast<qb::frmTradeList*>(
                qb::forms::Find(session, QStringLiteral("frmTradeList")));
            if (!list)
                return;
            run.buildMs = clock.nsecsElapsed() / 1e6;
            // The first rows and the whole list as painted in the list's viewport.
            QWidget* viewport = list->lvTrades->viewport();
            firstRows = std::make_unique<bench::PaintStop>(
                viewport, [&list] { return list && list->model()->rowCount() > 0; }, clock);
            lastRows = std::make_unique<bench::PaintStop>(
                viewport, [&list] { return list && loadEnded(*list); }, clock);
        }
        if (gap > run.stallMs) {
            run.stallMs = gap;
            run.stallRows = list->model()->rowCount();
            run.stallAtMs = clock.nsecsElapsed() / 1e6;
        }
        if (done || !loadEnded(*list))
            return;
        lastRows->ask();
        if (!lastRows->painted())
            return;
        done = true;
        run.figure.ms = lastRows->ms();
        run.firstMs = firstRows->ms();
        run.figure.mb = (bench::statusKb("VmHWM") - beforeKb) / 1024.0;
        run.heldMb = residentMb() - before;
        run.rows = list->model()->rowCount();
        firstRows.reset();
        lastRows.reset();
        beat.stop();
        loaded(*list);
        qb::forms::Unload(list);
    });
    clock.start();
    tick.start();
    beat.start();
    QTest::mouseClick(button, Qt::LeftButton);
    while (!done && clock.elapsed() < 600000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (!done) {
        std::fprintf(stderr, "the click opened no trade list that loaded\n");
        std::exit(1);
    }
    QCoreApplication::processEvents();
    return run;
}

// The rise of the resident size (MB) over `beforeKb`, `ms` after a list was
// closed, the events running meanwhile as in the console.
double keptAfterClose(long beforeKb, int ms = 2000) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, int(ms - clock.elapsed()));
    return (bench::statusKb("VmRSS") - beforeKb) / 1024.0;
}

// Where the resident size lies now (MB): the main heap, other anonymous
// memory (the other threads' heaps, large blocks, pools) and files; and of
// the heaps' blocks, what is in use and what is free.
void printWhereKept(const char* when) {
    std::ifstream in("/proc/self/smaps");
    std::string line, name;
    double heap = 0, anon = 0, files = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
            line.find('-') != std::string::npos) {
            const auto parts = QString::fromStdString(line).simplified().split(QLatin1Char(' '));
            name = parts.size() > 5 ? parts[5].toStdString() : std::string();
        } else if (line.rfind("Rss:", 0) == 0) {
            const double mb = std::atol(line.c_str() + 4) / 1024.0;
            (name == "[heap]" ? heap : name.empty() ? anon : files) += mb;
        }
    }
    const struct mallinfo2 heaps = mallinfo2();
    std::printf("  %s: main heap %.1f MB, other anonymous %.1f MB, files %.1f MB; heaps' blocks "
                "in use %.1f MB, free %.1f MB, large blocks %.1f MB\n",
                when, heap, anon, files, heaps.uordblks / 1048576.0, heaps.fordblks / 1048576.0,
                heaps.hblkhd / 1048576.0);
}

// `startKb`: the resident size before any list was loaded; what the heap keeps
// of any earlier phase counts against the list closed.
void measureMode(qb::Session& session, const QString& database, qb::frmTrade& reports,
                 QPushButton* button, const qb::ReportMode& mode, const char* what,
                 const char* call, long rows, int runs, long startKb) {
    bench::Samples time, memory, first, stall;
    double sortMs = 0;
    for (int i = 0; i < runs; ++i) {
        const RawFetch raw = rawFetch(database, call);
        const bool last = i == runs - 1;
        const ListRun run = loadList(session, reports, button, [&](qb::frmTradeList& list) {
            if (!last)
                return;
            QElapsedTimer clock;
            clock.start();
            list.lvTrades->model()->sort(6);
            sortMs = clock.nsecsElapsed() / 1e6;
        });
        if (run.rows != rows) {
            std::fprintf(stderr, "%s: %ld rows shown of %ld\n", what, run.rows, rows);
            std::exit(1);
        }
        char title[160];
        std::snprintf(title, sizeof title, "run %d: %ld %s loaded into the trade list", i + 1, rows,
                      what);
        std::printf("%s: %.0f ms until the last rows painted against the fetch's %.0f ms: "
                    "%.2fx (target 1.5x); resident size held at the end %.0f MB against the "
                    "fetch's %.0f MB: %.2fx (target 2.0x)\n",
                    title, run.figure.ms, raw.figure.ms, run.figure.ms / raw.figure.ms, run.heldMb,
                    raw.heldMb, raw.heldMb > 0 ? run.heldMb / raw.heldMb : 0);
        std::printf("  from the click: window made after %.0f ms, first rows painted after %.0f "
                    "ms; raw first rows after %.0f ms (target +200 ms)\n",
                    run.buildMs, run.firstMs, raw.firstMs);
        std::printf("  longest event-loop stall %.0f ms (target 100 ms); it ended %.0f ms after "
                    "the click, %ld rows shown\n",
                    run.stallMs, run.stallAtMs, run.stallRows);
        time.add(run.figure.ms / raw.figure.ms);
        memory.add(raw.heldMb > 0 ? run.heldMb / raw.heldMb : 0);
        first.add(run.firstMs / (raw.firstMs + 200));
        stall.add(run.stallMs / 100);
    }
    std::printf("  sort by symbol %.0f ms (target 1000 ms)\n", sortMs);
    const double keptMb = keptAfterClose(startKb);
    std::printf("  2 s after closing: %.0f MB over the %.0f MB before any list\n", keptMb,
                startKb / 1024.0);
    // 10 s after closing against before any list, this load and two more
    // (what a list keeps, the next one takes again: against the resident
    // size just before each, only the first would show it).
    bench::Samples keptOver10s;
    keptOver10s.add(keptAfterClose(startKb, 8000) / 20);
    printWhereKept("10 s after closing");
    for (int again = 0; again < 2; ++again) {
        loadList(session, reports, button, [](qb::frmTradeList&) {});
        keptOver10s.add(keptAfterClose(startKb, 10000) / 20);
        printWhereKept("10 s after closing");
    }

    // Cancel on the first rows.
    qb::CurrentReportMode(session) = mode;
    auto list = std::make_unique<qb::frmTradeList>(session);
    QElapsedTimer cancelClock;
    QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, list.get(), [&] {
        auto* wait = list->findChild<qb::frmPleaseWait*>();
        if (wait && !wait->CommandCanceled) {
            cancelClock.start();
            wait->btnCancel->click();
        }
    });
    list->show();
    while (!loadEnded(*list))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double cancelMs = cancelClock.isValid() ? cancelClock.nsecsElapsed() / 1e6 : 1e9;
    list.reset();
    const double keptAfterCancelMb = keptAfterClose(startKb);
    std::printf("  Cancel ended the load after %.0f ms (target 500 ms); 2 s after closing: %.1f "
                "MB kept\n",
                cancelMs, keptAfterCancelMb);

    auto verdict = [what](const char* figure, const bench::Samples& ratios, double target) {
        char line[200];
        std::snprintf(line, sizeof line, "trade list of %s, %s", what, figure);
        bench::verdict(line, ratios, target);
    };
    auto once = [](double ratio) {
        bench::Samples one;
        one.add(ratio);
        return one;
    };
    verdict("full load time until the last rows painted", time, 1.5);
    verdict("full load, resident size held at its end", memory, 2.0);
    verdict("first rows painted from the click, against the raw first rows + 200 ms", first, 1.0);
    verdict("longest stall, against 100 ms", stall, 1.0);
    verdict("sort by symbol, against 1000 ms", once(sortMs / 1000), 1.0);
    verdict("memory 2 s after closing, against 100 MB", once(keptMb / 100), 1.0);
    verdict("Cancel, against 500 ms", once(cancelMs / 500), 1.0);
    verdict("memory 2 s after a cancelled load, against 100 MB", once(keptAfterCancelMb / 100),
            1.0);
    verdict("memory 10 s after closing over before any list, against 20 MB", keptOver10s, 1.0);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    qb::InstallQtDialogs();
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    QTemporaryDir registry; // the windows' settings in a registry of this run's own
    qputenv("QUELLBORNE_REGISTRY", registry.path().toUtf8());
    bench::ScratchDatabase scratch(QStringLiteral("qb_tpl_trading"));
    PGconn* pg = bench::connect(scratch.name);
    fill(pg, rows);

    using namespace qb;
    Session session;
    session.sProductionDB = session.sReplicationDB = session.sHistoricDB =
        bench::connectionString(scratch.name);
    session.cnCurrent.open(session.sProductionDB);
    session.cnBackup.open(session.sProductionDB);
    session.sAdminUser = QStringLiteral("BENCH");
    qbtest::LoadLists(session, {qbtest::List::Offices, qbtest::List::Traders});
    forms::Register<frmTrade>(session);
    forms::Register<frmTradeList>(session);

    // Every trade of today of the firm's traders (the query's parameters in
    // the order the list binds them).
    const QByteArray today = QDate::currentDate().toString(Qt::ISODate).toLatin1();
    const QByteArray trades = "select UA_TradesQuery_V13('" + today + "', '" + today +
                              "', '03:00:00', '20:00:00', null, null, null, null, null, null, "
                              "null, null, null, null, null, null, 0, 'All', 'QBTR', null, null)";
    const QByteArray tickets = "select UA_TicketsQuery_V14('" + today + "', '" + today +
                               "', '03:00:00', '20:00:00', null, null, null, null, null, null, "
                               "null, null, null, null, null, null, null, 0, 'All', 'QBTR', null, "
                               "null, null)";
    const long startKb = bench::statusKb("VmRSS");
    printWhereKept("before any list");
    auto* reports = static_cast<frmTrade*>(
        forms::Open(session, QStringLiteral("frmTrade"), forms::Mode::SingleRestored));
    if (!reports || !QTest::qWaitForWindowActive(reports)) {
        std::fprintf(stderr, "the Reports window did not come up\n");
        return 1;
    }
    while (!async::Idle()) // its rights and lists
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    reports->cmbFirm->setEditText(QStringLiteral("QBTR"));
    measureMode(session, scratch.name, *reports, reports->cmdTrade, ReportMode::Trades(),
                "executions", trades.constData(), rows, runs, startKb);
    measureMode(session, scratch.name, *reports, reports->cmdTicket, ReportMode::Tickets(),
                "tickets", tickets.constData(), rows, runs, startKb);
    PQfinish(pg);
    session.cnCurrent.close();
    session.cnBackup.close();
    std::fflush(stdout);
    std::_Exit(0); // the windows of the run are not torn down one by one
}

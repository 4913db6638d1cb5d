// The trade list loading a million executions, then a million tickets, of
// eight traders of the administrator, against libpq's fetch of the same rows
// in the same process. Run by hand against a cluster with the templates
// (scripts/pg.sh, scripts/db.sh templates):
//
//   QB_PGHOST=127.0.0.1 QB_PGPORT=PORT QB_PGUSER=postgres QT_QPA_PLATFORM=offscreen
//       build/bin/bench_tradelist [rows]
//
// Targets: a full load within 1.5x the fetch's time and 2x its memory; the
// first rows shown within 200 ms of the fetch's first rows, counted from the
// F1 that asks for the list (the window's making included); a column sort
// within 1 s; no event-loop stall over 100 ms during a load; Cancel ending a
// load within 0.5 s; 2 s after the list is closed (or cancelled) the resident
// size within 100 MB of what it was before. The heap is kept as the console
// keeps it (KeepFreedMemory) and never trimmed here.
#include "BenchSupport.h"
#include "qb/DateRangeRule.h"
#include "qb/Forms.h"
#include "qb/Heap.h"
#include "qb/QtDialogs.h"
#include "qb/RowsModel.h"
#include "qb/Session.h"
#include "qb/SharedLists.h"
#include "qb/frmPleaseWait.h"
#include "qb/frmTradeList.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

// The heap is left as the console leaves it: never trimmed here.
constexpr bool kTrimHeap = false;

const char* const kTraders[] = {"ALICE", "BOB", "CAROL", "DAVE", "ERIN", "FRANK", "GRACE", "HEIDI"};

// The Reports window as the list reads it: every trade of today. Its F1
// runs `asked` as the Reports window's F1 opens the list.
class Criteria : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qb::ReportCriteria Criteria READ criteria)
public:
    Criteria() {
        setObjectName(QStringLiteral("frmTrade"));
        auto* list = new QAction(this);
        list->setShortcut(Qt::Key_F1);
        addAction(list);
        connect(list, &QAction::triggered, this, [this] {
            if (asked)
                asked();
        });
    }
    std::function<void()> asked;
    qb::ReportCriteria criteria() const {
        qb::ReportCriteria c;
        c.startDate = c.endDate = QDate::currentDate();
        c.cmbStartTime = QStringLiteral("3:00 AM");
        c.cmbEndTime = QStringLiteral("8:00 PM");
        c.cmbBuySell = QStringLiteral("All");
        c.cboMarkets = QStringLiteral("All Markets");
        c.action = QStringLiteral("optActionAll");
        return c;
    }
};

void fill(PGconn* pg, long rows) {
    bench::exec(pg, "insert into tblAdministrator (adminUser) values ('BENCH')");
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

struct RawFetch {
    bench::Figure figure;
    double firstMs = 0;
};

// The procedure's cursor read by libpq: the first 500 rows, then the rest.
RawFetch rawFetch(PGconn* pg, const char* call) {
    RawFetch raw;
    std::vector<PGresult*> results;
    raw.figure = bench::measure(
        [&] {
            QElapsedTimer clock;
            clock.start();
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
    double firstMs = 0;
    double stallMs = 0;
    long stallRows = 0;   // shown when it ended
    double stallAtMs = 0; // since the key
    double buildMs = 0;   // since the key: the window made, its rights asked for
    long rows = 0;
};

// The list asked for by F1 in the Reports window, from the key on.
ListRun loadList(qb::Session& session, Criteria& reports, const qb::ReportMode& mode,
                 std::unique_ptr<qb::frmTradeList>& list) {
    ListRun run;
    run.figure = bench::measure(
        [&] {
            QElapsedTimer clock, tick;
            reports.asked = [&] {
                qb::CurrentReportMode(session) = mode;
                list = std::make_unique<qb::frmTradeList>(session);
                run.buildMs = clock.nsecsElapsed() / 1e6;
                list->show();
            };
            // The Reports window has the keys again, as when the administrator
            // goes back to it.
            reports.activateWindow();
            if (!QTest::qWaitForWindowActive(&reports)) {
                std::fprintf(stderr, "the Reports window did not come back\n");
                std::exit(1);
            }
            clock.start();
            tick.start();
            QTimer beat;
            beat.setInterval(10);
            QObject::connect(&beat, &QTimer::timeout, [&] {
                const double gap = tick.nsecsElapsed() / 1e6;
                if (gap > run.stallMs) {
                    run.stallMs = gap;
                    run.stallRows = list->model()->rowCount();
                    run.stallAtMs = clock.nsecsElapsed() / 1e6;
                }
                tick.restart();
            });
            beat.start();
            bool first = true;
            const auto firstRows = [&] {
                if (!first)
                    return;
                first = false;
                QCoreApplication::processEvents(); // painted
                run.firstMs = clock.nsecsElapsed() / 1e6;
            };
            QTest::keyClick(&reports, Qt::Key_F1);
            if (!list) {
                std::fprintf(stderr, "F1 opened no trade list\n");
                std::exit(1);
            }
            QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, firstRows);
            while (!list->isLoaded())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            run.rows = list->model()->rowCount();
        },
        [] {}, kTrimHeap);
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

// `startKb`: the resident size before any list was loaded; what the heap keeps
// of any earlier phase counts against the list closed.
void measureMode(qb::Session& session, PGconn* pg, Criteria& reports, const qb::ReportMode& mode,
                 const char* what, const char* call, long rows, long startKb) {
    const RawFetch raw = rawFetch(pg, call);
    malloc_trim(0); // what the raw fetch left is not the console's
    std::unique_ptr<qb::frmTradeList> list;
    const ListRun run = loadList(session, reports, mode, list);
    if (run.rows != rows) {
        std::fprintf(stderr, "%s: %ld rows shown of %ld\n", what, run.rows, rows);
        std::exit(1);
    }
    char title[160];
    std::snprintf(title, sizeof title, "%ld %s loaded into the trade list", rows, what);
    bench::report(title, run.figure, raw.figure, 1.5, 2.0);
    std::printf("  from F1: window made after %.0f ms, first rows shown after %.0f ms; raw "
                "first rows after %.0f ms (target +200 ms)\n",
                run.buildMs, run.firstMs, raw.firstMs);
    std::printf("  longest event-loop stall %.0f ms (target 100 ms); it ended %.0f ms after "
                "the key, %ld rows shown\n",
                run.stallMs, run.stallAtMs, run.stallRows);
    QElapsedTimer clock;
    clock.start();
    list->sorted()->sort(6);
    const double sortMs = clock.nsecsElapsed() / 1e6;
    std::printf("  sort by symbol %.0f ms (target 1000 ms)\n", sortMs);
    list.reset();
    const double keptMb = keptAfterClose(startKb);
    std::printf("  2 s after closing: %.0f MB over the %.0f MB before any list\n", keptMb,
                startKb / 1024.0);
    // 10 s after closing against before any list, this load and two more
    // (what a list keeps, the next one takes again: against the resident
    // size just before each, only the first would show it).
    bench::Samples keptOver10s;
    keptOver10s.add(keptAfterClose(startKb, 8000) / 20);
    for (int again = 0; again < 2; ++again) {
        loadList(session, reports, mode, list);
        list.reset();
        keptOver10s.add(keptAfterClose(startKb, 10000) / 20);
    }

    // Cancel on the first rows.
    qb::CurrentReportMode(session) = mode;
    list = std::make_unique<qb::frmTradeList>(session);
    QElapsedTimer cancelClock;
    QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, list.get(), [&] {
        auto* wait = list->findChild<qb::frmPleaseWait*>();
        if (wait && !wait->CommandCanceled) {
            cancelClock.start();
            wait->btnCancel->click();
        }
    });
    list->show();
    while (!list->isLoaded())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double cancelMs = cancelClock.isValid() ? cancelClock.nsecsElapsed() / 1e6 : 1e9;
    list.reset();
    const double keptAfterCancelMb = keptAfterClose(startKb);
    std::printf("  Cancel ended the load after %.0f ms (target 500 ms); 2 s after closing: %.1f "
                "MB kept\n",
                cancelMs, keptAfterCancelMb);

    auto verdict = [what](const char* figure, double ratio, double target) {
        char line[200];
        std::snprintf(line, sizeof line, "trade list of %s, %s", what, figure);
        bench::verdict(line, ratio, target);
    };
    verdict("full load time", run.figure.ms / raw.figure.ms, 1.5);
    verdict("full load memory", raw.figure.mb > 0 ? run.figure.mb / raw.figure.mb : 0, 2.0);
    verdict("first rows from F1, against the raw first rows + 200 ms",
            run.firstMs / (raw.firstMs + 200), 1.0);
    verdict("longest stall, against 100 ms", run.stallMs / 100, 1.0);
    verdict("sort by symbol, against 1000 ms", sortMs / 1000, 1.0);
    verdict("memory 2 s after closing, against 100 MB", keptMb / 100, 1.0);
    verdict("Cancel, against 500 ms", cancelMs / 500, 1.0);
    verdict("memory 2 s after a cancelled load, against 100 MB", keptAfterCancelMb / 100, 1.0);
    char line[200];
    std::snprintf(line, sizeof line,
                  "trade list of %s, memory 10 s after closing over before any list, against 20 MB",
                  what);
    bench::verdict(line, keptOver10s, 1.0);
}

} // namespace

int main(int argc, char** argv) {
    qb::KeepFreedMemory(); // as the console's main does
    QApplication app(argc, argv);
    qb::InstallQtDialogs();
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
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
    LoadOfficeList(session);
    LoadTraderList(session);
    forms::Register(session, QStringLiteral("frmTrade"), [] { return new Criteria; });

    const QByteArray today = QDate::currentDate().toString(Qt::ISODate).toLatin1();
    const QByteArray trades = "select UA_TradesQuery_V13('" + today + "', '" + today +
                              "', '03:00:00', '20:00:00', null, null, null, null, null, null, "
                              "null, null, null, null, null, null, 0, 'All', null, null, null)";
    const QByteArray tickets = "select UA_TicketsQuery_V14('" + today + "', '" + today +
                               "', '03:00:00', '20:00:00', null, null, null, null, null, null, "
                               "null, null, null, null, null, null, null, 0, 'All', null, null, "
                               "null, null)";
    const long startKb = bench::statusKb("VmRSS");
    auto& reports = static_cast<Criteria&>(forms::Load(session, QStringLiteral("frmTrade")));
    reports.show();
    reports.activateWindow();
    if (!QTest::qWaitForWindowActive(&reports)) {
        std::fprintf(stderr, "the Reports window did not come up\n");
        return 1;
    }
    measureMode(session, pg, reports, ReportMode::Trades(), "executions", trades.constData(), rows,
                startKb);
    measureMode(session, pg, reports, ReportMode::Tickets(), "tickets", tickets.constData(), rows,
                startKb);
    PQfinish(pg);
    session.cnCurrent.close();
    session.cnBackup.close();
    return 0;
}

#include "tradelist_bench.moc"

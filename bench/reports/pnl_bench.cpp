// The P&L report window's load as the window runs it (from its creation to
// its box shown and painted, offscreen) against the raw libpq call of the same
// procedure in the same process, for what the window can ask: one trader.
// Two databases of its own, from the trading template of scripts/db.sh:
//   - one trader among 400 (1,000,000 executions in 3,000 symbols);
//   - a firm's worth of rows: one account holding 200,000 executions in
//     9,000 symbols, one report line per symbol.
// Beside each ratio, the longest time the window's thread went without
// turning its event loop during a load (a 1 ms timer's longest gap, in loads
// of their own; the median of the runs, as the times are). Run by hand against a cluster with the
// templates loaded (bench/run.sh does it):
//
//   export QB_PGHOST=127.0.0.1 QB_PGPORT=PORT QB_PGUSER=postgres
//   QT_QPA_PLATFORM=offscreen build/bin/bench_pnl [runs]
//
// Targets: each load within 1.5x the raw call, by the median of the runs (each
// load against the raw call made just before it); no stall over 100 ms.
#include "BenchSupport.h"
#include "Executions.h"
#include "qb/Async.h"
#include "qb/Forms.h"
#include "qb/ReportCriteria.h"
#include "qb/Session.h"
#include "qb/frmPNL.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <memory>

namespace {

// The Reports window as the report reads it: only its criteria.
class CriteriaWindow : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qb::ReportCriteria Criteria READ Criteria)
public:
    static qb::ReportCriteria& current() {
        static qb::ReportCriteria criteria;
        return criteria;
    }
    qb::ReportCriteria Criteria() const { return current(); }
};

// The longest gap between two turns of this thread's event loop while it
// lives, its start and end included.
class StallWatch {
public:
    StallWatch() {
        timer_.setInterval(1);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] { turn(); });
        clock_.start();
        timer_.start();
    }
    qint64 longestNs() {
        turn();
        return longest_;
    }

private:
    void turn() {
        const qint64 now = clock_.nsecsElapsed();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

// The procedure's rows as libpq delivers them, every value read; their count.
long rawCall(PGconn* pg, const qb::ReportCriteria& criteria) {
    const QByteArray start = criteria.startDate.toString(Qt::ISODate).toUtf8() + " 00:00:00";
    const QByteArray end = criteria.endDate.toString(Qt::ISODate).toUtf8() + " 00:00:00";
    const QByteArray trader = criteria.txtTrader.toUtf8();
    const Oid types[] = {1043, 1043, 1114, 1114, 23}; // varchar, varchar, timestamp, int4
    const char* values[] = {nullptr, trader.constData(), start.constData(), end.constData(),
                            nullptr};
    PGresult* r = PQexecParams(pg, "SELECT * FROM UAD_GetSymbolPNL_V2($1, $2, $3, $4, $5)", 5,
                               types, values, nullptr, nullptr, 0);
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "raw call: %s\n", PQresultErrorMessage(r));
        std::exit(1);
    }
    const long rows = PQntuples(r);
    if (bench::readAndClear(r) == 0)
        std::fprintf(stderr, "no rows\n");
    return rows;
}

// The window from its creation to its box shown and painted; its lines.
int windowLoad(qb::Session& session) {
    auto window = std::make_unique<qb::frmPNL>(session);
    window->show();
    // The load runs as an operation: its end is the outcome's delivery.
    while (window->box()->isHidden() && !qb::async::Idle())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
    if (window->box()->isHidden()) {
        std::fprintf(stderr, "the report failed to load\n");
        std::exit(1);
    }
    return window->box()->blockCount();
}

// The longest stall of the event loop over one more load (apart from the
// timed ones: the watch's own timer is no part of what the window runs).
qint64 longestStallOfALoadNs(qb::Session& session) {
    StallWatch watch;
    windowLoad(session);
    return watch.longestNs();
}

struct Case {
    const char* what;
    bench::ExecutionsShape shape;
};

double timedMs(const std::function<void()>& phase) {
    QElapsedTimer clock;
    clock.start();
    phase();
    return clock.nsecsElapsed() / 1e6;
}

struct CaseFigures {
    bench::Samples ratios;
    bench::Samples longestStallMs;
};

CaseFigures runCase(qb::Session& session, const Case& c, int runs) {
    bench::ScratchDatabase db(QStringLiteral("qb_tpl_trading"));
    PGconn* pg = bench::connect(db.name);
    QElapsedTimer filling;
    filling.start();
    bench::fillExecutions(pg, c.shape);
    std::printf("%s: %ld executions, %d symbols, %d traders, %d days made in %.1f s\n", c.what,
                c.shape.rows, c.shape.symbols, c.shape.traders, c.shape.days,
                filling.nsecsElapsed() / 1e9);
    session.sReplicationDB = session.sProductionDB = bench::connectionString(db.name);
    session.cnBackup.open(bench::connectionString(db.name));
    session.cnCurrent.open(bench::connectionString(db.name));
    qb::ReportCriteria& criteria = CriteriaWindow::current();
    criteria = {};
    criteria.txtTrader = bench::TraderName(1);
    criteria.startDate = c.shape.lastDay.addDays(1 - c.shape.days);
    criteria.endDate = c.shape.lastDay;

    bench::Samples raw, load, rawCpu, loadCpu;
    CaseFigures f;
    long rows = 0;
    int lines = 0;
    for (int run = 0; run < runs; ++run) {
        const qint64 rawCpuBefore = bench::threadCpuNs();
        raw.add(timedMs([&] { rows = rawCall(pg, criteria); }));
        rawCpu.add((bench::threadCpuNs() - rawCpuBefore) / 1e6);
        const qint64 loadCpuBefore = bench::threadCpuNs();
        load.add(timedMs([&] { lines = windowLoad(session); }));
        loadCpu.add((bench::threadCpuNs() - loadCpuBefore) / 1e6);
        f.ratios.add(load.values.back() / raw.values.back());
        f.longestStallMs.add(longestStallOfALoadNs(session) / 1e6);
    }
    std::printf("%s: raw libpq call %ld rows in %.1f ms (%.1f-%.1f; this thread's CPU %.1f ms); "
                "P&L window load %d lines in %.1f ms (%.1f-%.1f; this thread's CPU %.1f ms), "
                "medians of %d runs; longest stall of its event loop %.1f ms (%.1f-%.1f)\n",
                c.what, rows, raw.median(), raw.low(), raw.high(), rawCpu.median(), lines,
                load.median(), load.low(), load.high(), loadCpu.median(), runs,
                f.longestStallMs.median(), f.longestStallMs.low(), f.longestStallMs.high());
    session.cnBackup.close();
    session.cnCurrent.close();
    PQfinish(pg);
    return f;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    qb::Session session;
    qb::forms::Register(session, QStringLiteral("frmTrade"), [] { return new CriteriaWindow; });

    bench::ExecutionsShape traders;
    bench::ExecutionsShape firm;
    firm.rows = 200000;
    firm.symbols = 9000;
    firm.traders = 1;
    std::printf("load average: %s\n", bench::loadAverage().c_str());
    const CaseFigures one = runCase(session, {"one trader", traders}, runs);
    const CaseFigures whole = runCase(session, {"a firm's worth of rows", firm}, runs);
    std::printf("load average: %s\n", bench::loadAverage().c_str());
    bench::verdict("P&L window load, one trader (against the raw libpq call)", one.ratios, 1.5);
    bench::verdict("P&L window load, a firm's worth of rows (against the raw libpq call)",
                   whole.ratios, 1.5);
    bench::Samples stalls; // against 100 ms, both cases' runs
    for (const CaseFigures* f : {&one, &whole})
        for (const double ms : f->longestStallMs.values)
            stalls.add(ms / 100.0);
    bench::verdict("P&L window load, longest event-loop stall (against 100 ms)", stalls, 1.0);
    return 0;
}

#include "pnl_bench.moc"

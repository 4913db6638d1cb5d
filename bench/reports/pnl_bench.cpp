// The P&L report window over 1,000,000 executions in 3,000 symbols (made by
// this program in a database of its own, from the trading template of
// scripts/db.sh): the window's whole load (the procedure called through the
// data layer, the text composed and set, the box shown, offscreen) against
// the same procedure call fetched with raw libpq in the same process. Run by
// hand against a cluster with the templates loaded:
//
//   export QB_PGHOST=127.0.0.1 QB_PGPORT=PORT QB_PGUSER=postgres
//   QT_QPA_PLATFORM=offscreen build/bin/bench_pnl [executions] [runs]
//
// Target: the load within 1.5x the raw call.
#include "BenchSupport.h"
#include "Executions.h"
#include "qb/Forms.h"
#include "qb/Global.h"
#include "qb/ReportCriteria.h"
#include "qb/frmPNL.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <algorithm>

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

// The procedure's rows as libpq delivers them, every value read; their count.
long rawCall(PGconn* pg, const qb::ReportCriteria& criteria) {
    const QByteArray start = criteria.startDate.toString(Qt::ISODate).toUtf8() + " 00:00:00";
    const QByteArray end = criteria.endDate.toString(Qt::ISODate).toUtf8() + " 00:00:00";
    const QByteArray trader = criteria.txtTrader.toUtf8();
    const Oid types[] = {1043, 1043, 1114, 1114, 23}; // varchar, varchar, timestamp, int4
    const char* values[] = {nullptr, trader.isEmpty() ? nullptr : trader.constData(),
                            start.constData(), end.constData(), nullptr};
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
int windowLoad() {
    auto* window = new qb::frmPNL;
    window->show();
    QApplication::processEvents();
    if (window->box()->isHidden()) {
        std::fprintf(stderr, "the report failed to load\n");
        std::exit(1);
    }
    const int lines = window->box()->blockCount();
    delete window;
    return lines;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bench::ExecutionsShape shape;
    shape.rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    bench::ScratchDatabase db(QStringLiteral("qb_tpl_trading"));
    PGconn* pg = bench::connect(db.name);
    QElapsedTimer filling;
    filling.start();
    bench::fillExecutions(pg, shape);
    std::printf("%ld executions, %d symbols, %d traders, %d days made in %.1f s\n", shape.rows,
                shape.symbols, shape.traders, shape.days, filling.nsecsElapsed() / 1e9);

    qb::cnBackup.open(bench::connectionString(db.name));
    qb::cnCurrent.open(bench::connectionString(db.name));
    qb::forms::Register(QStringLiteral("frmTrade"), [] { return new CriteriaWindow; });
    qb::ReportCriteria& criteria = CriteriaWindow::current();
    criteria.startDate = shape.lastDay.addDays(1 - shape.days);
    criteria.endDate = shape.lastDay;

    // Every trader (the whole table read), then one trader (through the index).
    std::printf("load average: %s\n", bench::loadAverage().c_str());
    for (const QString& trader : {QString(), bench::TraderName(1)}) {
        criteria.txtTrader = trader;
        bench::Best raw, load;
        long rows = 0;
        int lines = 0;
        for (int run = 0; run < runs; ++run) {
            raw.time([&] { rows = rawCall(pg, criteria); });
            load.time([&] { lines = windowLoad(); });
        }
        const QByteArray who = trader.isEmpty() ? QByteArray("every trader") : trader.toUtf8();
        std::printf("%s: raw libpq call %ld rows in %.1f ms (this process's CPU %.1f ms); P&L "
                    "window load %d lines in %.1f ms (this process's CPU %.1f ms) = %.2fx the "
                    "raw call (target 1.5x) %s\n",
                    who.constData(), rows, raw.wall / 1e6, raw.cpu / 1e6, lines, load.wall / 1e6,
                    load.cpu / 1e6, double(load.wall) / double(raw.wall),
                    double(load.wall) <= 1.5 * double(raw.wall) ? "ok" : "SLOW");
    }
    std::printf("load average: %s\n", bench::loadAverage().c_str());
    qb::cnBackup.close();
    qb::cnCurrent.close();
    PQfinish(pg);
    return 0;
}

#include "pnl_bench.moc"

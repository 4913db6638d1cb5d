// A list of 1,000,000 rows x 10 columns streamed into a view over core's table
// model (off the GUI thread, in batches), against libpq's fetch of the same
// query in the same process. Run by hand against a cluster:
//
//   QB_PGHOST=127.0.0.1 QB_PGPORT=PORT QB_PGUSER=postgres QT_QPA_PLATFORM=offscreen
//       build/bin/bench_lists [rows] [runs]
//
// Targets: every row in the view within 1.5x the fetch's time and 2x its
// memory; the first rows on screen within 200 ms; each by the median of the
// runs (5 by default), each run against the fetch made just before it.
#include "BenchSupport.h"
#include "qb/BackgroundQuery.h"
#include "qb/QtDialogs.h"
#include "qb/RowsModel.h"

#include <QApplication>
#include <QTreeView>
#include <algorithm>
#include <vector>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    qb::InstallQtDialogs();
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    // A third argument "noview" leaves the view out (the model alone).
    const bool withView = !(argc > 3 && QByteArray(argv[3]) == "noview");
    const QString sql = bench::tenColumns(rows);
    const QByteArray sqlBytes = sql.toUtf8();

    PGconn* pg = bench::connect(QStringLiteral("postgres"));
    ado::Connection cn;
    cn.open(bench::connectionString(QStringLiteral("postgres")));
    cn.setCommandTimeout(0);

    bench::Samples timeRatios, memoryRatios, firstRows; // each run against the fetch before it
    for (int run = 0; run < runs; ++run) {
        PGresult* r = nullptr;
        const bench::Figure b =
            bench::measure([&] { r = PQexec(pg, sqlBytes.constData()); }, [&] { PQclear(r); });

        std::unique_ptr<QTreeView> view;
        std::unique_ptr<qb::RowsModel> model;
        std::unique_ptr<qb::BackgroundQuery> load;
        const bench::Figure o = bench::measure(
            [&] {
                QElapsedTimer clock;
                clock.start();
                model = std::make_unique<qb::RowsModel>();
                model->setFetchAll(true); // every row in the view, not only those scrolled to
                if (withView) {
                    view = std::make_unique<QTreeView>();
                    view->setUniformRowHeights(true);
                    view->setRootIsDecorated(false);
                    view->setModel(model.get());
                    view->resize(900, 600);
                    view->show();
                }
                load = std::make_unique<qb::BackgroundQuery>();
                bool first = true;
                QObject::connect(load.get(), &qb::BackgroundQuery::progress, [&](long) {
                    if (!first)
                        return;
                    first = false;
                    QCoreApplication::processEvents(); // painted
                    firstRows.add(clock.nsecsElapsed() / 1e6 / 200);
                });
                model->load(*load, cn, sql);
                if (load->wait() != qb::async::Ended::Done || model->rowCount() != rows) {
                    std::fprintf(stderr, "the load did not complete (%d rows)\n",
                                 model->rowCount());
                    std::exit(1);
                }
                QCoreApplication::processEvents();
            },
            [&] {
                load.reset();
                view.reset();
                model.reset();
            });
        char what[160];
        std::snprintf(what, sizeof what, "run %d: %ld rows x 10 streamed into a view", run + 1,
                      rows);
        bench::report(what, o, b, 1.5, 2.0);
        timeRatios.add(o.ms / b.ms);
        memoryRatios.add(b.mb > 0 ? o.mb / b.mb : 0);
    }
    char line[160];
    std::snprintf(line, sizeof line, "%ld rows x 10 streamed into a view, time", rows);
    bench::verdict(line, timeRatios, 1.5);
    std::snprintf(line, sizeof line, "%ld rows x 10 streamed into a view, memory", rows);
    bench::verdict(line, memoryRatios, 2.0);
    bench::verdict("first rows painted, against 200 ms", firstRows, 1.0);
    PQfinish(pg);
    return 0;
}

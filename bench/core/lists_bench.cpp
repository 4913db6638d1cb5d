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
// Then Ctrl+C in the list, sorted: the GUI thread's longest stall until the
// text is on the clipboard, against 100 ms, beside the same copy built on the
// GUI thread (ListCopyText) in the same process.
#include "BenchSupport.h"
#include "StallMeter.h"
#include "qb/BackgroundQuery.h"
#include "qb/ListCopy.h"
#include "qb/QtDialogs.h"
#include "qb/RowsModel.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTreeView>
#include <algorithm>
#include <vector>

namespace {

// Ctrl+C in the sorted list (every row): the longest stall of the GUI thread
// until the clipboard holds the text, and the stall of building that text on
// the GUI thread instead.
void copyStalls(ado::Connection& cn, const QString& sql, long rows, int runs) {
    qb::RowsModel model;
    model.setFetchAll(true);
    qb::RowsSortProxy sorted(&model);
    QTreeView view;
    view.setUniformRowHeights(true);
    view.setRootIsDecorated(false);
    view.setModel(&sorted);
    view.resize(900, 600);
    view.show();
    qb::GiveListCopy(&view); // as the window factory gives a window's lists
    qb::BackgroundQuery load;
    model.load(load, cn, sql);
    if (load.wait() != qb::async::Ended::Done) {
        std::fprintf(stderr, "the load did not complete\n");
        std::exit(1);
    }
    sorted.sort(1, Qt::DescendingOrder);
    view.setFocus();
    QCoreApplication::processEvents();

    QClipboard* clipboard = QApplication::clipboard();
    bench::Samples stalls, onGuiThread;
    bench::StallMeter meter;
    for (int run = 0; run < runs; ++run) {
        clipboard->setText(QStringLiteral("before"));
        meter.start();
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent key(type, Qt::Key_C, Qt::ControlModifier, QString(QChar(char16_t(3))));
            QCoreApplication::sendEvent(&view, &key);
        }
        QElapsedTimer waited;
        waited.start();
        while (clipboard->text() == QLatin1String("before") && waited.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        meter.stop();
        const qsizetype length = clipboard->text().size();
        stalls.add(meter.longestMs());

        QElapsedTimer inline_;
        inline_.start();
        const QString text = qb::ListCopyText(view);
        onGuiThread.add(inline_.nsecsElapsed() / 1e6);
        std::printf("run %d: Ctrl+C in %ld rows, longest stall %.0f ms (%.0f ms of it working; "
                    "%lld characters); built on the GUI thread %.0f ms (%s)\n",
                    run + 1, rows, meter.longestMs(), meter.longestCpuMs(),
                    static_cast<long long>(length), onGuiThread.values.back(),
                    text.size() == length ? "same" : "DIFFERENT");
    }
    // The ratio to the copy built on the GUI thread, against the ratio that
    // 100 ms would make.
    bench::Samples ratios;
    for (size_t i = 0; i < stalls.values.size(); ++i)
        ratios.add(stalls.values[i] / onGuiThread.values[i]);
    char line[160];
    std::snprintf(line, sizeof line,
                  "Ctrl+C in %ld rows, longest GUI stall against the copy built on the GUI thread "
                  "(target 100 ms)",
                  rows);
    bench::verdict(line, ratios, 100 / onGuiThread.median());
    bench::verdictMs("Ctrl+C, longest GUI stall", stalls, 100);
}

} // namespace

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
    copyStalls(cn, sql, rows, runs);
    PQfinish(pg);
    return 0;
}

// Who is logged on with 20,000 logins of one administrator's 5,000 traders
// (made by this program in a database of its own, from the trading template
// of scripts/db.sh): a Refresh to a fully listed and counted window against
// the raw libpq fetch of usp_GetWhoIsOn in the same process, and a filter
// change. The window is shown, as the administrator sees it while he
// refreshes. Run by hand (or through bench/run.sh):
//
//   export QB_PGHOST=127.0.0.1 QB_PGPORT=PORT QB_PGUSER=postgres
//   QT_QPA_PLATFORM=offscreen build/bin/bench_sessions [rounds]
//
// Each Refresh is a click on its button until the window's list is painted,
// against the raw fetch made just before it.
// Targets: Refresh within 1.5x the raw fetch, by the median of the rounds; a
// filter change within 100 ms.
#include "BenchSupport.h"
#include "qb/Async.h"
#include "qb/Session.h"
#include "qb/frmUserList.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>

namespace {

void generate(PGconn* pg) {
    bench::exec(pg, R"(
        insert into tblOffices (AccountCode, Name, BrSeq)
        select 'B' || lpad(i::text, 3, '0'), 'Office ' || i, i::text from generate_series(1, 40) i;
        insert into tblAdministrator (adminUser) values ('BENCH');
        insert into tblOfficePrivilege (adminUser, AccountCode)
        select 'BENCH', 'B' || lpad(i::text, 3, '0') from generate_series(1, 40) i;
        insert into tblUser (TraderID, AccountCode, LoggedIn)
        select 'S' || lpad(i::text, 5, '0'), 'B' || lpad((1 + i % 40)::text, 3, '0'), 1
          from generate_series(1, 5000) i;
        insert into tblFrontEndSessions (TraderID, TovrentaVersion, Host, LoggedIn, LoggedOut,
                                         LastActionTime, QuoteServer, QSPort, Executor)
        select 'S' || lpad((1 + i % 5000)::text, 5, '0'),
               case when i % 50 = 0 then 'RM_2.' || (i % 3) else 'QB 5.' || (i % 7) end,
               'host-' || i, 1, 0, timestamp '2026-03-02 08:00' + i * interval '1 second',
               'qs' || (i % 12) || '.local', 11122 + i % 6, 'ex' || (i % 9) || '.local'
          from generate_series(1, 20000) i;
        analyze;
    )");
}

// Every value of usp_GetWhoIsOn's rows, read as libpq delivers them.
qint64 rawFetch(PGconn* pg) {
    QElapsedTimer timer;
    timer.start();
    bench::exec(pg, "begin");
    PGresult* call = PQexec(pg, "select rs1 from usp_GetWhoIsOn()");
    const QByteArray fetch =
        QByteArray("fetch all from \"") + PQgetvalue(call, 0, 0) + QByteArray("\"");
    PQclear(call);
    PGresult* r = PQexec(pg, fetch.constData());
    size_t bytes = 0;
    for (int row = 0; row < PQntuples(r); ++row)
        for (int col = 0; col < PQnfields(r); ++col)
            bytes += std::strlen(PQgetvalue(r, row, col));
    PQclear(r);
    bench::exec(pg, "commit");
    const qint64 ns = timer.nsecsElapsed();
    if (bytes == 0)
        std::fprintf(stderr, "no rows\n");
    return ns;
}

void choose(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    emit box->activated(index);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bench::ScratchDatabase db(QStringLiteral("qb_tpl_trading"));
    PGconn* pg = bench::connect(db.name);
    generate(pg);
    const QString connection = bench::connectionString(db.name);
    qb::Session session;
    session.sProductionDB = session.sReplicationDB = connection;
    session.cnCurrent.open(connection);
    session.cnBackup.open(connection);
    session.sAdminUser = QStringLiteral("BENCH");
    session.iUserListMode = 1;

    std::printf("load average at the start: %s\n", bench::loadAverage().c_str());
    auto* window = new qb::frmUserList(session); // loads the offices and the list once
    window->show();
    while (!qb::async::Idle()) // the offices, read off the GUI thread before the list
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // The list streams through the window's own query.
    qb::BackgroundQuery& whoIsOn =
        *window->findChild<qb::BackgroundQuery*>(QString(), Qt::FindDirectChildrenOnly);
    whoIsOn.wait();
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    qint64 filter = std::numeric_limits<qint64>::max();
    bench::Samples raws, refreshes, ratios, firstRows, lastRows, windowCpu;
    for (int i = 0; i < rounds; ++i) {
        const double raw = rawFetch(pg) / 1e6;
        QElapsedTimer timer;
        qint64 first = -1, last = -1;
        QMetaObject::Connection arriving =
            QObject::connect(&whoIsOn, &qb::BackgroundQuery::progress, [&] {
                if (first < 0)
                    first = timer.nsecsElapsed();
                last = timer.nsecsElapsed();
            });
        const qint64 cpuBefore = bench::threadCpuNs();
        timer.start();
        QTest::mouseClick(window->cmdRefresh, Qt::LeftButton);
        whoIsOn.wait();
        QCoreApplication::processEvents(); // painted
        const double took = timer.nsecsElapsed() / 1e6;
        QObject::disconnect(arriving);
        raws.add(raw);
        refreshes.add(took);
        ratios.add(took / raw);
        firstRows.add(first / 1e6);
        lastRows.add(last / 1e6);
        windowCpu.add((bench::threadCpuNs() - cpuBefore) / 1e6);
    }
    std::printf("  medians of %d rounds: first rows after %.1f ms, last rows after %.1f ms; the "
                "window's thread used %.1f ms of CPU\n",
                rounds, firstRows.median(), lastRows.median(), windowCpu.median());
    // Where a Refresh spends its time.
    auto phase = [rounds](const char* name, const std::function<void()>& work) {
        bench::Samples wall, cpu;
        for (int i = 0; i < rounds; ++i) {
            QElapsedTimer clock;
            const qint64 cpuBefore = bench::threadCpuNs();
            clock.start();
            work();
            wall.add(clock.nsecsElapsed() / 1e6);
            cpu.add((bench::threadCpuNs() - cpuBefore) / 1e6);
        }
        std::printf("  %s: median %.1f ms (%.1f-%.1f; this thread's CPU %.1f ms)\n", name,
                    wall.median(), wall.low(), wall.high(), cpu.median());
    };
    ado::Rows rows;
    ado::Connection twin = session.cnBackup.twin();
    twin.open();
    phase("the query streamed by the data layer", [&] {
        rows.clear();
        twin.stream(QStringLiteral("usp_GetWhoIsOn"), {}, [&](const ado::Rows& batch) {
            rows.append(batch);
            return true;
        });
    });
    qb::WhoIsOnModel model;
    model.setOffices(window->whoIsOn().offices());
    phase("rows listed", [&] {
        model.beginResult();
        model.appendRows(rows);
    });
    phase("distinct users counted", [&] { (void)model.distinctUsers(); });
    phase("sorted by trader", [&] { model.sortBy(0, Qt::AscendingOrder); });
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        choose(window->cmbOfficeFilter, 1 + i);
        filter = std::min(filter, timer.nsecsElapsed());
    }
    QElapsedTimer timer;
    timer.start();
    choose(window->cmbOfficeFilter, 0);
    const qint64 unfilter = timer.nsecsElapsed();

    std::printf("load average at the end: %s\n", bench::loadAverage().c_str());
    std::printf("listed logins: %d, %s\n", window->whoIsOn().rowCount(),
                qPrintable(window->lblCount->text()));
    std::printf("raw libpq fetch of usp_GetWhoIsOn: median %.1f ms (%.1f-%.1f)\n", raws.median(),
                raws.low(), raws.high());
    std::printf("Refresh (listed, counted, filters filled, sorted, painted): median %.1f ms "
                "(%.1f-%.1f)\n",
                refreshes.median(), refreshes.low(), refreshes.high());
    std::printf("filter change: %.2f ms, back to no filter %.2f ms, beside the query's %.1f ms "
                "(target 100 ms)\n",
                filter / 1e6, unfilter / 1e6, raws.median());
    bench::verdict("who-is-on Refresh click to painted / raw fetch of usp_GetWhoIsOn", ratios, 1.5);
    delete window;
    session.cnCurrent.close();
    session.cnBackup.close();
    PQfinish(pg);
    return 0;
}

// The audit log viewer over 1,000,000 audit records of 200 days (made by
// this program in a database of its own, from the trading template of
// scripts/db.sh): from a click on the administrators window's View Audit
// Logs until the viewer is painted, and until its pick lists are in (against
// the whole-table reads that once came before it showed),
// and Get Details of 20 days and of every day against libpq's fetch of the
// same query in the same process. Run by hand (or through bench/run.sh):
//
//   export QB_PGHOST=127.0.0.1 QB_PGPORT=PORT QB_PGUSER=postgres
//   QT_QPA_PLATFORM=offscreen build/bin/bench_audit [rounds] [first-details runs]
//
// Targets: painted within 100 ms of the click; the pick lists within the time
// of the whole-table reads (both by the median of the rounds); Get Details,
// until the list is painted with its last records, within 1.5x the raw fetch.
#include "BenchSupport.h"
#include "PaintStop.h"
#include "qb/Async.h"
#include "qb/Forms.h"
#include "qb/Session.h"
#include "qb/SharedLists.h"
#include "qb/frmAdminUser.h"
#include "qb/frmAudit.h"
#include "qbtest/SharedLists.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace {

constexpr long kRecords = 1000000;
constexpr int kDays = 200;

void generate(PGconn* pg) {
    bench::exec(pg, R"(
        insert into tblAudit (auditDate, auditSource, auditMachine, auditUser, auditCode, auditDetails)
        select date_trunc('day', now())::timestamp - (n % 200) * interval '1 day'
                   + (n % 86399) * interval '1 second',
               (array['ADM', 'WEB', 'SRV'])[1 + n % 3],
               '10.0.' || (n % 7) || '.' || (n % 53),
               'U' || (n % 211),
               (array[5, 6, 9, 10, 14, 15])[1 + n % 6],
               'T' || (n % 5000) || ', Modi-flyed Buying Power = ' || (n % 100000) || chr(13) || chr(10)
          from generate_series(1, 1000000) n;
        analyze tblAudit;
    )");
}

// Every value of a query's result read as a caller would.
void fetch(PGconn* pg, const char* sql, const QList<QByteArray>& values = {}) {
    std::vector<const char*> params;
    for (const QByteArray& value : values)
        params.push_back(value.constData());
    PGresult* r =
        PQexecParams(pg, sql, int(params.size()), nullptr, params.data(), nullptr, nullptr, 0);
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, PQresultErrorMessage(r));
        std::exit(1);
    }
    bench::readAndClear(r);
}

// Waits in the event loop, woken by a short timer: processEvents with a time
// limit never sleeps, and would take a core from the worker it waits for.
void processUntil(const std::function<bool()>& done) {
    QTimer wake;
    wake.start(5);
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Notes that the audit viewer has been painted.
class ViewerPainted : public QObject {
public:
    bool seen = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow() &&
            watched->objectName() == QLatin1String("frmAudit"))
            seen = true;
        return false;
    }
};

// The GUI thread's longest gap between two ticks of a 10 ms timer.
struct StallWatch {
    QTimer beat;
    QElapsedTimer tick;
    double longestMs = 0;
    StallWatch() {
        beat.setInterval(10);
        QObject::connect(&beat, &QTimer::timeout, [this] {
            longestMs = std::max(longestMs, tick.nsecsElapsed() / 1e6);
            tick.restart();
        });
        tick.start();
        beat.start();
    }
};

// Get Details, until the list has been painted with the last records in
// (the paint of its viewport after the load ended).
void clickUntilLastRowsPainted(qb::frmAudit& window) {
    QElapsedTimer clock;
    clock.start();
    // The records stream through the window's own query.
    const qb::BackgroundQuery& details =
        *window.findChild<qb::BackgroundQuery*>(QString(), Qt::FindDirectChildrenOnly);
    bench::PaintStop lastRows(
        window.rtfDetail->viewport(), [&] { return !details.isRunning(); }, clock);
    window.cmdDetail->click();
    processUntil([&] {
        if (!details.isRunning())
            lastRows.ask();
        return lastRows.painted();
    });
}

struct Details {
    bench::Typical raw;
    bench::Typical shown;
    bench::Samples ratios; // each round against the raw fetch just before it
    double stallMs = 0;
    long records = 0;
};

Details getDetails(PGconn* pg, qb::frmAudit& window, int days, int rounds) {
    const QDate today = QDate::currentDate();
    const QDateTime start(today.addDays(1 - days), QTime(0, 0));
    const QDateTime end(today, QTime(23, 59, 59));
    window.DTStart->setDateTime(start);
    window.DTEnd->setDateTime(end);
    const QList<QByteArray> bounds = {start.toString(Qt::ISODate).toLatin1(),
                                      end.addSecs(1).toString(Qt::ISODate).toLatin1()};
    Details details;
    for (int i = 0; i < rounds; ++i) {
        details.raw.time([&] {
            fetch(pg,
                  "select * from tblAudit where auditDate >= $1 and auditDate < $2 "
                  "order by auditDate, auditID",
                  bounds);
        });
        StallWatch watch;
        details.shown.time([&] { clickUntilLastRowsPainted(window); });
        details.ratios.add(details.shown.lastWallMs() / details.raw.lastWallMs());
        details.stallMs = std::max(details.stallMs, watch.longestMs);
        details.records = window.rtfDetail->recordCount();
    }
    return details;
}

// The events running meanwhile, as in the console.
void idle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, int(ms - clock.elapsed()));
}

// The first Get Details of every day on a new window (its connection opened
// for it) against libpq's fetch on a new connection, each on a trimmed heap
// as in a new process; then the resident size 10 s after the window closed
// against what it was before the first window opened.
struct FirstDetails {
    bench::Samples ratio, ms, rawMs, keptMb;
};

FirstDetails firstDetails(qb::Session& session, const QString& database, int runs) {
    const QDate today = QDate::currentDate();
    const QDateTime start(today.addDays(1 - kDays), QTime(0, 0));
    const QDateTime end(today, QTime(23, 59, 59));
    const QList<QByteArray> bounds = {start.toString(Qt::ISODate).toLatin1(),
                                      end.addSecs(1).toString(Qt::ISODate).toLatin1()};
    FirstDetails first;
    long beforeKb = 0;
    for (int i = 0; i < runs; ++i) {
        malloc_trim(0);
        QElapsedTimer clock;
        clock.start();
        PGconn* fresh = bench::connect(database);
        fetch(fresh,
              "select * from tblAudit where auditDate >= $1 and auditDate < $2 "
              "order by auditDate, auditID",
              bounds);
        const double rawMs = clock.nsecsElapsed() / 1e6;
        PQfinish(fresh);
        malloc_trim(0);
        // What a window keeps the next one takes again: each is held against
        // the process before the first.
        if (i == 0)
            beforeKb = bench::statusKb("VmRSS");
        auto window = std::make_unique<qb::frmAudit>(session);
        window->show();
        processUntil([&] { return window->cmbUser->isEnabled(); });
        window->DTStart->setDateTime(start);
        window->DTEnd->setDateTime(end);
        clock.restart();
        clickUntilLastRowsPainted(*window);
        const double ms = clock.nsecsElapsed() / 1e6;
        if (window->rtfDetail->recordCount() != kRecords) {
            std::fprintf(stderr, "first Get Details: %ld records shown of %ld\n",
                         window->rtfDetail->recordCount(), kRecords);
            std::exit(1);
        }
        window.reset();
        idle(10000);
        first.ratio.add(ms / rawMs);
        first.ms.add(ms);
        first.rawMs.add(rawMs);
        first.keptMb.add((bench::statusKb("VmRSS") - beforeKb) / 1024.0);
    }
    return first;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    bench::ScratchDatabase db(QStringLiteral("qb_tpl_trading"));
    PGconn* pg = bench::connect(db.name);
    generate(pg);
    qb::Session session;
    session.sProductionDB = session.sReplicationDB = bench::connectionString(db.name);
    session.sAdminUser = QStringLiteral("BENCH");
    std::printf("load average: %s\n", bench::loadAverage().c_str());
    // First of all: the first Get Details of the process is among them.
    const FirstDetails first =
        firstDetails(session, db.name, argc > 2 ? std::max(1, std::atoi(argv[2])) : 5);

    bench::Typical wholeTable, bounded;
    for (int i = 0; i < rounds; ++i)
        bounded.time([&] {
            fetch(pg, "select * from UAD_GetAuditSources()");
            fetch(pg, "select * from UAD_GetAuditMachines()");
            fetch(pg, "select * from UAD_GetAuditUsers()");
        });

    // The viewer as the administrator opens it: a click on the administrators
    // window's View Audit Logs, until the viewer is painted, then until its
    // pick lists are in, each round against the whole-table reads made just
    // before it.
    session.cnCurrent.open(session.sProductionDB);
    session.cnBackup.open(session.sReplicationDB);
    qbtest::LoadLists(session, {qbtest::List::Offices, qbtest::List::Firms});
    qb::forms::Register<qb::frmAdminUser>(session);
    qb::forms::Register<qb::frmAudit>(session);
    auto& admins = qb::forms::Load<qb::frmAdminUser>(session);
    admins.show();
    processUntil([] { return qb::async::Idle(); });
    ViewerPainted painted;
    app.installEventFilter(&painted);
    bench::Samples shownMs, shownRatios, listsRatios;
    double listsStallMs = 0;
    for (int i = 0; i < rounds; ++i) {
        wholeTable.time([&] {
            fetch(pg, "SELECT DISTINCT auditSource FROM tblAudit order by auditSource");
            fetch(pg, "SELECT DISTINCT auditMachine FROM tblAudit order by auditMachine");
            fetch(pg, "SELECT DISTINCT auditUser FROM tblAudit order by auditUser");
        });
        const double wholeTableMs = wholeTable.lastWallMs();
        painted.seen = false;
        QElapsedTimer clock;
        StallWatch watch;
        double shown = -1;
        QTimer look; // the viewer runs modal: this looks from its event loop
        QObject::connect(&look, &QTimer::timeout, [&] {
            qb::frmAudit* viewer = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* audit = qobject_cast<qb::frmAudit*>(top); audit && audit->isVisible())
                    viewer = audit;
            if (!viewer)
                return;
            if (shown < 0 && painted.seen)
                shown = clock.nsecsElapsed() / 1e6;
            if (shown < 0 || !viewer->cmbUser->isEnabled())
                return;
            QCoreApplication::processEvents(); // painted
            listsRatios.add(clock.nsecsElapsed() / 1e6 / wholeTableMs);
            look.stop();
            viewer->close();
        });
        look.start(2);
        clock.start();
        QTest::mouseClick(admins.cmdAudit, Qt::LeftButton);
        listsStallMs = std::max(listsStallMs, watch.longestMs);
        shownMs.add(shown);
        shownRatios.add(shown / 100);
    }
    app.removeEventFilter(&painted);
    std::unique_ptr<qb::frmAudit> window = std::make_unique<qb::frmAudit>(session);
    window->show();
    processUntil([&] { return window->cmbUser->isEnabled(); });
    if (window->cmbUser->count() != 212 || window->cmbMachine->count() != 1 + 7 * 53) {
        std::fprintf(stderr, "pick lists: %d users, %d machines\n", window->cmbUser->count(),
                     window->cmbMachine->count());
        return 1;
    }

    const Details some = getDetails(pg, *window, 20, rounds);
    const Details all = getDetails(pg, *window, kDays, rounds);
    if (all.records != kRecords) {
        std::fprintf(stderr, "%ld records shown of %ld\n", all.records, kRecords);
        return 1;
    }

    std::printf("load average: %s\n", bench::loadAverage().c_str());
    std::printf("%ld audit records of %d days\n", kRecords, kDays);
    std::printf("the pick lists' whole-table reads (as the viewer read them before it showed): "
                "%.1f ms; the same lists step by step through the indexes: %.1f ms\n",
                wholeTable.wallMs(), bounded.wallMs());
    std::printf("viewer painted %.1f ms after the click (median; %.1f-%.1f); longest event-loop "
                "stall until its pick lists were in %.0f ms\n",
                shownMs.median(), shownMs.low(), shownMs.high(), listsStallMs);
    for (const auto& [what, d] : {std::pair{"20 days", some}, std::pair{"every day", all}})
        std::printf("Get Details of %s (%ld records): %.1f ms (this thread's CPU %.1f ms) against "
                    "the raw fetch's %.1f ms, medians; longest event-loop stall %.0f ms\n",
                    what, d.records, d.shown.wallMs(), d.shown.cpuMs(), d.raw.wallMs(), d.stallMs);
    bench::verdict("audit viewer painted from the click, against 100 ms", shownRatios, 1.0);
    bench::verdict("audit viewer pick lists in from the click / whole-table reads of the lists",
                   listsRatios, 1.0);
    bench::verdict("audit Get Details of 20 days / raw fetch of its query", some.ratios, 1.5);
    bench::verdict("audit Get Details of every day / raw fetch of its query", all.ratios, 1.5);
    window.reset();

    std::printf("first Get Details of every day on a new window: %.0f ms (%.0f-%.0f) against the "
                "raw fetch on a new connection's %.0f ms (%.0f-%.0f); 10 s after it closed %.1f MB "
                "(%.1f-%.1f) over before the first opened\n",
                first.ms.median(), first.ms.low(), first.ms.high(), first.rawMs.median(),
                first.rawMs.low(), first.rawMs.high(), first.keptMb.median(), first.keptMb.low(),
                first.keptMb.high());
    bench::verdict("audit first Get Details of every day on a new window / raw fetch on a new "
                   "connection",
                   first.ratio, 1.5);
    bench::Samples keptPer20Mb;
    for (double mb : first.keptMb.values)
        keptPer20Mb.add(mb / 20);
    bench::verdict(
        "audit viewer memory 10 s after closing over before the first opened, against 20 MB",
        keptPer20Mb, 1.0);
    PQfinish(pg);
    return 0;
}

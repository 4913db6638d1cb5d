// The data layer reading a whole result of 1,000,000 rows x 10 columns (int,
// bigint, numeric, double, text, varchar, timestamptz, timestamp, bool,
// date), every cell as its value and as its text, against libpq's fetch of
// the same rows with a QString made per cell, in the same process. The rows
// sit in a table of a scratch database, made once, so that the server's
// share of the time is what sending them costs. Run by hand against a cluster
// (scripts/pg.sh start DIR PORT), or through bench/run.sh:
//
//   QB_PGHOST=127.0.0.1 QB_PGPORT=PORT QB_PGUSER=postgres build/bin/bench_ado [rows] [runs]
//
// The console's zone is a zone with daylight saving time (America/New_York
// unless TZ says otherwise): local times cost what they cost there.
// Targets: time within 1.3x the baseline, memory within 2x.
#include "BenchSupport.h"
#include "ado/Ado.h"

#include <QCoreApplication>
#include <algorithm>
#include <vector>

namespace {

// Ten columns of the types the console reads, a few of them NULL.
void makeTable(PGconn* pg, long rows) {
    bench::exec(pg, "create table bench_values (id int, qty bigint, price numeric(12, 4), "
                    "px float8, trader text, office varchar(20), entered timestamptz, "
                    "traded timestamp, flagged bool, settles date)");
    const QByteArray fill =
        QStringLiteral(
            "insert into bench_values select n, n::bigint * 7919 - 500000000, "
            "((n % 250000) - 1000) / 10000.0, (n % 100000) / 100.0, 'TRD' || n, "
            "'Office ' || (n % 97), timestamptz '2026-03-05 14:30:00+00' + n * interval '1.5 s', "
            "case when n % 50 = 0 then null else timestamp '2026-03-05 09:30:00' "
            "+ n * interval '250 ms' end, n % 3 = 0, date '1965-01-01' + (n % 25000)::int "
            "from generate_series(1, %1) n")
            .arg(rows)
            .toUtf8();
    bench::exec(pg, fill.constData());
    bench::exec(pg, "vacuum analyze bench_values");
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", "America/New_York");
    QCoreApplication app(argc, argv);
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    std::printf("load: %s\n", bench::loadAverage().c_str());

    bench::ScratchDatabase scratch(QStringLiteral("template0"));
    PGconn* pg = bench::connect(scratch.name);
    makeTable(pg, rows);
    const char* sql = "select * from bench_values order by id";
    ado::Connection cn;
    cn.open(bench::connectionString(scratch.name));
    cn.setCommandTimeout(0);

    std::vector<bench::Figure> base, ours;
    qint64 sink = 0;
    for (int run = 0; run < runs; ++run) {
        PGresult* r = nullptr;
        base.push_back(bench::measure(
            [&] {
                r = PQexec(pg, sql);
                const int n = PQntuples(r), cols = PQnfields(r);
                for (int i = 0; i < n; ++i)
                    for (int c = 0; c < cols; ++c)
                        sink += QString::fromUtf8(PQgetvalue(r, i, c), PQgetlength(r, i, c)).size();
            },
            [&] { PQclear(r); }));
        ado::Recordset rs;
        ours.push_back(bench::measure(
            [&] {
                rs = cn.execute(QString::fromLatin1(sql));
                const int cols = rs.fieldCount();
                std::vector<ado::Field> fields;
                fields.reserve(cols);
                for (int c = 0; c < cols; ++c)
                    fields.push_back(rs.field(c));
                for (; !rs.eof(); rs.moveNext())
                    for (const ado::Field& f : fields) {
                        const QVariant value = f.value();
                        if (value.isValid())
                            sink += f.text().size();
                    }
            },
            [&] { rs = ado::Recordset(); }));
    }
    PQfinish(pg);
    cn.close();
    // Each run of the data layer against libpq's run just before it.
    bench::Samples times, memory;
    for (size_t run = 0; run < ours.size(); ++run) {
        const bench::Figure& o = ours[run];
        const bench::Figure& b = base[run];
        std::printf("run %zu: %ld rows x 10, every cell as value and text: %.0f ms / %.0f MB; "
                    "libpq with a QString per cell: %.0f ms / %.0f MB\n",
                    run + 1, rows, o.ms, o.mb, b.ms, b.mb);
        times.add(o.ms / b.ms);
        memory.add(b.mb > 0 ? o.mb / b.mb : 0);
    }
    char what[96];
    std::snprintf(what, sizeof what, "data layer reading %ld rows x 10, time", rows);
    bench::verdict(what, times, 1.3);
    std::snprintf(what, sizeof what, "data layer reading %ld rows x 10, memory", rows);
    bench::verdict(what, memory, 2.0);
    return sink == 42 ? 1 : 0;
}

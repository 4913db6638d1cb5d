// The data layer's Connection::execute of 1,000,000 rows x 10 columns
// (numbers, texts, a timestamp) with every value read, against libpq's fetch
// of the same query with a QString made per cell, in the same process. Run by
// hand against a cluster (scripts/pg.sh start DIR PORT):
//
//   QB_PGHOST=127.0.0.1 QB_PGPORT=PORT QB_PGUSER=postgres build/bin/bench_ado [rows] [runs]
//
// A third argument "execute" times the execution alone, without reading;
// "stream" the rows streamed in batches (Connection::stream), without reading.
// Targets: time within 1.5x the baseline, memory within 1.5x.
#include "BenchSupport.h"
#include "ado/Ado.h"

#include <QCoreApplication>
#include <algorithm>
#include <vector>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const bool readValues = !(argc > 3 && QByteArray(argv[3]) == "execute");
    const bool streamed = argc > 3 && QByteArray(argv[3]) == "stream";
    const QString sql = bench::tenColumns(rows);
    const QByteArray sqlBytes = sql.toUtf8();

    PGconn* pg = bench::connect(QStringLiteral("postgres"));
    ado::Connection cn;
    cn.open(bench::connectionString(QStringLiteral("postgres")));
    cn.setCommandTimeout(0);

    std::vector<bench::Figure> base, ours;
    qint64 sink = 0;
    for (int run = 0; run < runs; ++run) {
        PGresult* r = nullptr;
        base.push_back(bench::measure(
            [&] {
                r = PQexec(pg, sqlBytes.constData());
                const int n = PQntuples(r), cols = PQnfields(r);
                for (int i = 0; i < n; ++i)
                    for (int c = 0; c < cols; ++c)
                        sink += QString::fromUtf8(PQgetvalue(r, i, c), PQgetlength(r, i, c)).size();
            },
            [&] { PQclear(r); }));
        ado::Recordset rs;
        ours.push_back(bench::measure(
            [&] {
                if (streamed) {
                    ado::Rows all;
                    cn.stream(sql, {}, [&](const ado::Rows& batch) {
                        all.append(batch);
                        return true;
                    });
                    sink += all.rowCount();
                    return;
                }
                rs = cn.execute(sql);
                if (!readValues)
                    return;
                const int cols = rs.fieldCount();
                std::vector<ado::Field> fields;
                for (int c = 0; c < cols; ++c)
                    fields.push_back(rs.field(c));
                for (; !rs.eof(); rs.moveNext())
                    for (const ado::Field& f : fields)
                        sink += f.value().isValid();
            },
            [&] { rs = ado::Recordset(); }));
    }
    auto best = [](std::vector<bench::Figure> v) {
        bench::Figure f{1e18, 1e18};
        for (const auto& x : v) {
            f.ms = std::min(f.ms, x.ms);
            f.mb = std::min(f.mb, x.mb);
        }
        return f;
    };
    char what[128];
    std::snprintf(what, sizeof what,
                  "Connection::execute of %ld rows x 10, every value read (best of %d)", rows,
                  runs);
    bench::report(what, best(ours), best(base), 1.5, 1.5);
    PQfinish(pg);
    return sink == 42 ? 1 : 0;
}

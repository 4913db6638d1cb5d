#pragma once
// Helpers of the benchmarks: the database cluster from the environment (as
// scripts/test.sh exports it), a database of their own made from a template,
// wall time, and memory as the rise of the peak resident size over a phase.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <libpq-fe.h>
#include <limits>
#include <malloc.h>
#include <string>
#include <vector>

namespace bench {

inline QString env(const char* name, const char* fallback) {
    return qEnvironmentVariable(name, QString::fromLatin1(fallback));
}

// libpq's connection text for a database of the cluster.
inline QByteArray conninfo(const QString& database) {
    return QStringLiteral("host=%1 port=%2 user=%3 dbname=%4")
        .arg(env("QB_PGHOST", "127.0.0.1"), env("QB_PGPORT", "55432"), env("QB_PGUSER", "postgres"),
             database)
        .toUtf8();
}

// The console's connection string for the same database.
inline QString connectionString(const QString& database) {
    return QStringLiteral("Provider=SQLOLEDB;Data Source=%1,%2;Initial Catalog=%3;User Id=%4;"
                          "Password=;")
        .arg(env("QB_PGHOST", "127.0.0.1"), env("QB_PGPORT", "55432"), database,
             env("QB_PGUSER", "postgres"));
}

inline void exec(PGconn* pg, const char* sql) {
    PGresult* r = PQexec(pg, sql);
    const ExecStatusType s = PQresultStatus(r);
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, PQresultErrorMessage(r));
        std::exit(1);
    }
    PQclear(r);
}

// Reads every value of a result as a caller would (their total length), then
// frees it.
inline size_t readAndClear(PGresult* r) {
    size_t bytes = 0;
    for (int row = 0; row < PQntuples(r); ++row)
        for (int col = 0; col < PQnfields(r); ++col)
            bytes += std::strlen(PQgetvalue(r, row, col));
    PQclear(r);
    return bytes;
}

inline PGconn* connect(const QString& database) {
    PGconn* pg = PQconnectdb(conninfo(database).constData());
    if (PQstatus(pg) != CONNECTION_OK) {
        std::fprintf(stderr, "cannot connect: %s\n(set QB_PGHOST, QB_PGPORT, QB_PGUSER)\n",
                     PQerrorMessage(pg));
        std::exit(1);
    }
    return pg;
}

// CPU time this thread has used (ns): what a phase costs the process itself,
// apart from the server's work and from waiting for a core on a busy machine.
inline qint64 threadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Several runs of one figure: judged on the median, printed with its spread,
// so one lucky or unlucky run decides nothing.
struct Samples {
    std::vector<double> values;
    void add(double v) { values.push_back(v); }
    double median() const {
        if (values.empty())
            return 0;
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    double low() const {
        return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
    }
    double high() const {
        return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
    }
};

// Wall and CPU time (ms) of several runs of one phase, typical by the median.
struct Typical {
    Samples wall, cpu;
    void time(const std::function<void()>& phase) {
        QElapsedTimer clock;
        const qint64 cpuBefore = threadCpuNs();
        clock.start();
        phase();
        wall.add(clock.nsecsElapsed() / 1e6);
        cpu.add((threadCpuNs() - cpuBefore) / 1e6);
    }
    double wallMs() const { return wall.median(); }
    double cpuMs() const { return cpu.median(); }
    double lastWallMs() const { return wall.values.empty() ? 0 : wall.values.back(); }
};

// The machine's load average, for the figures' context.
inline std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string text;
    std::getline(in, text);
    return text;
}

// A database of its own from a template (dropped by the destructor).
struct ScratchDatabase {
    QString name;
    explicit ScratchDatabase(const QString& templateName, const QString& suffix = {}) {
        name = QStringLiteral("qb_bench_%1%2").arg(QCoreApplication::applicationPid()).arg(suffix);
        PGconn* admin = connect(QStringLiteral("postgres"));
        exec(admin, ("drop database if exists " + name.toUtf8()).constData());
        exec(admin, ("create database " + name.toUtf8() + " template " + templateName.toUtf8())
                        .constData());
        PQfinish(admin);
    }
    ~ScratchDatabase() { drop(); }
    void drop() {
        if (name.isEmpty())
            return;
        PGconn* admin = connect(QStringLiteral("postgres"));
        exec(admin, ("drop database if exists " + name.toUtf8() + " with (force)").constData());
        PQfinish(admin);
        name.clear();
    }
};

// 10 columns of numbers, texts and a timestamp, `rows` rows.
inline QString tenColumns(long rows) {
    return QStringLiteral(
               "select n as id, n * 7 as qty, (n % 9973) * 1.25::numeric(12, 2) as price, "
               "(n % 1000) / 8.0::float8 as px, 'TRD' || n as trader, md5(n::text) as hash, "
               "'Office ' || (n % 97) as office, case when n % 2 = 0 then 'B' else 'S' end as "
               "side, n % 3 = 0 as flagged, timestamp '2026-01-05 09:30:00' + n * interval '1 "
               "second' as stamp from generate_series(1, %1) n")
        .arg(rows);
}

inline long statusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0)
            return std::atol(line.c_str() + prefix.size());
    return 0;
}

// Time (ms) and the rise of the peak resident size (MB) over one phase; what
// the phase keeps lives until `release` runs, after the measurement.
struct Figure {
    double ms = 0;
    double mb = 0;
};

// trimHeap: the heap trimmed before and after the phase; false leaves it as
// the console leaves it (never trimmed).
inline Figure measure(const std::function<void()>& phase, const std::function<void()>& release,
                      bool trimHeap = true) {
    if (trimHeap)
        malloc_trim(0);
    { std::ofstream("/proc/self/clear_refs") << "5"; } // resets the peak to the current size
    const long before = statusKb("VmRSS");
    QElapsedTimer clock;
    clock.start();
    phase();
    Figure f;
    f.ms = clock.nsecsElapsed() / 1e6;
    f.mb = (statusKb("VmHWM") - before) / 1024.0;
    release();
    if (trimHeap)
        malloc_trim(0);
    return f;
}

// The line each figure ends in, the same for every benchmark (bench/run.sh
// collects them): the ratio against the baseline run beside it, its target,
// and "ok" or "slow".
inline void verdict(const char* what, double ratio, double target) {
    std::printf("RESULT %s: %.2fx (target %.2fx) %s\n", what, ratio, target,
                ratio <= target ? "ok" : "slow");
    std::fflush(stdout);
}

// The RESULT line of a ratio taken over several runs: its median against the
// target, with the spread and the machine's load beside it.
inline void verdict(const char* what, const Samples& ratios, double target) {
    const double m = ratios.median();
    std::printf(
        "RESULT %s: %.2fx median (spread %.2f-%.2fx over %zu runs, load %s) (target %.2fx) %s\n",
        what, m, ratios.low(), ratios.high(), ratios.values.size(), loadAverage().c_str(), target,
        m <= target ? "ok" : "slow");
    std::fflush(stdout);
}

// The RESULT line of a figure taken over several runs against an absolute
// target in its unit ("ms", "MB"): its median, with the spread and the
// machine's load.
inline void verdictIn(const char* unit, const char* what, const Samples& values, double target) {
    const double m = values.median();
    const int digits = std::strcmp(unit, "ms") == 0 ? 0 : 1;
    std::printf("RESULT %s: %.*f %s median (spread %.*f-%.*f %s over %zu runs, load %s) (target "
                "%.*f %s) %s\n",
                what, digits, m, unit, digits, values.low(), digits, values.high(), unit,
                values.values.size(), loadAverage().c_str(), digits, target, unit,
                !values.values.empty() && m <= target ? "ok" : "slow");
    std::fflush(stdout);
}

inline void verdictMs(const char* what, const Samples& ms, double targetMs) {
    verdictIn("ms", what, ms, targetMs);
}

inline void report(const char* what, const Figure& ours, const Figure& base, double timeTarget,
                   double memoryTarget) {
    const double t = ours.ms / base.ms, m = base.mb > 0 ? ours.mb / base.mb : 0;
    std::printf("%s: %.0f ms / %.0f MB against %.0f ms / %.0f MB: time %.2fx (target %.1fx) %s, "
                "memory %.2fx (target %.1fx) %s\n",
                what, ours.ms, ours.mb, base.ms, base.mb, t, timeTarget,
                t <= timeTarget ? "ok" : "SLOW", m, memoryTarget, m <= memoryTarget ? "ok" : "BIG");
}

} // namespace bench

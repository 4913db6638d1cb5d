#pragma once
// Fills tblExecutions (trading or back-office catalogue) with generated
// executions for the benchmarks of the trade lists and reports. Executions
// come in pairs: an opening and a closing leg of one trader in one symbol on
// one day (buy then sell, or short then cover every fifth pair), so every
// trader's day in a symbol nets to no shares. Traders are "BT0001".. and
// symbols "S0001".. (numbered from 1); days run back from `lastDay`, one pair
// in each of `days` days in turn, at times from 09:30 to 16:00.
#include "BenchSupport.h"

#include <QDate>

namespace bench {

struct ExecutionsShape {
    long rows = 1000000; // rounded down to an even number
    int symbols = 3000;
    int traders = 400;
    int days = 20;
    QDate lastDay = QDate::currentDate();
};

inline QString TraderName(int n) {
    return QStringLiteral("BT%1").arg(n, 4, 10, QLatin1Char('0'));
}

inline QString SymbolName(int n) {
    return QStringLiteral("S%1").arg(n, 4, 10, QLatin1Char('0'));
}

inline void fillExecutions(PGconn* pg, const ExecutionsShape& shape) {
    const QString sql =
        QStringLiteral(
            "insert into tblExecutions (Executor, OrderID, Shares, Price, MMID, TraderID, Symbol, "
            "Action, Market, Liquidity, ExecTime, Commission) "
            "select 1 + p % 4, p, 100 * (1 + p % 10), "
            "       round((5 + s % 200 + case when leg = 1 then (p % 21 - 10) / 100.0 else 0 "
            "end)::numeric, 2)::float8, "
            "       (array['ARCA', 'NITE', 'GSCO', 'SBSH'])[1 + p % 4], "
            "       'BT' || lpad((1 + p % %2)::text, 4, '0'), 'S' || lpad((1 + s)::text, 4, '0'), "
            "       case when p % 5 = 0 then (array['T', 'C'])[1 + leg] "
            "            else (array['B', 'S'])[1 + leg] end, "
            "       (array['NSDQ', 'ARCA', 'BATS', 'EDGX', 'NYSE'])[1 + p % 5], "
            "       (array['A', 'R', 'X'])[1 + (p + leg) % 3], "
            "       date '%5' - (p % %4) + time '09:30' + (p % 23000 + leg * 60) * interval '1 "
            "second', "
            "       0.0035 * 100 * (1 + p % 10) "
            "  from generate_series(0, %1 - 1) p, "
            "       lateral (select ((p::bigint * 7919) % %3)::integer as s) sym, "
            "       generate_series(0, 1) leg; "
            "analyze tblExecutions;")
            .arg(shape.rows / 2)
            .arg(shape.traders)
            .arg(shape.symbols)
            .arg(shape.days)
            .arg(shape.lastDay.toString(Qt::ISODate));
    exec(pg, sql.toUtf8().constData());
}

} // namespace bench

#pragma once
// Which database answers a date range: the backup copy for recent days, the
// historic database for older ones, or both, split at midnight of today. The
// rule reads only the dates and the clock, never the databases.
#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>

namespace qb {

enum class DateRangeOutcome { RecentOnly, HistoricOnly, SplitAtToday };

// The DatabaseType codes of the query classes.
enum class DatabaseType : int16_t { Current = 1, Backup = 3, Historic = 5 };

// The trade and order lists: pending orders always read the backup copy;
// an end before today reads the historic database; a start less than four
// days back the backup copy; anything else is split.
DateRangeOutcome ListDateRangeRule(QDate start, QDate end, bool pending, QDate today);

// What one query of a list reads: its database and its bounds (times
// "HH:MM:SS").
struct ListQueryBounds {
    DatabaseType database;
    QDate startDate;
    QString startTime;
    QDate endDate;
    QString endTime;
    bool operator==(const ListQueryBounds&) const = default;
};

// The one query of a RecentOnly or HistoricOnly range.
ListQueryBounds OnlyQueryBounds(DateRangeOutcome outcome, QDate start, const QString& startTime,
                                QDate end, const QString& endTime);
// The halves of a split range; `today` is read anew for each half.
ListQueryBounds HistoricHalfBounds(QDate start, const QString& startTime, QDate today);
ListQueryBounds RecentHalfBounds(QDate end, const QString& endTime, QDate today);

// The clock of the rule; tests replace it. An empty function: the system date.
void SetReportClock(std::function<QDate()> today);
QDate ReportToday();

} // namespace qb

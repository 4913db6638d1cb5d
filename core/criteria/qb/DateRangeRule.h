#pragma once
// Which database answers a date range: the backup copy for recent days, the
// historic database for older ones, or both, split at midnight of today. The
// rule reads only the dates and the clock, never the databases.
#include <QDate>
#include <QList>
#include <QString>
#include <cstdint>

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

// The text reports (report variant): a start less than 4 days back reads
// the backup copy alone, the range as given. Otherwise an end 4 or more days
// back reads the historic database alone. Otherwise the range is split:
// historic from the start to the earlier of the end and yesterday, then
// backup from today to the end when the end is today or later, so no part
// reaches past the end date.
enum class ReportDatabase { Backup, Historic };

struct ReportDatePart {
    ReportDatabase database;
    QDate first;
    QDate last;
    bool operator==(const ReportDatePart&) const = default;
};

struct ReportDateRule {
    DateRangeOutcome outcome;
    QList<ReportDatePart> parts; // in the order they are queried
};

ReportDateRule DateRangeDatabaseRule(QDate start, QDate end, QDate today);

} // namespace qb

#pragma once
// Which database answers a text report's date range: the backup copy for
// recent days, the historic database for older ones, or both, split at today.
#include <QDate>
#include <QList>
#include <functional>

namespace qb {

enum class ReportDatabase { Backup, Historic };
enum class DateRangeOutcome { RecentOnly, HistoricOnly, SplitAtToday };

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

// A start less than 4 days back: the backup copy alone, the range as given.
// Otherwise an end 4 or more days back: the historic database alone.
// Otherwise split: historic from the start to the earlier of the end and
// yesterday, then backup from today to the end when the end is today or
// later, so no part reaches past the end date.
ReportDateRule DateRangeDatabaseRule(QDate start, QDate end, QDate today);

// The reports' clock; tests replace it. An empty function: the system date.
void SetReportClock(std::function<QDate()> today);
QDate ReportToday();

} // namespace qb

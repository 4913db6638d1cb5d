/*
 * Splits a date range between the Backup and Historic databases, and gives today's date from a
 * replaceable clock.
 */
#include "qb/ReportDateRule.h"

namespace qb {

namespace {

std::function<QDate()>& clock() {
    static std::function<QDate()> today;
    return today;
}

} // namespace

// With today the 10th, a start on the 7th reads Backup alone, 1st to 6th Historic alone, 1st to
// 8th one Historic part, and 1st to 10th Historic to the 9th plus Backup for the 10th.
ReportDateRule DateRangeDatabaseRule(QDate start, QDate end, QDate today) {
    if (start.daysTo(today) <= 3)
        return {DateRangeOutcome::RecentOnly, {{ReportDatabase::Backup, start, end}}};
    if (end.daysTo(today) >= 4)
        return {DateRangeOutcome::HistoricOnly, {{ReportDatabase::Historic, start, end}}};
    const QDate yesterday = today.addDays(-1);
    ReportDateRule rule{DateRangeOutcome::SplitAtToday,
                        {{ReportDatabase::Historic, start, std::min(end, yesterday)}}};
    if (end >= today)
        rule.parts.append({ReportDatabase::Backup, today, end});
    return rule;
}

void SetReportClock(std::function<QDate()> today) {
    clock() = std::move(today);
}

QDate ReportToday() {
    return clock() ? clock()() : QDate::currentDate();
}

} // namespace qb

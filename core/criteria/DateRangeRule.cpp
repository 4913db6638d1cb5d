/*
 * Turns a date range into a choice of database and the bounds to query, using only the days passed
 * in. ListDateRangeRule gives an outcome, by which the caller takes bounds from OnlyQueryBounds or
 * from the two half functions; DateRangeDatabaseRule returns its outcome and parts together.
 */
#include "qb/DateRangeRule.h"

#include <algorithm>

namespace qb {

DateRangeOutcome ListDateRangeRule(QDate start, QDate end, bool pending, QDate today) {
    if (pending)
        return DateRangeOutcome::RecentOnly;
    // Tested before the start: with today the 10th, a range from the 8th to the 9th is historic
    // although its start is recent.
    if (end.daysTo(today) > 0)
        return DateRangeOutcome::HistoricOnly;
    // With today the 10th, a start on the 7th (3 days) keeps the range whole and one on the 6th (4
    // days) splits it.
    if (start.daysTo(today) < 4)
        return DateRangeOutcome::RecentOnly;
    return DateRangeOutcome::SplitAtToday;
}

ReportDateRule DateRangeDatabaseRule(QDate start, QDate end, QDate today) {
    // Here the start is tested first, so on the 10th the range 8th to 9th reads the backup copy,
    // unlike in the list rule.
    if (start.daysTo(today) <= 3)
        return {DateRangeOutcome::RecentOnly, {{ReportDatabase::Backup, start, end}}};
    if (end.daysTo(today) >= 4)
        return {DateRangeOutcome::HistoricOnly, {{ReportDatabase::Historic, start, end}}};
    const QDate yesterday = today.addDays(-1);
    // On the 10th, the 1st to the 8th gives just one historic part ending on the 8th, yet the
    // outcome is still SplitAtToday. Go by the parts, not by the outcome, to know how many queries
    // there are.
    ReportDateRule rule{DateRangeOutcome::SplitAtToday,
                        {{ReportDatabase::Historic, start, std::min(end, yesterday)}}};
    if (end >= today)
        rule.parts.append({ReportDatabase::Backup, today, end});
    return rule;
}

ListQueryBounds OnlyQueryBounds(DateRangeOutcome outcome, QDate start, const QString& startTime,
                                QDate end, const QString& endTime) {
    // Anything but HistoricOnly gets the backup copy, SplitAtToday included, so a split range must
    // not be passed here.
    const DatabaseType database =
        outcome == DateRangeOutcome::HistoricOnly ? DatabaseType::Historic : DatabaseType::Backup;
    return {database, start, startTime, end, endTime};
}

ListQueryBounds HistoricHalfBounds(QDate start, const QString& startTime, QDate today) {
    // Yesterday's last whole second; for the same `today` the recent half starts at the next one,
    // 00:00:00.
    return {DatabaseType::Historic, start, startTime, today.addDays(-1),
            QStringLiteral("23:59:59")};
}

ListQueryBounds RecentHalfBounds(QDate end, const QString& endTime, QDate today) {
    return {DatabaseType::Backup, today, QStringLiteral("00:00:00"), end, endTime};
}

} // namespace qb

/*
 * Runs a table of date ranges through DateRangeDatabaseRule with a fixed today and checks both the
 * outcome and the ordered list of database parts. In this table a start up to three days back
 * stays with the backup database whatever the end; from four days back it goes to the historic
 * one, and an end three or fewer days back makes the outcome a split.
 */
#include "qb/DateRangeRule.h"

#include <gtest/gtest.h>

using namespace qb;

namespace {

const QDate kToday(2024, 7, 10);
// A negative count lies ahead: back(-1) is 2024-07-11, back(10) is 2024-06-30.
QDate back(int days) {
    return kToday.addDays(-days);
}
ReportDatePart backup(QDate first, QDate last) {
    return {ReportDatabase::Backup, first, last};
}
ReportDatePart historic(QDate first, QDate last) {
    return {ReportDatabase::Historic, first, last};
}

} // namespace

TEST(ReportDateRule, OutcomesAndParts) {
    struct Case {
        int startBack;
        int endBack;
        DateRangeOutcome outcome;
        QList<ReportDatePart> parts;
    };
    const QDate yesterday = back(1);
    const Case cases[] = {
        {0, -1, DateRangeOutcome::RecentOnly, {backup(back(0), back(-1))}}, // the form's defaults
        {3, 10, DateRangeOutcome::RecentOnly, {backup(back(3), back(10))}}, // reversed, as entered
        {3, 0, DateRangeOutcome::RecentOnly, {backup(back(3), back(0))}},
        {-2, 5, DateRangeOutcome::RecentOnly, {backup(back(-2), back(5))}}, // future start
        {4, 4, DateRangeOutcome::HistoricOnly, {historic(back(4), back(4))}},
        {10, 4, DateRangeOutcome::HistoricOnly, {historic(back(10), back(4))}},
        {4, 3, DateRangeOutcome::SplitAtToday, {historic(back(4), back(3))}},
        {10,
         0,
         DateRangeOutcome::SplitAtToday,
         {historic(back(10), yesterday), backup(kToday, kToday)}},
        {10,
         -1,
         DateRangeOutcome::SplitAtToday,
         {historic(back(10), yesterday), backup(kToday, back(-1))}},
        // Never past the end date: the historic part stops at it and no
        // backup part runs for an end before today.
        {10, 2, DateRangeOutcome::SplitAtToday, {historic(back(10), back(2))}},
        {10, 1, DateRangeOutcome::SplitAtToday, {historic(back(10), yesterday)}},
    };
    // The two offsets in the message identify the failing row, as the loop goes on after a
    // mismatch.
    for (const Case& c : cases) {
        const ReportDateRule rule =
            DateRangeDatabaseRule(back(c.startBack), back(c.endBack), kToday);
        EXPECT_EQ(rule.outcome, c.outcome) << c.startBack << " " << c.endBack;
        // Order counts here: the historic part has to come before the backup part.
        EXPECT_EQ(rule.parts, c.parts) << c.startBack << " " << c.endBack;
    }
}

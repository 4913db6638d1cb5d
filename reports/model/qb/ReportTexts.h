#pragma once
// What each text report composes, as its window hands it to the run: the
// composition on the connection the run opens for it, appending to the text.
#include "ado/Ado.h"
#include "qb/Access.h"
#include "qb/DateRangeRule.h"
#include "qb/ReportQueries.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>

namespace qb {

using TextCompose = std::function<void(ado::Connection& own, QString& text)>;

// The database that holds one part of a date-split report.
Db PartDatabase(const ReportDatePart& part);

TextCompose GrossText(const QString& trader, QDate start, QDate end);
TextCompose LiquidityText(const ReportDatePart& part, const QString& trader,
                          const QString& adminUser);
// One part's pulls into the totals all parts share; the last part appends the
// totals when a part had rows, or always when `totalsWithoutRows`.
TextCompose PullsText(const ReportDatePart& part, const QString& trader,
                      std::shared_ptr<PullsTotals> totals, bool last, bool totalsWithoutRows);
// The commission report, or the ECN fee report.
TextCompose CommissionText(const CommissionReportQueries& queries, bool ecnFees);

} // namespace qb

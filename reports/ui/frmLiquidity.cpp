/*
 * Shows the liquidity report, whose dates may be spread over more than one database. The date rule
 * splits the range into parts, measured against today, and Queries returns one query for each
 * part, in the rule's order.
 */
#include "qb/frmLiquidity.h"

#include "qb/Clock.h"
#include "qb/ReportCriteria.h"
#include "qb/ReportTexts.h"
#include "qb/Session.h"
#include "qb/VbRuntime.h"

namespace qb {

frmLiquidity::frmLiquidity(Session& session, QWidget* parent)
    : TextReportWindow(session,
                       {"frmLiquidity", QStringLiteral("Liquidity"), "rtfLiquidity", 9.75, true,
                        QStringLiteral("&Print"), QStringLiteral("&Close")},
                       parent) {
    LoadReport();
}

QList<TextReportWindow::TextQuery> frmLiquidity::Queries(const ReportCriteria& criteria) {
    const QString trader = Trim(criteria.txtTrader);
    const ReportDateRule rule =
        DateRangeDatabaseRule(criteria.startDate, criteria.endDate, today());
    const Access access = Access::Of(session_);
    QList<TextQuery> queries;
    // A range that yields two parts gives two queries, both for the same trader and administrator.
    for (const ReportDatePart& part : rule.parts)
        queries.append(
            {access.like(PartDatabase(part)), LiquidityText(part, trader, session_.sAdminUser)});
    return queries;
}

} // namespace qb

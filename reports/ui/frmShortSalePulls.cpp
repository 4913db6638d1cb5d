/*
 * Shows the short sale pulls report with totals that run over its database parts. Queries splits
 * the dates and gives each part a query; the queries share one totals object, and the one for the
 * last part is marked as such, so their order matters.
 */
#include "qb/frmShortSalePulls.h"

#include "qb/Clock.h"
#include "qb/ReportCriteria.h"
#include "qb/ReportTexts.h"
#include "qb/Session.h"

#include <memory>

namespace qb {

frmShortSalePulls::frmShortSalePulls(Session& session, QWidget* parent)
    : TextReportWindow(session,
                       {"frmShortSalePulls", QStringLiteral("Short Sale Pulls"), "rtfCommission", 9,
                        false, QStringLiteral("&Print"), QStringLiteral("&Close")},
                       parent) {
    LoadReport();
}

// Each database part is a query of its own; the totals run over both and
// follow the last.
QList<TextReportWindow::TextQuery> frmShortSalePulls::Queries(const ReportCriteria& criteria) {
    const ReportDateRule rule =
        DateRangeDatabaseRule(criteria.startDate, criteria.endDate, today());
    // Shared ownership lets the totals live on after Queries returns, for as long as a query holds
    // them.
    auto pulls = std::make_shared<PullsTotals>();
    const bool totalsWithoutRows = rule.outcome != DateRangeOutcome::RecentOnly;
    const Access access = Access::Of(session_);
    QList<TextQuery> queries;
    for (qsizetype i = 0; i < rule.parts.size(); ++i) {
        const ReportDatePart& part = rule.parts[i];
        // With two parts, i = 0 gives false and i = 1 gives true; a single part is also the last.
        const bool last = i + 1 == rule.parts.size();
        queries.append({access.like(PartDatabase(part)),
                        PullsText(part, criteria.txtTrader, pulls, last, totalsWithoutRows)});
    }
    return queries;
}

} // namespace qb

#include "qb/frmLiquidity.h"

#include "ReportParts.h"
#include "qb/ReportCriteria.h"
#include "qb/ReportQueries.h"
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
        DateRangeDatabaseRule(criteria.startDate, criteria.endDate, ReportToday());
    QList<TextQuery> queries;
    for (const ReportDatePart& part : rule.parts)
        queries.append({PartConnection(session_, part), [part, trader, admin = session_.sAdminUser](
                                                            ado::Connection& cn, QString& text) {
                            ComposeLiquidity(cn, part, trader, admin, text);
                        }});
    return queries;
}

} // namespace qb

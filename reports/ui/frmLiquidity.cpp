#include "qb/frmLiquidity.h"

#include "ReportParts.h"
#include "qb/ReportCriteria.h"
#include "qb/ReportText.h"
#include "qb/VbRuntime.h"

namespace qb {

namespace {

void AppendLiquidityLines(ado::Recordset& rs, const QString& trader, QString& text) {
    for (; !rs.eof(); rs.moveNext())
        text += LeftField(Trim(rs[QStringLiteral("date")].text()), 12) + LeftField(trader, 8) +
                LeftField(Trim(rs[QStringLiteral("market")].text()), 6) + QStringLiteral("  ") +
                LeftField(Trim(rs[QStringLiteral("liq")].text()), 1) + QStringLiteral("  ") +
                LeftField(Trim(rs[QStringLiteral("shares")].text()), 15) + kCrLf;
    rs.close();
}

} // namespace

frmLiquidity::frmLiquidity(QWidget* parent)
    : TextReportWindow({"frmLiquidity", QStringLiteral("Liquidity"), "rtfLiquidity", 9.75, true,
                        QStringLiteral("&Print"), QStringLiteral("&Close")},
                       parent) {
    LoadReport();
}

QList<TextReportWindow::TextQuery> frmLiquidity::Queries(const ReportCriteria& criteria) {
    const QString trader = Trim(criteria.txtTrader);
    const ReportDateRule rule =
        DateRangeDatabaseRule(criteria.startDate, criteria.endDate, ReportToday());
    QList<TextQuery> queries;
    for (const ReportDatePart& part : rule.parts) {
        const QString procedure = part.database == ReportDatabase::Backup
                                      ? QStringLiteral("UAD_ECN_Volume_Intraday")
                                      : QStringLiteral("UAD_ECN_Volume_Historical");
        const QVariantList arguments{trader, sAdminUser, CommissionDayText(part.first),
                                     CommissionDayText(part.last)};
        queries.append({PartConnection(part),
                        [procedure, arguments, trader](ado::Connection& cn, QString& text) {
                            ado::Recordset rs = cn.call(procedure, arguments);
                            AppendLiquidityLines(rs, trader, text);
                        }});
    }
    return queries;
}

} // namespace qb

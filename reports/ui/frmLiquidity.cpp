#include "qb/frmLiquidity.h"

#include "ReportParts.h"
#include "qb/ReportCriteria.h"
#include "qb/ReportText.h"
#include "qb/VbRuntime.h"

namespace qb {

frmLiquidity::frmLiquidity(QWidget* parent)
    : TextReportWindow({"frmLiquidity", QStringLiteral("Liquidity"), "rtfLiquidity", 9.75, true,
                        QStringLiteral("&Print"), QStringLiteral("&Close")},
                       parent) {
    LoadReport();
}

void frmLiquidity::Compose(const ReportCriteria& criteria, QString& text) {
    const QString trader = Trim(criteria.txtTrader);
    const ReportDateRule rule =
        DateRangeDatabaseRule(criteria.startDate, criteria.endDate, ReportToday());
    for (const ReportDatePart& part : rule.parts) {
        ado::Connection& cn = PartConnection(part);
        querying = &cn;
        const QString procedure = part.database == ReportDatabase::Backup
                                      ? QStringLiteral("UAD_ECN_Volume_Intraday")
                                      : QStringLiteral("UAD_ECN_Volume_Historical");
        ado::Recordset rs = cn.call(procedure, {trader, sAdminUser, CommissionDayText(part.first),
                                                CommissionDayText(part.last)});
        for (; !rs.eof(); rs.moveNext())
            text += LeftField(Trim(rs[QStringLiteral("date")].text()), 12) + LeftField(trader, 8) +
                    LeftField(Trim(rs[QStringLiteral("market")].text()), 6) + QStringLiteral("  ") +
                    LeftField(Trim(rs[QStringLiteral("liq")].text()), 1) + QStringLiteral("  ") +
                    LeftField(Trim(rs[QStringLiteral("shares")].text()), 15) + kCrLf;
        rs.close();
    }
}

} // namespace qb

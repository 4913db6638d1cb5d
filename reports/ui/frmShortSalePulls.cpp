#include "qb/frmShortSalePulls.h"

#include "ReportParts.h"
#include "qb/ReportCriteria.h"
#include "qb/ReportText.h"
#include "qb/TextHelpers.h"

namespace qb {

namespace {

const QString kPullsHeading =
    QStringLiteral("Trader Symbol    PNL  ShortPrice CoverPrice Shares  ShortSaleTime      ");

QString Price(const ado::Recordset& rs, const char* column, const char* picture, int width) {
    return RightField(
        FormatPicture(rs[QString::fromLatin1(column)].toDouble(), QString::fromLatin1(picture)),
        width);
}

} // namespace

frmShortSalePulls::frmShortSalePulls(QWidget* parent)
    : TextReportWindow({"frmShortSalePulls", QStringLiteral("Short Sale Pulls"), "rtfCommission", 9,
                        false, QStringLiteral("&Print"), QStringLiteral("&Close")},
                       parent) {
    LoadReport();
}

void frmShortSalePulls::Compose(const ReportCriteria& criteria, QString& text) {
    const ReportDateRule rule =
        DateRangeDatabaseRule(criteria.startDate, criteria.endDate, ReportToday());
    double pnlTotal = 0;
    int32_t sharesTotal = 0;
    bool headed = false;
    for (const ReportDatePart& part : rule.parts) {
        ado::Connection& cn = PartConnection(part);
        querying = &cn;
        ado::Recordset rs = cn.call(
            QStringLiteral("UA_GetShortSaleViolations"),
            {criteria.txtTrader, CommissionDayText(part.first), CommissionDayText(part.last)});
        for (; !rs.eof(); rs.moveNext()) {
            if (!headed) {
                text += kPullsHeading + kCrLf + Rule(71) + kCrLf;
                headed = true;
            }
            const double pnl = rs[QStringLiteral("PNL")].toDouble();
            const int32_t shares = rs[QStringLiteral("shares")].toInt();
            text += LeftField(rs[QStringLiteral("trader")].text(), 7) +
                    LeftField(rs[QStringLiteral("symbol")].text(), 7) +
                    Price(rs, "PNL", "####,###0.00", 8) +
                    Price(rs, "ShortPrice", "###,#####0.00", 10) +
                    Price(rs, "CoverPrice", "###,###0.00", 10) +
                    RightField(QString::number(shares), 8) +
                    RightField(FormatDatePicture(rs[QStringLiteral("ShortSaleTime")].toDateTime(),
                                                 QStringLiteral("MM/DD/YY HH:MM:SS")),
                               20) +
                    kCrLf;
            pnlTotal += pnl;
            sharesTotal += shares;
        }
        rs.close();
    }
    if (rule.outcome == DateRangeOutcome::RecentOnly && !headed)
        return;
    text += Rule(73) + kCrLf + PadSpaces(14) +
            RightField(FormatPicture(pnlTotal, QStringLiteral("####,###0.00")), 8) + PadSpaces(20) +
            RightField(FormatNumber(sharesTotal, 0), 8) + kCrLf;
}

} // namespace qb

#include "qb/frmShortSalePulls.h"

#include "ReportParts.h"
#include "qb/ReportCriteria.h"
#include "qb/ReportText.h"
#include "qb/TextHelpers.h"

#include <memory>

namespace qb {

namespace {

const QString kPullsHeading =
    QStringLiteral("Trader Symbol    PNL  ShortPrice CoverPrice Shares  ShortSaleTime      ");

QString Price(const ado::Recordset& rs, const char* column, const char* picture, int width) {
    return RightField(
        FormatPicture(rs[QString::fromLatin1(column)].toDouble(), QString::fromLatin1(picture)),
        width);
}

struct PullsTotals {
    double pnl = 0;
    int32_t shares = 0;
    bool headed = false;
};

void AppendPulls(ado::Recordset& rs, PullsTotals& totals, QString& text) {
    for (; !rs.eof(); rs.moveNext()) {
        if (!totals.headed) {
            text += kPullsHeading + kCrLf + Rule(71) + kCrLf;
            totals.headed = true;
        }
        const double pnl = rs[QStringLiteral("PNL")].toDouble();
        const int32_t shares = rs[QStringLiteral("shares")].toInt();
        text += LeftField(rs[QStringLiteral("trader")].text(), 7) +
                LeftField(rs[QStringLiteral("symbol")].text(), 7) +
                Price(rs, "PNL", "####,###0.00", 8) + Price(rs, "ShortPrice", "###,#####0.00", 10) +
                Price(rs, "CoverPrice", "###,###0.00", 10) +
                RightField(QString::number(shares), 8) +
                RightField(FormatDatePicture(rs[QStringLiteral("ShortSaleTime")].toDateTime(),
                                             QStringLiteral("MM/DD/YY HH:MM:SS")),
                           20) +
                kCrLf;
        totals.pnl += pnl;
        totals.shares += shares;
    }
    rs.close();
}

void AppendPullsTotals(const PullsTotals& totals, QString& text) {
    text += Rule(73) + kCrLf + PadSpaces(14) +
            RightField(FormatPicture(totals.pnl, QStringLiteral("####,###0.00")), 8) +
            PadSpaces(20) + RightField(FormatNumber(totals.shares, 0), 8) + kCrLf;
}

} // namespace

frmShortSalePulls::frmShortSalePulls(QWidget* parent)
    : TextReportWindow({"frmShortSalePulls", QStringLiteral("Short Sale Pulls"), "rtfCommission", 9,
                        false, QStringLiteral("&Print"), QStringLiteral("&Close")},
                       parent) {
    LoadReport();
}

// Each database part is a query of its own; the totals run over both and
// follow the last.
QList<TextReportWindow::TextQuery> frmShortSalePulls::Queries(const ReportCriteria& criteria) {
    const ReportDateRule rule =
        DateRangeDatabaseRule(criteria.startDate, criteria.endDate, ReportToday());
    auto pulls = std::make_shared<PullsTotals>();
    const bool totalsWithoutRows = rule.outcome != DateRangeOutcome::RecentOnly;
    QList<TextQuery> queries;
    for (qsizetype i = 0; i < rule.parts.size(); ++i) {
        const ReportDatePart& part = rule.parts[i];
        const QVariantList arguments{criteria.txtTrader, CommissionDayText(part.first),
                                     CommissionDayText(part.last)};
        const bool last = i + 1 == rule.parts.size();
        queries.append({PartConnection(part), [arguments, pulls, last, totalsWithoutRows](
                                                  ado::Connection& cn, QString& text) {
                            ado::Recordset rs =
                                cn.call(QStringLiteral("UA_GetShortSaleViolations"), arguments);
                            AppendPulls(rs, *pulls, text);
                            if (last && (pulls->headed || totalsWithoutRows))
                                AppendPullsTotals(*pulls, text);
                        }});
    }
    return queries;
}

} // namespace qb

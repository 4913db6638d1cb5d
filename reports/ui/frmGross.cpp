#include "qb/frmGross.h"

#include "qb/Global.h"
#include "qb/ProcedureCall.h"
#include "qb/ReportCriteria.h"
#include "qb/ReportText.h"
#include "qb/TextHelpers.h"
#include "qb/VbRuntime.h"

namespace qb {

namespace {

const QString kHeading =
    QStringLiteral("Trader  Date     Quantity           PNL           MPNL    Ticket Avg.");

QString Money(const ado::Recordset& rs, const char* column, const char* picture, int width) {
    return RightField(
        FormatPicture(rs[QString::fromLatin1(column)].toDouble(), QString::fromLatin1(picture)),
        width);
}

QString Quantity(const ado::Recordset& rs, const char* column) {
    return TextPicture(QString::number(rs[QString::fromLatin1(column)].toInt()),
                       QStringLiteral("@@@@@@@@"));
}

void ComposeGross(ado::Connection& cn, const QString& trader, const QString& start,
                  const QString& end, QString& text) {
    ado::Command cmd = StoredProcedure(cn, QStringLiteral("USP_UAD_GetTraderGrossPNL"));
    cmd.addParameter(QStringLiteral("@TraderID"), ado::adVarChar, ado::adParamInput, 8, trader);
    cmd.addParameter(QStringLiteral("@startDate"), ado::adDBTimeStamp, ado::adParamInput, 0, start);
    cmd.addParameter(QStringLiteral("@endDate"), ado::adDBTimeStamp, ado::adParamInput, 0, end);
    ado::Recordset rs = cmd.execute();
    if (rs.eof()) {
        rs.close();
        return;
    }
    text += kHeading + kCrLf + Rule(69) + kCrLf;
    for (; !rs.eof(); rs.moveNext()) {
        text += LeftField(rs[QStringLiteral("traderID")].text(), 8) +
                LeftField(FormatDatePicture(rs[QStringLiteral("commDate")].toDateTime(),
                                            QStringLiteral("MM/DD/YY")),
                          9) +
                Quantity(rs, "execQuantity") + Money(rs, "PNL", "####,###0.00", 14) +
                Money(rs, "MPNL", "###,#####0.00", 15) + Money(rs, "ticketAvg", "###,###0.00", 13) +
                kCrLf;
    }
    text += Rule(69) + kCrLf;
    ado::Recordset totals = rs.nextRecordset();
    if (!totals.isOpen())
        throw RuntimeError(vbErrInvalidCall,
                           QStringLiteral("The totals of the report are missing."));
    if (!totals.eof())
        text += PadSpaces(17) + Quantity(totals, "quantity") +
                Money(totals, "sumPNL", "####,###0.00", 14) +
                Money(totals, "sumMPNL", "#####,###0.00", 15) +
                Money(totals, "ticketAvg", "###,###0.00", 13) + kCrLf;
    totals.close();
}

} // namespace

frmGross::frmGross(QWidget* parent)
    : TextReportWindow({"frmGross", QStringLiteral("Gross P&L"), "rtfCommission", 9, false,
                        QStringLiteral("&Print"), QStringLiteral("&Close")},
                       parent) {
    LoadReport();
}

QList<TextReportWindow::TextQuery> frmGross::Queries(const ReportCriteria& criteria) {
    // As wide as the criteria's trader box: an id is never cut into another's.
    const QString trader = Trim(criteria.txtTrader);
    const QString start = CommissionDayText(criteria.startDate);
    const QString end = CommissionDayText(criteria.endDate);
    return {{cnBackup, [trader, start, end](ado::Connection& cn, QString& text) {
                 ComposeGross(cn, trader, start, end, text);
             }}};
}

} // namespace qb

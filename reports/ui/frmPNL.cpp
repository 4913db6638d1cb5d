#include "qb/frmPNL.h"

#include "qb/Global.h"
#include "qb/ReportCriteria.h"
#include "qb/ReportText.h"
#include "qb/TextHelpers.h"
#include "qb/VbRuntime.h"

namespace qb {

namespace {

const QString kPicture = QStringLiteral("######0.00");

QVariant TextOrNull(const QString& text) {
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QVariant Quantity(const QString& text) {
    if (QString(text).remove(QLatin1Char(' ')).isEmpty())
        return {};
    const int32_t quantity = CLng(text);
    return quantity == 0 ? QVariant() : QVariant(quantity);
}

struct PnlArguments {
    QVariant symbol;
    QVariant trader;
    QDateTime start;
    QDateTime end;
    QVariant shares;
    QString shownTrader;
};

void ComposePnl(ado::Connection& cn, const PnlArguments& a, QString& text) {
    ado::Command cmd(cn);
    cmd.setCommandText(QStringLiteral("UAD_GetSymbolPNL_V2"));
    cmd.setCommandType(ado::adCmdStoredProc);
    cmd.addParameter(QStringLiteral("@posSymbol"), ado::adVarChar, ado::adParamInput, 35, a.symbol);
    cmd.addParameter(QStringLiteral("@posTrader"), ado::adVarChar, ado::adParamInput, 8, a.trader);
    cmd.addParameter(QStringLiteral("@StartClosingTime"), ado::adDBTimeStamp, ado::adParamInput, 0,
                     a.start);
    cmd.addParameter(QStringLiteral("@EndClosingTime"), ado::adDBTimeStamp, ado::adParamInput, 0,
                     a.end);
    cmd.addParameter(QStringLiteral("@posShares"), ado::adInteger, ado::adParamInput, 0, a.shares);
    ado::Recordset rs = cmd.execute();
    double total = 0;
    for (; !rs.eof(); rs.moveNext()) {
        const double pnl = rs[QStringLiteral("PNL")].toDouble();
        total += pnl;
        text += LeftField(a.shownTrader, 8) + LeftField(rs[QStringLiteral("posSymbol")].text(), 6) +
                QStringLiteral("  ") + RightField(FormatPicture(pnl, kPicture), 10) + kCrLf;
    }
    rs.close();
    text += Rule(26) + kCrLf + PadSpaces(16) + RightField(FormatPicture(total, kPicture), 10);
}

} // namespace

frmPNL::frmPNL(QWidget* parent)
    : TextReportWindow({"frmPNL", QStringLiteral("P&L"), "rtfPNL", 9.75, true,
                        QStringLiteral("&Print"), QStringLiteral("&Close")},
                       parent) {
    LoadReport();
}

QList<TextReportWindow::TextQuery> frmPNL::Queries(const ReportCriteria& criteria) {
    const PnlArguments arguments{TextOrNull(criteria.txtSymbol),
                                 TextOrNull(criteria.txtTrader),
                                 QDateTime(criteria.startDate, QTime(0, 0)),
                                 QDateTime(criteria.endDate, QTime(0, 0)),
                                 Quantity(criteria.txtQuantity),
                                 criteria.txtTrader};
    return {{cnBackup,
             [arguments](ado::Connection& cn, QString& text) { ComposePnl(cn, arguments, text); }}};
}

} // namespace qb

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

} // namespace

frmPNL::frmPNL(QWidget* parent)
    : TextReportWindow({"frmPNL", QStringLiteral("P&L"), "rtfPNL", 9.75, true,
                        QStringLiteral("&Print"), QStringLiteral("&Close")},
                       parent) {
    LoadReport();
}

void frmPNL::Compose(const ReportCriteria& criteria, QString& text) {
    querying = &cnBackup;
    ado::Command cmd(cnBackup);
    cmd.setCommandText(QStringLiteral("UAD_GetSymbolPNL_V2"));
    cmd.setCommandType(ado::adCmdStoredProc);
    cmd.addParameter(QStringLiteral("@posSymbol"), ado::adVarChar, ado::adParamInput, 35,
                     TextOrNull(criteria.txtSymbol));
    cmd.addParameter(QStringLiteral("@posTrader"), ado::adVarChar, ado::adParamInput, 8,
                     TextOrNull(criteria.txtTrader));
    cmd.addParameter(QStringLiteral("@StartClosingTime"), ado::adDBTimeStamp, ado::adParamInput, 0,
                     QDateTime(criteria.startDate, QTime(0, 0)));
    cmd.addParameter(QStringLiteral("@EndClosingTime"), ado::adDBTimeStamp, ado::adParamInput, 0,
                     QDateTime(criteria.endDate, QTime(0, 0)));
    cmd.addParameter(QStringLiteral("@posShares"), ado::adInteger, ado::adParamInput, 0,
                     Quantity(criteria.txtQuantity));
    ado::Recordset rs = cmd.execute();
    double total = 0;
    for (; !rs.eof(); rs.moveNext()) {
        const double pnl = rs[QStringLiteral("PNL")].toDouble();
        total += pnl;
        text += LeftField(criteria.txtTrader, 8) +
                LeftField(rs[QStringLiteral("posSymbol")].text(), 6) + QStringLiteral("  ") +
                RightField(FormatPicture(pnl, kPicture), 10) + kCrLf;
    }
    rs.close();
    text += Rule(26) + kCrLf + PadSpaces(16) + RightField(FormatPicture(total, kPicture), 10);
}

} // namespace qb

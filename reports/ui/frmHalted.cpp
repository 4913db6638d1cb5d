#include "qb/frmHalted.h"

#include "qb/Global.h"
#include "qb/ReportCriteria.h"
#include "qb/ReportText.h"
#include "qb/VbRuntime.h"

#include <memory>
#include <utility>

namespace qb {

frmHalted::frmHalted(QWidget* parent)
    : TextReportWindow({"frmHalted", QStringLiteral("Halted Shares"), "rtfHalted", 9.75, true,
                        QStringLiteral("Print"), QStringLiteral("Close")},
                       parent) {
    LoadReport();
}

QList<TextReportWindow::TextQuery> frmHalted::Queries(const ReportCriteria& criteria) {
    // The query's own holder: it outlives the window should the window go first.
    auto positions = std::make_shared<ado::Recordset>();
    positions_ = positions;
    return {{cnBackup, [positions, symbol = criteria.txtSymbol](ado::Connection& cn, QString&) {
                 *positions = cn.call(QStringLiteral("usp_UADFirmOpenPosition_V2"), {symbol});
             }}};
}

// The lines are composed here: which traders the administrator sees is
// known to this thread only.
void frmHalted::Finish(QString& text) {
    ado::Recordset rs = *std::exchange(positions_, nullptr);
    if (rs.eof()) {
        rs.close();
        return;
    }
    text += QStringLiteral("TraderID  Symbol      Shares      Principal            E-Mail") +
            kCrLf + Rule(87) + kCrLf;
    for (; !rs.eof(); rs.moveNext()) {
        const QString trader = rs[QStringLiteral("TraderID")].text();
        if (!IsAllowedTrader(trader))
            continue;
        const ado::Field email = rs[QStringLiteral("Email")];
        text += LeftField(Trim(trader), 10) +
                LeftField(Trim(rs[QStringLiteral("Symbol")].text()), 12) +
                LeftField(FormatNumber(rs[QStringLiteral("Shares")].toDouble(), 0), 12) +
                LeftField(Trim(rs[QStringLiteral("Principal")].text()), 21) +
                (email.isNull() ? QString() : Trim(email.text())) + kCrLf;
    }
    rs.close();
}

} // namespace qb

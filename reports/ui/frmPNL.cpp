/*
 * Shows the profit and loss report by turning the report criteria into the arguments of one query,
 * with null standing for a symbol, trader or quantity that was left empty.
 */
#include "qb/frmPNL.h"

#include "qb/ReportCriteria.h"
#include "qb/ReportQueries.h"
#include "qb/Session.h"
#include "qb/VbRuntime.h"

namespace qb {

namespace {

QVariant TextOrNull(const QString& text) {
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// Blank text and zero both give null: "  " stops at the first test, before CLng has to convert it,
// and "0" at the second, while "100" gives 100.
QVariant Quantity(const QString& text) {
    if (QString(text).remove(QLatin1Char(' ')).isEmpty())
        return {};
    const int32_t quantity = CLng(text);
    return quantity == 0 ? QVariant() : QVariant(quantity);
}

} // namespace

frmPNL::frmPNL(Session& session, QWidget* parent)
    : TextReportWindow(session,
                       {"frmPNL", QStringLiteral("P&L"), "rtfPNL", 9.75, true,
                        QStringLiteral("&Print"), QStringLiteral("&Close")},
                       parent) {
    LoadReport();
}

QList<TextReportWindow::TextQuery> frmPNL::Queries(const ReportCriteria& criteria) {
    // The trader goes in twice: as null when empty, and again as plain text.
    const PnlArguments arguments{TextOrNull(criteria.txtSymbol),
                                 TextOrNull(criteria.txtTrader),
                                 QDateTime(criteria.startDate, QTime(0, 0)),
                                 QDateTime(criteria.endDate, QTime(0, 0)),
                                 Quantity(criteria.txtQuantity),
                                 criteria.txtTrader};
    return {PnlQuery(Access::Of(session_), arguments)};
}

} // namespace qb

#include "qb/frmGross.h"

#include "qb/ReportTexts.h"
#include "qb/Session.h"
#include "qb/VbRuntime.h"

namespace qb {

frmGross::frmGross(Session& session, QWidget* parent)
    : TextReportWindow(session,
                       {"frmGross", QStringLiteral("Gross P&L"), "rtfCommission", 9, false,
                        QStringLiteral("&Print"), QStringLiteral("&Close")},
                       parent) {
    LoadReport();
}

QList<TextReportWindow::TextQuery> frmGross::Queries(const ReportCriteria& criteria) {
    // As wide as the criteria's trader box: an id is never cut into another's.
    const QString trader = Trim(criteria.txtTrader);
    const QDate start = criteria.startDate;
    const QDate end = criteria.endDate;
    return {{Access::Of(session_).like(Db::Backup), GrossText(trader, start, end)}};
}

} // namespace qb

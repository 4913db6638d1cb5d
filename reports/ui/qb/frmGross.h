#pragma once
#include "qb/TextReportWindow.h"

namespace qb {

// A trader's quantity, P&L, MPNL and ticket average per day, with totals.
class frmGross : public TextReportWindow {
    Q_OBJECT
public:
    explicit frmGross(Session& session, QWidget* parent = nullptr);

protected:
    QList<TextQuery> Queries(const ReportCriteria& criteria) override;
};

} // namespace qb

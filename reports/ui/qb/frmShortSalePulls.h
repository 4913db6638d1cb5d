#pragma once
#include "qb/TextReportWindow.h"

namespace qb {

// A trader's short sales recorded as violations, with the sums of P&L and shares.
class frmShortSalePulls : public TextReportWindow {
    Q_OBJECT
public:
    explicit frmShortSalePulls(Session& session, QWidget* parent = nullptr);

protected:
    QList<TextQuery> Queries(const ReportCriteria& criteria) override;
};

} // namespace qb

#pragma once
#include "qb/TextReportWindow.h"

namespace qb {

// A trader's profit or loss per symbol over closing dates, with their sum.
class frmPNL : public TextReportWindow {
    Q_OBJECT
public:
    explicit frmPNL(Session& session, QWidget* parent = nullptr);

protected:
    QList<TextQuery> Queries(const ReportCriteria& criteria) override;
};

} // namespace qb

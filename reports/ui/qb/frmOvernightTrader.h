#pragma once
#include "qb/OvernightWindow.h"

namespace qb {

// One trader's overnight positions, ours beside the clearing side's.
class frmOvernightTrader : public OvernightWindow {
    Q_OBJECT
public:
    explicit frmOvernightTrader(Session& session, QWidget* parent = nullptr);

protected:
    bool Accepts(const ReportCriteria& criteria) override;
    ReportParameter Criterion(const ReportCriteria& criteria) override;
};

} // namespace qb

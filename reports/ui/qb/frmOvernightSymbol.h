#pragma once
#include "qb/OvernightWindow.h"

namespace qb {

// The overnight positions in one symbol, ours beside the clearing side's.
class frmOvernightSymbol : public OvernightWindow {
    Q_OBJECT
public:
    explicit frmOvernightSymbol(Session& session, QWidget* parent = nullptr);

protected:
    bool Accepts(const ReportCriteria& criteria) override;
    ReportParameter Criterion(const ReportCriteria& criteria) override;
};

} // namespace qb

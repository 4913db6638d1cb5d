#pragma once
#include "qb/TextReportWindow.h"

namespace qb {

// A trader's executed shares per day, market and liquidity flag.
class frmLiquidity : public TextReportWindow {
    Q_OBJECT
public:
    explicit frmLiquidity(Session& session, QWidget* parent = nullptr);

protected:
    QList<TextQuery> Queries(const ReportCriteria& criteria) override;
};

} // namespace qb

#pragma once
#include "qb/TextReportWindow.h"

namespace qb {

// Every holder of an open position in one symbol, among the administrator's traders.
class frmHalted : public TextReportWindow {
    Q_OBJECT
public:
    explicit frmHalted(QWidget* parent = nullptr);

protected:
    void Compose(const ReportCriteria& criteria, QString& text) override;
};

} // namespace qb

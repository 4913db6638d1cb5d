#pragma once
#include "qb/ListReportWindow.h"

namespace qb {

// A trader's futures charges per trade date over the criteria's days.
class frmFutCharges : public ListReportWindow {
    Q_OBJECT
public:
    explicit frmFutCharges(Session& session, QWidget* parent = nullptr);

    ReportList* lvCharges;
    QPushButton* cmdPrint;
    QPushButton* cmdCopy;
    QPushButton* cmdClose;
};

} // namespace qb

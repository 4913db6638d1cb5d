#pragma once
#include "qb/ListReportWindow.h"

namespace qb {

// The clearing firm's trade activity records for the criteria, filled once
// when the window opens.
class frmClearing : public ListReportWindow {
    Q_OBJECT
public:
    explicit frmClearing(Session& session, QWidget* parent = nullptr);

    ReportList* lvClearing;
    QPushButton* cmdPrint;
    QPushButton* cmdCopy;
    QPushButton* cmdClose;
};

} // namespace qb

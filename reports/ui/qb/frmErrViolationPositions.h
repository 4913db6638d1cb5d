#pragma once
#include "qb/ListReportWindow.h"

namespace qb {

// The firm's open error and violation positions, account by account.
class frmErrViolationPositions : public ListReportWindow {
    Q_OBJECT
public:
    explicit frmErrViolationPositions(Session& session, QWidget* parent = nullptr);

    ReportList* lvPositions;
    QPushButton* cmdCopy;
};

} // namespace qb

#pragma once
// "One Share Violation": today's single-share executions of the
// administrator's traders; a double-click opens the row's trader in the
// account editor.
#include "qb/ListReportWindow.h"

namespace qb {

class frmOneShare : public ListReportWindow {
    Q_OBJECT
public:
    explicit frmOneShare(Session& session, QWidget* parent = nullptr);

    ReportList* lvOneShare;
    QPushButton* cmdCopy;
    QPushButton* cmdPrint;
    QPushButton* cmdClose;
};

} // namespace qb

#pragma once
#include "qb/ListReportWindow.h"

namespace qb {

// The symbols held short overnight, with the shares short and available.
class frmOvernightShort : public ListReportWindow {
    Q_OBJECT
public:
    explicit frmOvernightShort(Session& session, QWidget* parent = nullptr);

    ReportList* lvOvernightShorts;
    QPushButton* cmdRefresh;
    QPushButton* cmdCopy;
    QPushButton* cmdPrint;
    QPushButton* cmdClose;

private:
    void LoadOvernightShorts();
};

} // namespace qb

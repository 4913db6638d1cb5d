#pragma once
#include "qb/ListReportWindow.h"

namespace qb {

// A trader's quantity per ECN, charge type and liquidity between two moments.
class frmECNVolume : public ListReportWindow {
    Q_OBJECT
public:
    explicit frmECNVolume(Session& session, QWidget* parent = nullptr);

    ReportList* lvECNVolume;
    QPushButton* cmdPrint;
    QPushButton* cmdCopy;
    QPushButton* cmdClose;
};

} // namespace qb

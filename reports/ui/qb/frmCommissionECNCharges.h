#pragma once
// "Commissions": the ECN charges list of a commission window, one checkable
// item per row of its commission query, and the traders of those rows.
#include "qb/ListReportWindow.h"
#include "qb/ReportCriteria.h"

class QComboBox;

namespace qb {

class frmCommissionECNCharges : public ListReportWindow {
    Q_OBJECT
public:
    // `rows`: the commission row query of the window that opens the list.
    frmCommissionECNCharges(Session& session, const CommissionQuery& rows,
                            QWidget* parent = nullptr);

    QComboBox* cmbTrader;
    ReportList* lstCommission;
    QPushButton* cmdPrint;
    QPushButton* cmdCopyData;
    QPushButton* cmdClose;

    // The full load (0): the list and the combo afresh.
    void LoadCharges(int16_t filter);

private:
    void ShowCharges(const ado::Rows& rows);
    CommissionQuery rows_;
};

} // namespace qb

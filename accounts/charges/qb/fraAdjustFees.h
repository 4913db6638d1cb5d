#pragma once
#include "qb/EditorSection.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace qb {

// Adjust Fees (frame id 7): profit-centre and firm fee adjustments.
class fraAdjustFees : public EditorSection {
    Q_OBJECT
public:
    explicit fraAdjustFees(frmUserMgmt& editor);

    QGroupBox* Frame4; // "Profit Center Adjustment"
    QComboBox* cboAdjType;
    QLabel* lblReason;
    QPushButton* cmdAdjInsert;
    QGroupBox* frmRebates; // "Firm Adjustment"
    QLabel* Label2;        // "Adjustment type"
    QComboBox* cboChargeType;
    QComboBox* cmbMarket;
    QComboBox* cmbTraderType;
    QPushButton* cmdInsertRebate;

    void LoadAdjustFee();

    void RunLoaders() override;
};

} // namespace qb

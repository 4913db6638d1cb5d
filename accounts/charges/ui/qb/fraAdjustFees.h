#pragma once
#include "qb/ChargeOperations.h"
#include "qb/EditorSection.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qb {

// Adjust Fees (frame id 7): the trader's profit-centre adjustment and the
// firm adjustments booked against his clearing account, each written at once
// by its own button.
class fraAdjustFees : public EditorSection {
    Q_OBJECT
public:
    explicit fraAdjustFees(frmUserMgmt& editor);

    QGroupBox* Frame4; // "Profit Center Adjustment"
    QLineEdit* txtAdjDate;
    QLineEdit* txtAdjAmount;
    QComboBox* cboAdjType;
    QLineEdit* txtAdjTotal;
    QLabel* lblReason;
    QLineEdit* txtAdjReason;
    QPushButton* cmdAdjInsert;

    QGroupBox* frmRebates; // "Firm Adjustment"
    QLineEdit* txtRebateCharge;
    QLabel* Label2; // "Adjustment type"
    QComboBox* cboChargeType;
    QComboBox* cmbMarket;
    QLabel* Label57; // "Trader Type"
    QComboBox* cmbTraderType;
    QLabel* Label58; // "Reason"
    QLineEdit* txtRebateReason;
    QPushButton* cmdOpenRebates;
    QPushButton* cmdInsertRebate;

    void LoadAdjustFee();
    // The presets a market (and trader type) brings.
    void PresetAdjustmentAmount();
    void SetChargeTypeForMarket();
    void SetTraderTypeForMarket();

    void RunLoaders() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLayout();
    void ShowAdjustFees(const std::optional<charges::AdjustFeeRow>& fees);
    void AdjReasonChange();
    void ClearAdjustment();
    void AdjInsertClick();
    void MarketClick();
    void TraderTypeClick();
    void InsertRebateClick();
    void OpenRebatesClick();
    // Insert Rebate enabled by its right.
    void EnableInsertRebateByRight();
};

} // namespace qb

#include "qb/fraAdjustFees.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qb {

fraAdjustFees::fraAdjustFees(frmUserMgmt& editor) : EditorSection(editor, 7) {
    Frame4 = named<QGroupBox>("Frame4");
    Frame4->setTitle(QStringLiteral("Profit Center Adjustment"));
    cboAdjType = named<QComboBox>("cboAdjType", Frame4);
    cboAdjType->setEditable(true);
    lblReason = named<QLabel>("lblReason", Frame4);
    cmdAdjInsert = named<QPushButton>("cmdAdjInsert", Frame4);
    cmdAdjInsert->setText(QStringLiteral("Insert Adjust Fees"));
    auto* profit = new QFormLayout(Frame4);
    profit->addRow(QStringLiteral("Adjust type"), cboAdjType);
    profit->addRow(lblReason);
    profit->addRow(cmdAdjInsert);

    frmRebates = named<QGroupBox>("frmRebates");
    frmRebates->setTitle(QStringLiteral("Firm Adjustment"));
    Label2 = named<QLabel>("Label2", frmRebates);
    Label2->setText(QStringLiteral("Adjustment type"));
    cboChargeType = named<QComboBox>("cboChargeType", frmRebates);
    cmbMarket = named<QComboBox>("cmbMarket", frmRebates);
    cmbTraderType = named<QComboBox>("cmbTraderType", frmRebates);
    cmdInsertRebate = named<QPushButton>("cmdInsertRebate", frmRebates);
    auto* firm = new QFormLayout(frmRebates);
    firm->addRow(Label2, cboChargeType);
    firm->addRow(QStringLiteral("Market"), cmbMarket);
    firm->addRow(QStringLiteral("Trader Type"), cmbTraderType);
    firm->addRow(cmdInsertRebate);

    auto* rows = new QVBoxLayout(this);
    rows->addWidget(Frame4);
    rows->addWidget(frmRebates);
}

void fraAdjustFees::RunLoaders() {
    LoadAdjustFee();
}

void fraAdjustFees::LoadAdjustFee() {}

} // namespace qb

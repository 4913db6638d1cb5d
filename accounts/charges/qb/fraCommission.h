#pragma once
#include "qb/EditorSection.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace qb {

// Commissions (frame id 2): the trader's commission settings.
class fraCommission : public EditorSection {
    Q_OBJECT
public:
    explicit fraCommission(frmUserMgmt& editor);

    QComboBox* cmbCommType;
    QComboBox* cboClearFirm;
    QLineEdit* txtAccount;
    QLineEdit* txtOldRep;
    QLineEdit* txtOfficeCode;
    QLineEdit* txtReason;
    QLineEdit* txtFdid;
    QDateEdit* dtpDiscount;
    QPushButton* cmdCommission_CopyTo;

    // The charge types into cmbCommType; run once by the editor's load.
    void LoadCommTypes();
    // The section's loader: true when a commission record was found and shown.
    bool LoadCommissions(const QString& traderId);
    // The section's saver: false stops the ordered save.
    bool SaveCommissions();

    void RunLoaders() override;
    void OnFormLoad() override { LoadCommTypes(); }
};

} // namespace qb

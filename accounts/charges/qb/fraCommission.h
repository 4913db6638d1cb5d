#pragma once
#include "qb/EditorSection.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace qb {

// Commissions (frame id 2): the trader's commission record, his discount and
// FDID, saved by the editor's Update; "Copy to ..." copies schedule, type and
// flat commission to other traders at once.
class fraCommission : public EditorSection {
    Q_OBJECT
public:
    explicit fraCommission(frmUserMgmt& editor);

    QLineEdit* txtAccount;
    QComboBox* cboClearFirm;
    QLineEdit* txtSchedule;
    QComboBox* cmbCommType;
    QLineEdit* txtFlat;
    QLineEdit* txtMinEquity;
    QLineEdit* txtMinOption;
    QLineEdit* txtDiscount;
    QDateEdit* dtpDiscount;
    QLineEdit* txtReason;
    QLineEdit* txtFdid;
    QLineEdit* txtFundingAccount;
    QLineEdit* txtOfficeCode;
    QLineEdit* txtOldRep;
    QPushButton* cmdCommission_CopyTo;

    // The commission types into cmbCommType; run once by the editor's load.
    void LoadCommTypes();
    // The section's loader: true when a commission record was found and shown.
    bool LoadCommissions(const QString& traderId);
    // The section's saver: false stops the ordered save.
    bool SaveCommissions();
    // Schedule, type and flat commission to every target (ids joined by ",")
    // in one call; true when the procedure answered 0.
    bool CopyCommisionSettingsToUsers(const QString& targets, const QString& schedule,
                                      const QString& type, const QString& flat);

    void RunLoaders() override;
    void OnFormLoad() override { LoadCommTypes(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLayout();
    void CopyTo();
    bool KeyPress(QLineEdit* box, QChar typed);
};

} // namespace qb

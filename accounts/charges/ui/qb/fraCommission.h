#pragma once
#include "qb/ChargeOperations.h"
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
    void TakeCommTypes(const Outcome<QStringList>& types);
    // The section's loader; Copy To is enabled when a commission record was
    // found and shown.
    void LoadCommissions(const QString& traderId);
    // The section's saver: a refused field or write stops the ordered save.
    void SaveCommissions(const Sequence::Next& next);

    void RunLoaders() override;
    void OnFormLoad() override { LoadCommTypes(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLayout();
    bool ShowCommissions(const charges::CommissionRow& row);
    // What the save's writes did; false after the box of a refused write,
    // which stops the ordered save.
    bool TakeCommissionWrites(const charges::CommissionSaveRun& run, const QString& user);
    // The fields as the save takes them, each with whether it was edited.
    charges::CommissionEdits Edits() const;
    void CopyTo();
    bool KeyPress(QLineEdit* box, QChar typed);
};

} // namespace qb

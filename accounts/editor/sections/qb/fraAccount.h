#pragma once
#include "qb/AccountCalls.h"
#include "qb/Currency.h"
#include "qb/EditorSection.h"

#include <QColor>
#include <QList>
#include <QString>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace qb {

// Account Settings (frame id 1): the account record, buying power, limits,
// notes, platforms and the buying-power formula of the trader.
class fraAccount : public EditorSection {
    Q_OBJECT
public:
    explicit fraAccount(frmUserMgmt& editor);

    // ---- controls (names are the rights' names)
    QLineEdit* txtName;
    QLineEdit* txtOptLevelApproval;
    QLineEdit* txtPrimaryEmail;
    QComboBox* cmbOffice; // filled by the window's load
    QComboBox* txtFirm;   // filled by the window's load
    QLineEdit* txtQBTOptLevel;
    QCheckBox* chkSubAccount;
    QLineEdit* txtBuyingPower;
    QLabel* lblMassBPUpdate; // "(Mass Update)"
    QComboBox* txtUserType;  // filled by the window's load
    QLineEdit* txtBPMultiple;
    QLineEdit* txtNyseVan;
    QLineEdit* txtEquity;
    QLineEdit* txtBPDelta;
    QLineEdit* txtShortRequestInputLimit;
    QLineEdit* txtRequir;
    QCheckBox* chkPlatformQB;
    QCheckBox* chkPlatformW;
    QCheckBox* chkPlatformM;
    QCheckBox* chkPlatformAll;
    QPlainTextEdit* txtTraderNotes;
    QLineEdit* txtShares;
    QLineEdit* txtMaxContracts;
    QLineEdit* txtManualShares;
    QLineEdit* txtFloatBP;
    QLabel* lblLastLogin;
    QLineEdit* txtMaxFloatBP;
    QLineEdit* txtRule80;
    QLabel* phRaiseBP; // never visible: carries the right "phRaiseBP"

    // The account type as loaded; empty when the column is Null.
    QString msLoadedAccountType;

    void RunLoaders() override;

    // ---- loading
    // False when the trader has no account row.
    bool LoadUserInfo(const QString& traderId);
    void LoadAllowedPlatforms(const QString& traderId);
    // The checked platform boxes: QB|W|M, QB|M, |W, ...
    QString GetAllowedPlatformList() const;
    void LoadAccountFormula(const QString& traderId);
    void LoadFloatingBPMultiple();

    // ---- saving (the ordered save runs SaveAccountSettings when the section is marked)
    void SaveAccountSettings();
    // The formula's checks (subcategory, the firm's maximum for the static
    // buying power); shows its own box when it refuses.
    bool CheckAccountFormula();
    // The writes of one save, inside its transaction; failures are thrown.
    // Each answers the fields someone else changed since the load (not written).
    account::AccountFields SaveAccountFormula(const account::AccountFields& changes);
    account::AccountFields SaveFloatingBPMultiple();
    // The firm's maximum for an amount of type "R" (the account) or "S" (the
    // formula's static buying power); shows its own box when it refuses.
    bool CheckMaxBPThreshold(Currency amount, const QString& bpType);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLayout();
    void EmptyForNewTrader(bool everything);
    void PaintFirmColour();
    void OnPlatformClick(QCheckBox* box);
    void OnPlatformAllClick();
    void ClearSectionMarks(); // the section and the four platform boxes
    bool KeyPress(QWidget* box, QKeyEvent* key);
    bool PasteInto(QWidget* box);
    // Stops the save with the "Invalid value" box on a control.
    void RefuseField(const QString& box, const QString& text);
    // The fields the administrator changed: marked, and shown otherwise than loaded.
    account::AccountFields ChangedFields() const;
    QString ShownText(account::AccountField field) const;
    QList<QObject*> ControlsOf(account::AccountField field) const;
    // After a load: what the section shows is what it loaded.
    void RememberShownValues();
    account::TraderInfoValues TraderInfoFromBoxes() const;
    // After a refusal: the section shows the stored values again, unmarked.
    void ReloadStoredValues();

    // The stored values as loaded, and the texts the section showed for them.
    account::LoadedAccount loaded_;
    std::array<QString, account::kAccountFieldCount> shownAtLoad_{};
    QColor designWindowColour_;
};

} // namespace qb

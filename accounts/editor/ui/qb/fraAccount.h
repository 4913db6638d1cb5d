#pragma once
#include "qb/AccountOperations.h"
#include "qb/AccountRules.h"
#include "qb/BuyingPowerTexts.h"
#include "qb/Currency.h"
#include "qb/EditorSection.h"

#include <QColor>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <optional>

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
    // Reads the trader's account, his last login, formula, floating multiple
    // and platforms, and shows them in that order; `then` once shown.
    void LoadUserInfo(const QString& traderId, std::function<void()> then = {});
    // The checked platform boxes: QB|W|M, QB|M, |W, ...
    QString GetAllowedPlatformList() const;

    // ---- saving (the ordered save runs SaveAccountSettings when the section is marked)
    void SaveAccountSettings(const Sequence::Next& next);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLayout();
    void EmptyForNewTrader(bool everything);
    // Each part's failure is shown in its place; a failed account row or last
    // login ends the load there.
    void ShowUserInfo(const Outcome<account::AccountRead>& read, bool inv);
    // False when the trader has no account row.
    bool ShowTraderInfo(const account::AccountRead& read);
    void ShowAllowedPlatforms(const QVariant& stored);
    // Forgets the formula loaded before; an "inv" trader has none to edit.
    void ClearAccountFormula(bool inv);
    void ShowAccountFormula(const std::optional<account::AccountFormulaRow>& formula);
    void ShowFloatingBPMultiple(const QVariant& stored);
    void PaintFirmColour();
    void OnPlatformClick(QCheckBox* box);
    void OnPlatformAllClick();
    void ClearSectionMarks(); // the section and the four platform boxes
    bool KeyPress(QWidget* box, QKeyEvent* key);
    bool PasteInto(QWidget* box);
    // Shows a check's refusal and puts the focus on its field's box.
    void RefuseField(const account::AccountRefusal& refusal);
    // The save's steps after its reads: the checks in their order, the
    // writes, then the push and the boxes; each ends by calling `next`.
    void CheckAccountSettings(const Sequence::Next& next,
                              const Outcome<account::SaveChecks>& checks,
                              account::AccountFields changes,
                              const account::AccountFields& formulaChanges);
    void WriteAccountSettings(const Sequence::Next& next, const account::AccountFields& changes,
                              const account::AccountFields& formulaChanges,
                              const std::optional<account::BuyingPowerMessage>& push);
    // The web database took the e-mail and the current one none of the
    // changes: said in a box; every edit stays marked for the next Update.
    void ShowLostTradingPart(const account::AccountSaveRun& run);
    void TakeAccountSave(const Sequence::Next& next, const account::AccountSaveRun& run,
                         const std::optional<account::BuyingPowerMessage>& push);
    // The formula's checks (subcategory, the firm's maximum for the static
    // buying power); shows its own box when it refuses.
    bool FormulaAccepted(const Outcome<account::SaveChecks>& checks);
    // The buying power box as an amount; none when it is no number.
    std::optional<Currency> BuyingPowerValue() const;
    // The fields the administrator changed: marked, and shown otherwise than loaded.
    account::AccountFields ChangedFields() const;
    QString ShownText(account::AccountField field) const;
    QList<QObject*> ControlsOf(account::AccountField field) const;
    // After a load: what the section shows is what it loaded.
    void RememberShownValues();
    account::TraderInfoValues TraderInfoFromBoxes() const;
    // After a refusal: the section shows the stored values again, unmarked;
    // then the step goes on.
    void ReloadStoredValues(const Sequence::Next& next);

    // The stored values as loaded, and the texts the section showed for them.
    account::LoadedAccount loaded_;
    std::array<QString, account::kAccountFieldCount> shownAtLoad_{};
    QColor designWindowColour_;
};

} // namespace qb

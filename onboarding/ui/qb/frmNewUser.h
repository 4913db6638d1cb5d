#pragma once
#include "qb/Collections.h"

#include <QStringList>
#include <QWidget>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace qb {

class Session;
class WindowWork;

struct WizardForm;
enum class WizardField;

// "New User WIzard": creates one trader id at a time through
// UA_CreateNewTrader, from named sources of the account fields and of six
// kinds of settings. Exit hides it; it stays loaded with its users.
class frmNewUser : public QWidget {
    Q_OBJECT
public:
    explicit frmNewUser(Session& session, QWidget* parent = nullptr);

    QLineEdit* txtID;
    QLineEdit* txtFullName;
    QLineEdit* txtPwd;
    QComboBox* cboOffice;
    QLineEdit* txtAccNum;
    QComboBox* cboAcc;
    QComboBox* cboSrv;
    QComboBox* cboConfig;
    QComboBox* cboTrd;
    QComboBox* cboLyt;
    QComboBox* cboKmp;
    QComboBox* cboKmpCnf;
    QCheckBox* chkAll;
    QLineEdit* txtAllFromOne;
    QPushButton* cmdSubmit;
    QPushButton* cmdCncl;

    // Every user of UA_GetUsers (key and item the trimmed id, letter case
    // ignored) and the ids created here since.
    std::optional<Collection> users;

    // Fills the source lists; the known users are read off the window's
    // thread, and Submit waits for them.
    void LoadUsers();
    void SetCategorySourcesEnabled();
    void ResetWizard();
    void CreateNewTrader();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Session& session_;
    WindowWork* work_;
    void BuildControls();
    void TakeUsers(const QStringList& known);
    // The entries checked against the administrator's traders (the list is in).
    void CheckAndCreate();
    // What the wizard holds, as typed.
    WizardForm Form() const;
    // The combos of the kinds, in the order of kNewTraderKinds.
    QList<QComboBox*> KindCombos() const;
    // Puts the focus on the field a refusal points at.
    void FocusField(WizardField field);
    void Create(WizardForm form, const QString& id);
    QList<QComboBox*> CategoryCombos() const;
    void ShowFirstUsers();
};

} // namespace qb

#pragma once
// "Manage Administrator Accounts": the console's administrators by type, one
// administrator's details, offices and privileges, and their save and delete.
// Close hides it; its close box unloads it.
#include "qb/AdminOperations.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;

namespace qb {

class Session;
class WindowWork;

class frmAdminUser : public QWidget {
    Q_OBJECT
    // The login of the administrator the window shows with his stored row;
    // empty when none (the password dialog acts only on him).
    Q_PROPERTY(QString LoadedAdminUser READ LoadedAdminUser)
public:
    explicit frmAdminUser(Session& session, QWidget* parent = nullptr); // builds and loads
    ~frmAdminUser() override;

    QString LoadedAdminUser() const { return sLoadedAdmin; }

    // ---- the list and its filters
    QComboBox* cmbLoadType;
    QLineEdit* txtSearchByName;
    QLineEdit* txtSearchByUser;
    QTreeWidget* lstAdmins;
    // ---- the administrator
    QLineEdit* txtUser;
    QLineEdit* txtName;
    QComboBox* cmbUserType;
    QCheckBox* chkFirm;
    QCheckBox* chkBillable;
    QListWidget* lstFrontEnds; // hidden
    QLabel* lblFrontEnds;      // hidden
    // ---- offices and privileges
    QComboBox* cmbFirm;
    QListWidget* lstOffices; // the pool
    QPushButton* cmdSelectAllOffices;
    QPushButton* cmdAddOffice;
    QListWidget* lstOriginalOffices;
    QPushButton* cmdRemoveOffice;
    QCheckBox* chkFundingAccount;
    QLineEdit* txtFundingAccount;
    QPushButton* cmdLoadFundingAccountOffices;
    QCheckBox* chkCopyAccountData;
    QLineEdit* txtSourceAccount;
    QPushButton* cmdLoadAccountData;
    QListWidget* lstPrivilege;
    // ---- buttons
    QPushButton* cmdAudit;
    QPushButton* cmdDelete;
    QPushButton* cmdChangePassword;
    QPushButton* cmdSave;
    QPushButton* cmdExit;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Session& session_;
    void BuildControls();
    void LayOut();
    void Connect();
    void Form_Load();
    void TakeLoad(const AdminWindowLoad& load);

    // ---- list, search, details
    void cmbLoadType_Click();
    void ShowAdminsOfType(const QString& nameFilter);
    void txtSearchByName_KeyUp(int key);
    void txtSearchByUser_KeyUp(int key);
    void lstAdmins_Click();
    void txtUser_Enter();
    // Shows the administrator of `login`; `fromList`: opened from the list,
    // whose pool is rebuilt for the firm read when the click began.
    void LoadAdminDetails(const QString& login, bool fromList, const QString& firm);
    // `anyFailed`: a part of the read failed (a new administrator then keeps
    // the one shown before).
    void ShowAdmin(const QString& login, bool fromList, const AdminShown& shown, bool anyFailed);
    std::optional<int16_t> ChosenType() const;
    // The controls whose action would race a read or a write of the
    // administrator shown, or whose content it replaces.
    QList<QWidget*> AdminControls() const;

    // ---- save and delete
    void cmdSave_Click();
    void TakeSave(const AdminSave& save, const Outcome<AdminSaved>& saved);
    void TakeSaved(const AdminSave& save, const AdminSaved& saved);
    void RememberNewAdmin(const admins::AdminRecord& admin);
    void cmdDelete_Click();
    void TakeDelete(const QString& login);
    void cmdChangePassword_Click();
    void cmdAudit_Click();

    // ---- offices and privileges
    void cmbFirm_Click();
    // The firm whose offices the pool may show (nullopt inside: every firm);
    // not set: the pool stays empty.
    std::optional<std::optional<QString>> PoolFirm(const QString& firm) const;
    void LoadOfficesByFirm(const QString& firm);
    void FillPool(const QList<OfficeRecord>& offices);
    void MoveOffices(QListWidget* source, QListWidget* target);
    void cmdAddOffice_Click();
    void cmdRemoveOffice_Click();
    void LoadAssignedOffices(const QList<OfficeRecord>& offices);
    void LoadAvailableOffices(const QList<OfficeRecord>& offices);
    void LoadAdminOffices(const QList<OfficeRecord>& offices);
    void ShowAdminPrivileges(const QStringList& privileges);
    void chkFundingAccount_Click();
    void cmdLoadFundingAccountOffices_Click();
    void chkCopyAccountData_Click();
    void cmdLoadAccountData_Click();
    void TakeSourceAdmin(const SourceAdmin& source);
    QStringList AssignedCodes() const;
    QStringList SelectedPrivileges() const;
    bool AssignedHasCode(const QString& code) const;
    // Selects every pool entry for which `match` (name, code) is true.
    void SelectPoolEntries(const std::function<bool(const QString&, const QString&)>& match);
    void EnableRemoveOffice();

    WindowWork* work_;
    QList<AdminUser> colAdmins;
    int16_t iListUserType = 0;
    int16_t iLoadedUserType = 0;
    int32_t iAdminPrivilege = 0;
    bool blOfficesChanged = false;
    QString sLoadedAdmin;
};

} // namespace qb

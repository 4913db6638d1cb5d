#pragma once
// Adds, changes and deletes web users (one, or several together) and groups
// on behalf of the web permission manager, whose model it works on.
#include "qb/Outcome.h"
#include "qb/Session.h"
#include "qb/WebOperations.h"
#include "qb/WebPermissionModel.h"

#include <QCheckBox>
#include <QPair>
#include <QStringList>
#include <QWidget>
#include <functional>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace qb {

class WindowWork;

// A check box with a third, grayed state that only the program sets: a click
// on it gives checked or unchecked.
class TriStateBox : public QCheckBox {
    Q_OBJECT
public:
    TriStateBox(const QString& caption, QWidget* parent);

protected:
    void nextCheckState() override;
};

class frmWebPermissionEdit : public QWidget {
    Q_OBJECT
public:
    frmWebPermissionEdit(Session& session, WebPermissionModel& model, QWidget* parent = nullptr);

    // Set by the manager before it shows the window.
    bool bEdit = false;
    QString user;
    QString group;
    QStringList userList;

    void Clearusers();
    // The combo's entry equal to its trimmed, upper-cased text (case ignored),
    // made its selection without a Click; -1 when none.
    long FindID();
    // Loads the window when it is not loaded, chooses the tab (-1: as it
    // was), shows it and brings it forward.
    void ShowEditor(int tab = -1);
    void Unload();

    bool bMultiUser = false;
    bool bMixedProfitCenter = false;
    bool bRestoringSelection = false;
    QStringList userSelection;
    QStringList colCommonGroups;

    QTabWidget* SSTab1;
    QLabel* lblNote;
    // User Info
    QLabel* lblLoginName;
    QComboBox* cmbUserIDs;
    QListWidget* lstUserIDs;
    QLabel* lblProfitCenter;
    QLineEdit* txtProfitCenter;
    QGroupBox* Frame1;
    QGroupBox* Frame2;
    QGroupBox* Frame3;
    QGroupBox* Frame4;
    QGroupBox* Frame5;
    TriStateBox* chkAccounting;
    QRadioButton* optFinanceExecutive;
    QRadioButton* optFinanceFinance;
    QRadioButton* optFinanceCustomer;
    QRadioButton* optFinanceNone;
    TriStateBox* chkTradingTrader;
    TriStateBox* chkTradingAutomated;
    TriStateBox* chkTradingVPN;
    TriStateBox* chkTradingProprietary;
    TriStateBox* chkTradingClearing;
    TriStateBox* chkManagerManager;
    TriStateBox* chkManagerBOM;
    TriStateBox* chkManagerEditor;
    TriStateBox* chkManagerTech;
    TriStateBox* chkAdministrativeDeveloper;
    TriStateBox* chkAdministrativePrincipal;
    TriStateBox* chkSiteBanned;
    QListWidget* lstAvailableGroups;
    QListWidget* lstCurrentGroups;
    QPushButton* cmdAddToGroups;
    QPushButton* cmdDeleteFromGroups;
    QPushButton* cmdAddNewUser;
    QPushButton* cmdUpdateUser;
    QPushButton* cmdDeleteUser;
    QPushButton* cmdCancelUser;
    // Group Info
    QListWidget* lstGroups;
    QGroupBox* Frame6;
    QLineEdit* txtGroupName;
    QLineEdit* txtGroupDes;
    QComboBox* cmbGroupParent;
    QListWidget* lstGroupUsers;
    QPushButton* cmdAddNewGroup;
    QPushButton* cmdUpdateGroup;
    QPushButton* cmdDeleteGroup;
    QPushButton* cmdCancelGroup;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct PermissionBox {
        TriStateBox* box;
        int16_t WebUser::*field;
        int16_t bit; // 0: the box is the whole value
    };

    QWidget* buildUserTab();
    QWidget* buildGroupTab();
    void LoadForm();
    // The buttons the mode of the last load enables.
    void ApplyMode();
    // Runs a write off the GUI thread, its controls held; `written` follows
    // its success, the failure boxes its failure.
    void StartWrite(std::function<Outcome<Nothing>()> write, std::function<void()> written);
    void ResetForm(bool full);
    void LoadGroupLists();
    void LoadUserIds();
    void AddTraderAndAdministratorIds();
    void ShowUserPermissions(const WebUser& u);
    void ShowUserGroups(const QString& id);
    void ShowMixedPermissions(const QList<WebUserPtr>& users);
    void ShowGroupsOfUsers(const QStringList& ids);
    void SaveUserSelection();
    bool ReadPermissions(WebUser& record, const QString& id);
    void clearOptions();
    void cmbUserIDsClick();
    void lstUserIDsClick();
    void lstGroupsClick();
    void ShowGroup(const WebGroup& g);
    int selectedUserIndex() const;
    QStringList selectedIds() const;
    void refuse(const QString& text, const QString& title = QStringLiteral("Missing Field"));
    // Shows a group rule's refusal and puts the focus on its field: true when refused.
    bool RefusedGroup(const Outcome<GroupChecked>& checked);

    void AddNewUser();
    void DeleteUser();
    void UpdateUser();
    void TakeUpdate(const QList<WebUser>& records,
                    const QList<QPair<QString, QStringList>>& groupLists);
    void AddNewGroup();
    void UpdateGroup();
    void DeleteGroup();

    Session& session_;
    WebPermissionModel& web_;
    WindowWork* work_;
    bool loaded_ = false;
    bool editMode_ = false; // bEdit when the window was loaded
    int loads_ = 0;         // loads of the id lists; a later one drops one still waiting
    QList<PermissionBox> boxes_;
    QButtonGroup* financeOptions_;
};

} // namespace qb

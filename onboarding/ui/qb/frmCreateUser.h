#pragma once
#include "ado/Ado.h"
#include "qb/Collections.h"
#include "qb/CreationCalls.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QStringListModel;
class QTreeWidget;
class QTreeWidgetItem;

namespace qb {

class Session;

class TraderSourceCombo;
class diaTraderID;

// Creation of new trader ids from source accounts: the ids with their own
// data, the password and office they all get, the source traders of each kind
// of setting, and the run behind "Create IDs" with its activity log.
class frmCreateUser : public QDialog {
    Q_OBJECT
public:
    explicit frmCreateUser(Session& session, QWidget* parent = nullptr);
    ~frmCreateUser() override;

    // Opens `cn` on the web database, as the core opens it; a failure is shown.
    void OpenConnection(ado::Connection& cn);

    // Columns of lvNewUsers.
    enum Column {
        colTraderID,
        colTraderName,
        colPrimaryEmail,
        colAccount,
        colFuturesAccount,
        colClassification,
        colFirm,
        colNyseVan,
        kColumnCount
    };

    QLabel* lblIDCount;
    QTreeWidget* lvNewUsers;
    QPushButton* cmdAddUserID;
    QPushButton* cmdEdit;
    QPushButton* cmdDeleteUserID;
    QLineEdit* txtPassword;
    QComboBox* cboOffice;
    TraderSourceCombo* cboAccountTraders;
    QPushButton* cmdSetAll;
    QCheckBox* chkCommRate;
    QCheckBox* chkAdminRebates;
    QCheckBox* chkAdminServers;
    TraderSourceCombo* cboCommRateTrader;
    TraderSourceCombo* cboAdminRebateTrader;
    TraderSourceCombo* cboAdminServerTrader;
    QListWidget* lstQBKeysCategories;
    QLineEdit* txtTraders;
    QListView* lstTraders;
    QPlainTextEdit* txtActivityLog;
    QPushButton* cmdCreateID;
    QPushButton* Command2;

    Dictionary<QString> dictCategoryID; // description -> category id
    Dictionary<int> dictCategorySource; // checked description -> lstTraders index, -1 none
    bool bSearchTyping = false;
    ado::Connection cnDBWeb;

    // The load failed (already shown): the window is not shown.
    bool loadFailed() const { return loadFailed_; }
    bool running() const { return running_; }

    int exec() override;
    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    Session& session_;
    void BuildControls();
    void Form_Load();
    void cmdAddUserID_Click();
    void cmdEdit_Click();
    void cmdDeleteUserID_Click();
    void CopyStepCheck_Click(QCheckBox* check, TraderSourceCombo* combo);
    void SourceCombo_LostFocus(TraderSourceCombo* combo);
    void OfferSourceOffice();
    bool SelectAllowedTrader(TraderSourceCombo* combo);
    void lstQBKeysCategories_ItemCheck(QListWidgetItem* item);
    void lstQBKeysCategories_ItemClick(QListWidgetItem* item);
    void lstTraders_Click();
    void SelectTrader(int index);
    int SelectedTraderIndex() const;
    QListWidgetItem* SelectedCategory() const;
    void txtTraders_KeyUp();
    void cmdSetAll_Click();
    void Command2_Click();
    void UpdateIDCount();
    void FillRow(QTreeWidgetItem* row, const diaTraderID& dialog);

    // The creation run (its own file).
    struct RunChoices;
    struct NewId;
    void cmdCreateID_Click();
    bool CheckChoices(RunChoices& choices);
    // One id: its steps on the trading database and its audit record commit
    // together, or none of them stays. `kept` tells what of a failed id
    // stays done on the web and historic databases.
    bool CreateOneId(const NewId& id, const RunChoices& choices, KeptSteps& kept);
    // The id's steps in order, logged; false at the first that fails.
    bool RunIdSteps(const NewId& id, const RunChoices& choices, QString& audit, KeptSteps& kept);
    void SetRunning(bool running);

    QStringListModel* traders_;
    bool loadFailed_ = false;
    bool officeChosen_ = false; // by the administrator, not offered
    bool running_ = false;
    bool shown_ = false;
    bool windowMovesFocus_ = false; // a source box left meanwhile is not checked
    bool checkingByWindow_ = false; // the window itself sets check marks or selections
};

} // namespace qb

#pragma once
#include "qb/Collections.h"
#include "qb/CreationOperations.h"

#include <QDialog>
#include <functional>
#include <optional>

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
class WindowWork;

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
    void ListCategories(const QList<QBCategory>& categories);
    void cmdAddUserID_Click();
    void AddRow(const NewTraderId& data);
    void cmdEdit_Click();
    void cmdDeleteUserID_Click();
    void CopyStepCheck_Click(QCheckBox* check, TraderSourceCombo* combo);
    void SourceCombo_LostFocus(TraderSourceCombo* combo);
    void OfferSourceOffice();
    // Selects the typed id's entry once the trader list is in place;
    // `then` runs after that.
    void SelectAllowedTrader(TraderSourceCombo* combo, std::function<void()> then = {});
    void lstQBKeysCategories_ItemCheck(QListWidgetItem* item);
    void lstQBKeysCategories_ItemClick(QListWidgetItem* item);
    void lstTraders_Click();
    void SelectTrader(int index);
    int SelectedTraderIndex() const;
    QListWidgetItem* SelectedCategory() const;
    void txtTraders_KeyUp();
    void cmdSetAll_Click();
    void SetAllSources();
    void Command2_Click();
    void UpdateIDCount();
    // The row's columns from "Trader Name" on; the id stays.
    void FillRow(QTreeWidgetItem* row, const NewTraderId& data);
    static NewTraderId RowOf(const diaTraderID& dialog);

    // The creation run (its own file).
    void cmdCreateID_Click();
    // What the window holds for a run, before its checks.
    CreationForm Form() const;
    // Puts the focus on the field a refusal points at.
    void FocusField(CreationField field);
    void StartRun(CreationForm form);
    void TakeCompletedRun();
    void TakeFailedRun(const Outcome<CreationRunEnd>& run);
    void SetRunning(bool running);

    WindowWork* work_;
    QStringListModel* traders_;
    bool loadFailed_ = false;
    bool officeChosen_ = false; // by the administrator, not offered
    bool webConnected_ = false;
    bool running_ = false;
    bool shown_ = false;
    bool windowMovesFocus_ = false; // a source box left meanwhile is not checked
    bool checkingByWindow_ = false; // the window itself sets check marks or selections
};

} // namespace qb

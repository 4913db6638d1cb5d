#pragma once
// The "Reports" window: the criteria of every trade, order and back-office
// report, and the menu items and buttons that open the reports. There is one
// for the run; the windows it opens read its criteria through
// ReadReportCriteria(session) (qb/CriteriaReader.h), the trade list's mode through
// CurrentReportMode(session) and the commission queries through
// CommissionQueries(session) (qb/ReportCriteria.h), which the Session keeps.
// Its load reads the administrator's rights (which
// decide the calendars' first days) and the firm list off the GUI thread:
// until it has ended, Loading is true and a reader waits for loadEnded()
// (WhenReportCriteria).
#include "qb/Outcome.h"
#include "qb/ReportCriteria.h"
#include "qb/TradingOperations.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

class QAction;
class QCalendarWidget;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;

namespace qb {

class Session;
class SimpleCombo;
class UAPerms;
class WindowWork;
struct ReportLauncher;
enum class CriteriaField;

class frmTrade : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qb::ReportCriteria Criteria READ Criteria)
    Q_PROPERTY(bool Loading READ Loading)
public:
    // Builds the window and runs its load; it stays hidden until shown.
    explicit frmTrade(Session& session, QWidget* parent = nullptr);
    ~frmTrade() override;

    // The criteria controls as they stand.
    ReportCriteria Criteria() const;
    bool Loading() const { return loading_; }

    // The built-in firm codes: the setting ReportFirmCodes of the console's
    // section, codes separated by "|"; none by default.
    static QStringList BuiltInFirmCodes();

    std::unique_ptr<UAPerms> mPerms; // null once unloaded

    // ---- controls (objectName = the name)
    QMenuBar* menuBar;
    QMenu* mnuTrader;
    QMenu* mnuViolations;
    QMenu* mnuFutures;
    QAction* mnuTrades;
    QAction* mnuAwayTrades;
    QAction* mnuOrders;
    QAction* mnuPending;
    QAction* mnuPL;
    QAction* mnuGrossPL;
    QAction* mnuCommissions;
    QAction* mnuLiquidity;
    QAction* mnuAggLiquidity;
    QAction* mnuOvernightStock;
    QAction* mnuOvernightTrader;
    QAction* mnuClearing;
    QAction* mnuOneShare;
    QAction* mnuHalted;
    QAction* mnuMargin;
    QAction* mnuErrViolateOpen;
    QAction* mnuOvernight;
    QAction* mnuFutCharges;

    QLabel* lblStartDate;
    QLabel* lblEndDate;
    QCalendarWidget* startDate;
    QCalendarWidget* endDate;
    QComboBox* cmbStartTime;
    QComboBox* cmbEndTime;
    QLineEdit* txtTrader;
    QLineEdit* txtSymbol;
    QLineEdit* txtQuantity;
    QLineEdit* txtPrice;
    QLineEdit* txtMMID;
    QLabel* lblOnBehalfOf;
    QLineEdit* txtRUXA;
    QLineEdit* txtRepCode;
    QLineEdit* txtParentAccount;
    QLineEdit* txtTKID;
    QLineEdit* txtAccountType;
    QComboBox* cmbSolicited;
    QComboBox* cmbFirm;
    QComboBox* cmbOffice;
    QComboBox* cmbBuySell;
    QLineEdit* txtLiquidityIndicator;
    QLineEdit* txtUnderlyer;
    QLineEdit* txtOrderType;
    QLineEdit* txtTIF;
    SimpleCombo* cboMarkets;

    QGroupBox* Frame1; // "Action"
    QRadioButton* optBuy;
    QRadioButton* optSell;
    QRadioButton* optShortSell;
    QRadioButton* optActionAll;
    QRadioButton* optActionAllSales;
    QRadioButton* optBuyToOpen;
    QRadioButton* optBuyToClose;
    QRadioButton* optSellToOpen;
    QRadioButton* optSellToClose;

    QGroupBox* Frame2; // "Market", outside the client area
    QRadioButton* optMarketAll;
    QRadioButton* optSOES;
    QRadioButton* optSNET;
    QRadioButton* optISLD;
    QRadioButton* optNONE;
    QRadioButton* optNYSE;
    QRadioButton* optINCA;

    QGroupBox* Frame3; // "DATABASE TYPE", outside the client area; nothing reads it

    QPushButton* cmdReset;
    QPushButton* cmdExit;
    // The report buttons, below the client area.
    QPushButton* cmdTrade;
    QPushButton* cmdTicket;
    QPushButton* cmdPendingOrders;
    QPushButton* cmdLiquidity;
    QPushButton* cmdPNL;
    QPushButton* cmdGross;
    QPushButton* cmdCommission;
    QPushButton* cmdShortPulls;
    QPushButton* cmdOvernight;
    QPushButton* cmdHalted;

signals:
    void loadEnded();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void BuildControls();
    QWidget* BuildClientArea();
    void BuildMenus();
    void BuildHiddenControls();
    void FitToContents();
    void Form_Load();
    void TakeLoad(const Outcome<ReportsWindowLoad>& outcome);
    void Form_Activate();
    // The rights of one activation, with the controls that follow them.
    void ApplyActivation(const Outcome<ObjectRights>& read);
    void ApplyPermissions();
    void Reset();
    // All actions, all markets and the default times.
    void SetDefaultChoices();
    void ShowDates(bool start, bool end);
    // The criteria that loading leaves as they are, kept for the administrator's
    // next opening (the trader, symbol, dates and the like start anew).
    QList<QWidget*> KeptCriteria() const;
    void PutBackCriteria();
    void KeepCriteria();
    void Launch(const ReportLauncher& launcher);
    void LaunchNow(const ReportLauncher& launcher);
    void Refuse(const FieldRefusal<CriteriaField>& refusal);
    // The box of a criterion the window puts the focus on; null for none.
    QWidget* CriteriaBox(CriteriaField field) const;
    void OpenReport(const ReportLauncher& launcher);

    // Every control whose use a right decides: widgets, menus and menu items.
    QList<QObject*> controls_;
    bool resetPressed_ = false;
    bool loading_ = false;
    bool criteriaPutBack_ = false;
    // The load's rights serve the first activation after it; later ones read again.
    std::optional<Outcome<ObjectRights>> loadRights_;
    bool activationWaits_ = false; // activated while loading
    Session& session_;
    WindowWork* work_;
};

} // namespace qb

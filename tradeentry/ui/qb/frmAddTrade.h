#pragma once
#include "qb/Currency.h"

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;

namespace qb {

class Session;
class SimpleCombo;
class UAPerms;
class WindowWork;

// Manual trade entry: one execution entered by hand for one of the
// administrator's traders, recorded, audited, sent to the trader's executor
// when asked and announced to the servers. A new window at every opening.
class frmAddTrade : public QWidget {
    Q_OBJECT
    // The executor's port (11150); tests aim it elsewhere.
    Q_PROPERTY(int ExecutorPort MEMBER ExecutorPort)
public:
    explicit frmAddTrade(Session& session, QWidget* parent = nullptr);
    ~frmAddTrade() override;

    // Asks the confirmation box when "Add To Front End" is ticked; true when
    // the trade may be recorded.
    bool ConfirmAddTrade(int32_t quantity, Currency price, const QString& mmid,
                         const QString& trader, const QString& symbol, const QString& action,
                         const QString& market, const QString& liquidity);

    int ExecutorPort;
    // The execution report of the last trade recorded here.
    QString sExecutorMessage;

    // ---- controls
    QLabel* Label1; // "MMID:"
    QLabel* Label2; // "Trader ID:"
    QLabel* Label3; // "Symbol:"
    QLabel* Label4; // "Quantity:"
    QLabel* Label5; // "Price:"
    QLabel* Label6; // "Reason: "
    QLabel* Label7; // "Market"
    QLineEdit* txtTrader;
    QLineEdit* txtSymbol;
    QLineEdit* txtQuantity;
    QLineEdit* txtPrice;
    QLineEdit* txtMMID;
    SimpleCombo* cboMarkets;
    QGroupBox* Frame1; // "Action"
    QRadioButton* optBuy;
    QRadioButton* optSell;
    QRadioButton* optShortSell;
    QRadioButton* optBuyToOpen;
    QRadioButton* optBuyToClose;
    QRadioButton* optSellToOpen;
    QRadioButton* optSellToClose;
    QGroupBox* Frame3; // "Liquidity"
    QRadioButton* optAdd;
    QRadioButton* optRemove;
    QLineEdit* txtReason;
    QGroupBox* Frame2; // "Options"
    QCheckBox* chkFront;
    QCheckBox* chkCustom;
    QDateEdit* dtDate;
    QTimeEdit* dtTime;
    QRadioButton* optCurrentDB; // hidden
    QRadioButton* optBackupDB;  // hidden
    QPushButton* cmdAdd;
    QPushButton* cmdReset;
    QPushButton* cmdExit;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void BuildControls();
    void Form_Load();
    void Reset();
    void ApplyRights();
    void ApplyDateRights();
    void EnableActionOptions();
    void txtSymbol_LostFocus();
    bool txtPrice_KeyRefused(const QString& typed) const;
    void cmdAdd_Click();
    void RecordTrade();
    void SendAddTradeNotice(const QString& notice, std::function<void()> then);
    QRadioButton* ChosenAction() const;

    std::unique_ptr<UAPerms> mPerms;
    QList<QWidget*> controls_; // every control whose rights decide its state
    QList<QRadioButton*> actions_;
    Session& session_;
    WindowWork* work_;
};

} // namespace qb

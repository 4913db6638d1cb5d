#pragma once
#include "qb/Currency.h"

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qb {

class Session;
class WindowWork;

// Away trade entry: a trade on the market "AWAY" through one of the trader's
// executing brokers, recorded, audited and always sent to the trader's
// executor. A new window at every opening; no rights of its own.
class frmAwayTrade : public QWidget {
    Q_OBJECT
    // The executor's port (11150); tests aim it elsewhere.
    Q_PROPERTY(int ExecutorPort MEMBER ExecutorPort)
public:
    explicit frmAwayTrade(Session& session, QWidget* parent = nullptr);

    // The confirmation box; true for Yes. Reads trader, symbol, action,
    // shares, price, market, MMID (the broker) and commission.
    bool ConfirmAddTrade(int32_t executorid, int32_t orderid, int32_t shares, Currency price,
                         const QString& mmid, const QString& trader, const QString& symbol,
                         const QString& action, const QString& market, const QString& liquidity,
                         bool frontEnd, int32_t acctype, Currency commission, int32_t tradeid);

    int ExecutorPort;
    // The execution report of the last trade recorded here.
    QString sExecutorMessage;

    // ---- controls
    QLineEdit* txtAwayTrader;
    QLineEdit* txtAwaySymbol;
    QLineEdit* txtAwayQuantity;
    QLineEdit* txtAwayPrice;
    QLineEdit* txtAwayMMID; // the market, "AWAY"
    QGroupBox* fraAction;
    QRadioButton* optBuy;
    QRadioButton* optBuyToCover;
    QRadioButton* optSell;
    QRadioButton* optShortSell;
    QComboBox* cmbAwayExecBroker;
    QGroupBox* fraCommission;
    QLineEdit* txtAwayPerShareCommission;
    QLabel* LabelAwayQuantity;
    QLineEdit* txtAwayFlatCommission;
    QPushButton* cmdAwayAdd;
    QPushButton* cmdAwayReset;
    QPushButton* cmdAwayExit;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void BuildControls();
    void LoadTraderBrokers();
    void BrokersIn();
    // Runs `then` once the trader's brokers are in (at once when no look-up runs).
    void AfterBrokers(std::function<void()> then);
    void cmbAwayExecBroker_GotFocus();
    void txtAwayQuantity_LostFocus();
    void txtAwayPerShareCommission_LostFocus();
    void txtAwayFlatCommission_LostFocus();
    // The total of the per-share box and the quantity, computed exactly.
    void ShowTotalCommission(const QString& quantity);
    void cmdAwayAdd_Click();
    void RecordTrade();
    void Reset();
    Session& session_;
    WindowWork* work_;
    int brokersAsked_ = 0;
    bool brokersLoading_ = false;
    // The trader whose brokers the list holds or is reading; none after Reset.
    std::optional<QString> brokersOf_;
    std::vector<std::function<void()>> afterBrokers_;
    // The last total computed, as shown and as the amount it stands for.
    std::optional<std::pair<QString, Currency>> computedTotal_;
};

} // namespace qb

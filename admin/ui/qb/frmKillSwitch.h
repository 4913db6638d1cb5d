#pragma once
// "Kill Switch": zeroes the buying power of every trader of one of the
// administrator's firms and stops their trading, then tells the servers,
// trader by trader, that each now has a buying power of 0.
#include "qb/ConfigServerLink.h"
#include "qb/Outcome.h"

#include <QList>
#include <QStringList>
#include <QWidget>
#include <optional>

class QLabel;
class QListWidget;
class QPushButton;

namespace qb {

class Session;
class WindowWork;
struct KillSwitchResult;
struct BuyingPowerTexts;

class frmKillSwitch : public QWidget {
    Q_OBJECT
public:
    explicit frmKillSwitch(Session& session,
                           QWidget* parent = nullptr); // builds and loads the firms

    QLabel* txtInfo;
    QListWidget* lstMPID;
    QPushButton* btnKill;
    QPushButton* cmdCancel;
    QLabel* lblProgress; // the traders told so far, while a kill runs

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Session& session_;
    WindowWork* work_;
    void Form_Load();
    void btnKill_Click();
    void TakeKill(const QString& mpid, const KillSwitchResult& killed, const Failures& failed);
    // Tells the next trader, then starts his audit record; the last one ends
    // the run with its box.
    void TellNextTrader();
    void EndKill();
    // Tells the servers one trader's buying power, then records it with
    // the configuration servers the text did not reach (added to notTold_).
    void SendBuyingPower(const QString& trader, const QString& plain,
                         const BuyingPowerTexts& texts);
    // One trader is done: his audit record (none when `details` is empty),
    // then the next trader.
    void RecordTold(const QString& details);

    // The run in progress: its firm, the traders still to tell, those told
    // and those who could not be told ("trader: reason").
    QString killedFirm_;
    QList<std::optional<QString>> toTell_;
    int told_ = 0;
    int traders_ = 0;
    QStringList notTold_;
    bool killing_ = false;
};

} // namespace qb

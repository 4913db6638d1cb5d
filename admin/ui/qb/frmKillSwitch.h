#pragma once
// "Kill Switch": zeroes the buying power of every trader of one of the
// administrator's firms and stops their trading, then tells the servers,
// trader by trader, that each now has a buying power of 0.
#include "qb/ConfigServerLink.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;

namespace qb {

class Session;
class frmKillSwitch : public QWidget {
    Q_OBJECT
public:
    explicit frmKillSwitch(Session& session,
                           QWidget* parent = nullptr); // builds and loads the firms

    QLabel* txtInfo;
    QListWidget* lstMPID;
    QPushButton* btnKill;
    QPushButton* cmdCancel;

private:
    Session& session_;
    void Form_Load();
    void btnKill_Click();
    // Tells the servers one trader's buying power, then audits it: the
    // record names the configuration servers the text did not reach.
    // Answers which those were; errors reach the caller.
    ConfigDelivery SendBuyingPower(const QString& trader, const QString& amount);
};

} // namespace qb

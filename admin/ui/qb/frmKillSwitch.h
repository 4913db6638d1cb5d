#pragma once
// "Kill Switch": zeroes the buying power of every trader of one of the
// administrator's firms and stops their trading, then tells the servers,
// trader by trader, that each now has a buying power of 0.
#include "qb/Outcome.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;

namespace qb {

class Session;
class WindowWork;
struct KillSwitchRun;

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
    void ShowProgress(const KillSwitchRun& run);
    // The closing box of a run; the box of a kill refused or failed.
    void EndKill(const Outcome<KillSwitchRun>& killed);

    bool killing_ = false;
};

} // namespace qb

#pragma once
#include "qb/Outcome.h"
#include "qb/Sequence.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class QTimer;

class QLabel;
class QPushButton;
class QFrame;

namespace qb {

class Session;
class UAPerms;
class WindowWork;
struct MainWindowLoad;

// The console's hub, opened once the administrator is admitted. There is one
// for the run, the registry's single instance "frmMain"; windows open it by its name.
class frmMain : public QWidget {
    Q_OBJECT
public:
    explicit frmMain(Session& session,
                     QWidget* parent = nullptr); // the controls only; Form_Load loads
    ~frmMain() override;

    // Starts the window's load (its reads run off the GUI thread; a button
    // clicked before the rights are in acts once they are, if they allow it). A failed load shows
    // the error box and ends the program. False when it failed; a second call does nothing.
    bool Form_Load();

    // True from the start of loading until the unload; the login window reads it.
    bool bFormLoaded = false;

    std::unique_ptr<UAPerms> mPerms;

    // ---- controls
    QLabel* LabelTitle;
    QList<QLabel*> Label1; // "User Maintenance", "System Maintenance"
    QList<QFrame*> Line1;  // the lines around them
    QPushButton* cmdUser;
    QPushButton* cmdTrade;
    QPushButton* cmdPosition;
    QPushButton* cmdAdd;
    QPushButton* cmdLogoff;
    QPushButton* cmdWho;
    QPushButton* cmdOffice;
    QPushButton* cmdAddAwayTrade;
    QPushButton* cmdContacts;
    QPushButton* cmdAdmin;
    QPushButton* cmdAccountMgmt;
    QPushButton* cmdMessage;
    QPushButton* cmdStockList;
    QPushButton* cmdStockSplit;
    QPushButton* cmdCorporateActions;
    QPushButton* cmdFutures;
    QPushButton* cmdExecMaint;
    QPushButton* cmdServer;
    QPushButton* cmdCommonData;
    QPushButton* cmdWebPermissionManager;
    QPushButton* cmdServers;
    QPushButton* cmdShortSaleList;
    QPushButton* cmdOrderRouting;
    QPushButton* cmdGrixMgmt;
    QPushButton* cmdIPO;
    QPushButton* cmdFirmColor;
    QPushButton* cmdExit;

    // The single instances unloaded by the main window's unload, in order.
    static const QStringList kUnloadAtEnd;

    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void AfterATurn(std::function<void()> then);
    Outcome<> TakeLoad(const Outcome<MainWindowLoad>& load);
    void BuildEditor(const Sequence::Next& built, std::shared_ptr<const bool> stopped);
    void EndEditorBuild(QTimer* steps, const Sequence::Next& built, const Outcome<>& outcome);
    Outcome<> TakeRightsAndLinks(const Outcome<MainWindowLoad>& load);
    void FailLoad(const DbFailure& failure);
    void ApplyControlPermissions();
    void TakeClicksMadeBeforeRights();
    void cmdExit_Click();
    void EndNow(); // every window unloaded, then this one closed
    void Form_Unload();
    // With described work still running (a save), asks whether to wait for it
    // or stop it: true when the program may end now.
    bool ReadyToEnd();

    bool loadFailed_ = false;
    bool unloading_ = false;
    bool endConfirmed_ = false;
    bool waitingToEnd_ = false;
    bool rightsIn_ = false;
    QList<QPointer<QPushButton>> clicksBeforeRights_; // replayed once the rights are applied
    QPointer<QWidget> editor_;                        // the hidden editor, while it is built

private:
    Session& session_;
    WindowWork* work_;
};

// Makes the main window known by its name "frmMain": loading it makes the
// one main window and starts its load (a failed load ends the program).
void RegisterMainWindow(Session& session);

} // namespace qb

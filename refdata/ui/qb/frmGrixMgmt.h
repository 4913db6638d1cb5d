#pragma once
#include <QSet>
#include <QStringList>
#include <QWidget>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

namespace qb {

class Session;
class IdChecksModel;
class WindowWork;
template <class T> class Outcome;
struct GatewayAssignments;
struct GatewayLists;

// GRIX gateways: for the gateway chosen, the servers and traders it serves
// are checked; the administrator's changes are saved as two change sets. New
// gateways are made from a name and a password typed twice.
class frmGrixMgmt : public QWidget {
    Q_OBJECT
public:
    explicit frmGrixMgmt(Session& session, QWidget* parent = nullptr);

    int iCurrentGateway = -1; // from 1; -1 while none is chosen
    bool bAssignmentsChanged = false;
    QSet<QString> dictAssignedServers; // as saved in the database
    QSet<QString> dictAssignedTraders;

    QLabel* Label1;
    QTreeWidget* lstGateways;
    QLabel* Label4;
    QLineEdit* txtTraders;
    QTreeView* lstTraders; // over traderChecks
    IdChecksModel* traderChecks;
    QLabel* Label5;
    QTreeWidget* lstServers;
    QGroupBox* Frame1;
    QLabel* Name;
    QLineEdit* txtName;
    QLabel* Label2;
    QLineEdit* txtPasswd;
    QLabel* Label3;
    QLineEdit* txtConfirmPasswd;
    QPushButton* btnAddGateway;
    QPushButton* btnSaveChanges;
    QPushButton* btnClose;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Session& session_;
    WindowWork* work_;
    void Form_Load();
    void lstGateways_ItemClick(QTreeWidgetItem* gateway);
    void ChooseGateway(int position);
    void LoadGatewayAssignments();
    // Sends the current gateway's change sets; `then` learns whether every
    // one sent was taken (failures shown).
    void SaveGatewayChanges(const std::function<void(bool saved)>& then);
    void btnSaveChanges_Click();
    void btnAddGateway_Click();
    void txtTraders_KeyUp(int key);
    QString currentGatewayId() const;
    void ListGateways(const QStringList& ids);
    void LoadServers(const Outcome<GatewayLists>& lists);
    void MarkTraders(const QStringList& traders);
    void MarkServers(const QStringList& servers);
    // What the assignments' load and save hold.
    QList<QWidget*> assignmentControls() const;

    bool marking_ = false; // the window sets check marks itself
    bool loaded_ = false;
};

} // namespace qb

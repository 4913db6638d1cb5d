#pragma once
#include "qb/Collections.h"
#include "qb/ConnectivityOperations.h"
#include "qb/EditorSection.h"

#include <QStringList>

class QLabel;
class QMouseEvent;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qb {

struct ServerRow;

// Servers (frame id 4): the addresses of the servers the trader's front end
// uses (per-trader keys SRV_Ip_K, SRV_Port_K and SRV_SSL_K of a server type
// key K), edited in diaServers or copied from another trader's list, and
// written by the editor's save.
class fraServers : public EditorSection {
    Q_OBJECT
public:
    explicit fraServers(frmUserMgmt& editor);

    QLabel* Label28; // "Quellborne Servers"
    QTreeWidget* lvServerSettings;
    QPushButton* cmdAddServer;
    QLabel* lblSaveChanges;
    QLabel* Label71; // "Trader Id"
    QLineEdit* txtTargetQBId;
    QPushButton* cmdCopyServer;
    QTreeWidget* lvFriendServers;
    QLabel* Executor; // hidden: its name is the right that guards executor rows

    // Server key to row of lvServerSettings for the loaded trader.
    Dictionary<QTreeWidgetItem*> dictServerRows;
    // The row picked for editing by the last left click, or none.
    QTreeWidgetItem* selectedServerItem = nullptr;

    void LoadQuellborneConfig();
    // The saver: the marked rows, each with its record; the step goes on
    // whatever happened.
    void SaveQuellborneConfigurations(const Sequence::Next& next);
    // Fills one of the two lists with a trader's servers as read; raises on
    // a key it cannot take (the rows before it stay).
    void ShowServerSettings(const QList<connectivity::ServerConfigValue>& settings,
                            QTreeWidget* list, Dictionary<QTreeWidgetItem*>& index);
    // "SSL" for a key of the form prefix, "SSL", "IP", server key (letter case
    // ignored), else empty.
    static QString GetSslKeyPart(const QStringList& parts);
    // A row of the list has exactly this key (letter case counts).
    static bool ListContainsKey(const QTreeWidget* list, const QString& key);
    // A row's server type key.
    static QString RowKey(const QTreeWidgetItem* row);

    void RunLoaders() override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void AddServerClick();
    void EditServer();
    void PickServer(const QMouseEvent* release);
    void PickServerRow(QTreeWidgetItem* row);
    void LoadFriendServers();
    void FriendServerClick(QTreeWidgetItem* row);
    void CopyServerClick();
    // A row named "Executor" or "Order|SSL" is refused without the right "Executor".
    bool IsGuarded(const QString& serverName) const;
    QTreeWidgetItem* AddRow(QTreeWidget* list, const QString& key, const QString& name);
    static void SetRowValues(QTreeWidgetItem* row, const ServerRow& values);
    // The row marked changed, the section marked and the hint shown.
    void MarkServerRow(QTreeWidgetItem* row);
};

} // namespace qb

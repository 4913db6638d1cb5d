#pragma once
// "Server Management": the hosts the traders of one kind of server are
// assigned to, moving every trader of one host to another, a message to the
// traders of a quote server or executor host, and the ways to the traders of
// a host and to the server settings report.
#include <QString>
#include <QStringList>
#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace qb {

class Session;
class WindowWork;
class frmServers : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString sCode MEMBER sCode)
    Q_PROPERTY(QString sHost MEMBER sHost)
public:
    explicit frmServers(Session& session, QWidget* parent = nullptr); // builds and loads

    // Read by the who-is-on window's host view.
    QString sCode;
    QString sHost;

    QListWidget* lstServers;
    QGroupBox* Frame1;
    QRadioButton* optAllUsers;
    QRadioButton* optLoggedOnUsers;
    QLabel* lblServer;
    QListWidget* lstFromHosts;
    QListWidget* lstToHosts;
    QLineEdit* txtHostFrom;
    QLineEdit* txtHost;
    QPushButton* cmdSwitchQB;
    QLabel* lblMsg;
    QLineEdit* txtMsg;
    QPushButton* cmdShow;
    QPushButton* cmdReport;
    QPushButton* cmdExit;

private:
    Session& session_;
    void Form_Load();
    void ResetLists();
    void LoadServerTypes();
    void LoadHosts();
    void lstServers_Click();
    void lstFromHosts_Click();
    void cmdSwitchQB_Click();
    // The controls a move holds while it counts and moves.
    QList<QWidget*> moveControls() const;
    void ConfirmSwitch(const QString& key, const QString& source, const QString& target,
                       long users);
    // A typed host reads the hosts again and empties the boxes.
    void AfterSwitch();
    void SendHostMessage();
    void SendToHostUsers(bool quoteServer, const QStringList& recipients);
    void cmdShow_Click();
    void cmdReport_Click();
    void cmdExit_Click();

    WindowWork* work_;
    int iServerIndex = -1;
    bool bQuoteServer = false;
    bool bExecutor = false;
    QString sMessageHost;
    int iServerCount = 0;
    QStringList aServerEntries; // the code of each entry of lstServers
};

} // namespace qb

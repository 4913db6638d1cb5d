#pragma once
#include <QDialog>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace qb {

class Session;
class WindowWork;

// One server row as the Servers section lists it.
struct ServerRow {
    QString key;  // the server type key
    QString name; // "Server Name": the key's display name
    QString ip;
    QString port;
    QString ssl; // "Yes", "No" or blank
};

// "Server Address Change": one server of a trader. Add mode offers the server
// types without a row and fills in their defaults; edit mode shows one row,
// whose type cannot change. OK hands the entries back as typed; Cancel (also
// Esc and the close box) empties both members. It writes nothing.
class diaServers : public QDialog {
    Q_OBJECT
public:
    explicit diaServers(Session& session, QWidget* parent = nullptr);

    // Add mode: the type keys that already have a row. None after Cancel.
    std::optional<QStringList> availableServers;
    // Edit mode: the row to edit (none: add mode). None after Cancel.
    std::optional<ServerRow> serverItem;

    QComboBox* cboServerName;
    QLineEdit* txtIPAddr;
    QLineEdit* txtPort;
    QCheckBox* chkSSL; // unchecked, checked or grey
    QPushButton* OKButton;
    QPushButton* CancelButton;

    // Fills the dialog from the two members; called before it is shown.
    void renderForm();

public slots:
    void reject() override; // Cancel

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    Session& session_;
    WindowWork* work_;
    void ServerNameClick(int index);
    void OKClick();
    // Reads the firm-wide address of a server type into the address box
    // (empty when there is none).
    void GetCommonServerAddress(const QString& key);

    QHash<QString, QString> dictDefaultPorts;
    QHash<QString, QString> dictDefaultSSL;
    int lastIndex_ = -1; // the server-list entry last handled
};

} // namespace qb

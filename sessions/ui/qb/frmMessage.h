#pragma once
// "Messages": a text from the administrator to the front ends of chosen
// traders (picked one by one, by office, by firm, by logged-on front-end
// version or by message category), and the change of a server on the fly.
#include "qb/SendMessage.h"
#include "qb/SessionOperations.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace qb {

class Session;
class UAPerms;
class SendOrigin;
class WindowWork;

class frmMessage : public QWidget {
    Q_OBJECT
public:
    explicit frmMessage(Session& session, QWidget* parent = nullptr); // builds and loads
    ~frmMessage() override;

    // The message and its recipients as the window holds them now.
    SendMessage checkMessageRecipients() const;
    // The logged-on users of the administrator's groups on that front-end
    // version, each followed by "|", read off the GUI thread and handed to
    // `then`; empty after a failure (shown).
    void loadUsersForAppVersion(const QString& version, std::function<void(const QString&)> then);

    QListWidget* lstUsers;
    QLineEdit* txtFindName;
    QComboBox* cmbAppFilter;
    QListWidget* lstMpids;
    QListWidget* lstOffices;
    QGroupBox* Frame2;
    QComboBox* cmbMsg;
    QComboBox* cmbSendTo;
    QPushButton* cmdSend;

    QGroupBox* FrameChangesMsg;
    QRadioButton* optQS;
    QRadioButton* optEX;
    QRadioButton* optCH;
    QLineEdit* txtIP;
    QPushButton* cmdOnTheFly;

private:
    Session& session_;
    void BuildChangesFrame();
    void Form_Load();
    // The controls a read or a send holds.
    QList<QWidget*> sendControls() const;
    void TakeLoad(const Outcome<MessageWindowLoad>& load);
    void ShowFrontEnds(QStringList versions);
    // One recipient source at a time: a pick in `source` clears the others.
    void KeepOneSource(QObject* source);
    void cmdSend_Click();
    void SendToRecipients(const SendMessage& record, const QString& typed, const QStringList& ids);
    void cmdOnTheFly_Click();
    // Recipients of the lists: selected offices' traders, else selected firms'
    // traders, else the selected traders.
    QStringList ListRecipients() const;
    // The send's audit record, written as soon as its sends have ended; `then`
    // follows it, after its failure's box.
    static void WriteSendAudit(Session& session, const SendOrigin& origin, const QString& details,
                               std::function<void()> then);

    WindowWork* work_;
    std::unique_ptr<UAPerms> perms_;
    QHash<QString, QString> groups_; // trader id as returned -> group
    bool rulePending_ = false;
};

} // namespace qb

#pragma once
// "Messages": a text from the administrator to the front ends of chosen
// traders (picked one by one, by office, by firm, by logged-on front-end
// version or by message category), and the change of a server on the fly.
#include "qb/SendMessage.h"
#include "qb/SessionCalls.h"

#include <QHash>
#include <QStringList>
#include <QWidget>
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

class frmMessage : public QWidget {
    Q_OBJECT
public:
    explicit frmMessage(Session& session, QWidget* parent = nullptr); // builds and loads
    ~frmMessage() override;

    // The message and its recipients as the window holds them now.
    SendMessage checkMessageRecipients() const;
    // The logged-on users of the administrator's groups on that front-end
    // version, each followed by "|"; empty after a failure (shown).
    QString loadUsersForAppVersion(const QString& version);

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
    void LoadCategories();
    void LoadGroups();
    void LoadFrontEnds();
    bool CountedSession(const WhoIsOnSession& session) const;
    // One recipient source at a time: a pick in `source` clears the others.
    void KeepOneSource(QObject* source);
    void cmdSend_Click();
    void cmdOnTheFly_Click();
    // Recipients of the lists: selected offices' traders, else selected firms'
    // traders, else the selected traders.
    QStringList ListRecipients() const;
    // Sends the texts chunk by chunk; `sentIds` gets the ids of every chunk
    // that began to go out, `notReached` the configuration servers that
    // missed any chunk.
    void SendChunks(const QStringList& ids, const QString& text, QStringList& sentIds,
                    QStringList& notReached);

    std::unique_ptr<UAPerms> perms_;
    QHash<QString, QString> groups_; // trader id as returned -> group
    QString legacyText_;             // the update-channel text of the send in progress
    bool rulePending_ = false;
};

} // namespace qb

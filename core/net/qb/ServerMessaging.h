#pragma once
// Everything the console tells the servers goes through one service: the two
// broadcast channels (wsUpdate, wsAdminMsg) and the configuration-server links
// (oBroadcast). It holds no window. The program makes it at start-up and the
// Session owns it; the main window's load opens it and its unload closes the
// links; every window sends through its session's:
//
//     session_.messaging->TellServers(updateText, adminText, work_, ready);
#include "qb/Access.h"
#include "qb/Audit.h"
#include "qb/BroadcastChannel.h"
#include "qb/ConfigServerLink.h"

#include <QObject>
#include <QString>
#include <memory>

namespace qb {

class Session;

class ServerMessaging : public QObject {
    Q_OBJECT
public:
    explicit ServerMessaging(QObject* parent = nullptr);

    // Both channels aimed at the broadcast address with one empty datagram
    // each; answers the workstation's address as the update channel reaches
    // it. Errors reach the caller.
    QString PrepareBroadcastChannels(const QString& broadcastAddress);
    // Links every host of the "|"-separated list and keeps them up.
    void ConnectConfigServers(const QString& configServers, ConfigServerLink::Wiring wiring);
    void CloseConfigServers();

    // One datagram on the update channel (port 11103).
    void SendUpdate(const QString& text);
    // One datagram on the administrator-message channel (port 13182).
    void SendAdminMessage(const QString& text);
    // The text to every configuration server; a server not linked costs one
    // box. A write that fails raises a RuntimeError to the caller. `ready`
    // learns which servers took it once the events after the writes have
    // run, unless `context` is gone by then (ConfigServerLink::SendToConfig).
    void SendToConfig(const QString& text, QObject* context = nullptr, DeliveryReady ready = {});
    // What a change of one trader's state sends: the update text on the
    // update channel, the admin text on the other channel and to every
    // configuration server, in that order.
    void TellServers(const QString& updateText, const QString& adminText,
                     QObject* context = nullptr, DeliveryReady ready = {});

    const BroadcastChannel& updateChannel() const { return wsUpdate; }
    const BroadcastChannel& adminChannel() const { return wsAdminMsg; }
    const ConfigServerLink& configLinks() const { return oBroadcast; }

private:
    BroadcastChannel wsUpdate;
    BroadcastChannel wsAdminMsg;
    ConfigServerLink oBroadcast;
};

// Refusal records the links make while it is open wait here, to be sent with
// another write instead of costing a round trip of their own.
struct HeldLinkAudits {
    bool open = true;
    QList<AuditEntry> entries;
};

// The console's wiring of the links: refusals audited in the session's audit
// trail from its workstation address, the exempt hosts from the user's settings,
// a text that could not go to a host told to `unreached` (the console's box).
// Each record is written by an operation of its own off the GUI thread, its
// outcome handed to `written` (the console's main window shows it), unless
// `held` is open.
using AuditWritten = std::function<void(const Outcome<Nothing>& written)>;
ConfigServerLink::Wiring ConsoleLinkWiring(Session& session,
                                           std::function<void(const QString& host)> unreached,
                                           std::shared_ptr<HeldLinkAudits> held = {},
                                           AuditWritten written = {});

// Starts the writing of audit records off the GUI thread; its outcome goes to
// `written` on the GUI thread.
void StartAuditWrite(const Access& access, const QList<AuditEntry>& entries, AuditWritten written);

// Makes the session's service (the program's start does, once).
void MakeMessaging(Session& session);

} // namespace qb

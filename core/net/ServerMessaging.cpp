/*
 * Sends texts over two UDP broadcast channels and the TCP links to the configuration servers, and
 * supplies those links with their callbacks. ServerMessaging owns the channels and links and
 * mostly forwards to them; TellServers combines all three. ConsoleLinkWiring routes
 * refused-connection records to StartAuditWrite or to a held list.
 */
#include "qb/ServerMessaging.h"

#include "qb/Async.h"
#include "qb/Audit.h"
#include "qb/Session.h"

#include <QCoreApplication>

namespace qb {

ServerMessaging::ServerMessaging(QObject* parent)
    : QObject(parent), wsUpdate(kUpdateBroadcastPort), wsAdminMsg(kAdminMessageBroadcastPort) {}

QString ServerMessaging::PrepareBroadcastChannels(const QString& broadcastAddress) {
    return qb::PrepareBroadcastChannels(wsUpdate, wsAdminMsg, broadcastAddress);
}

void ServerMessaging::ConnectConfigServers(const QString& configServers,
                                           ConfigServerLink::Wiring wiring) {
    // The wiring goes in before connecting, so the links have their callbacks when a first
    // connection fails.
    oBroadcast.setWiring(std::move(wiring));
    oBroadcast.ConnectConfigServers(configServers);
}

void ServerMessaging::CloseConfigServers() {
    oBroadcast.CloseConfigServers();
}

void ServerMessaging::SendUpdate(const QString& text) {
    wsUpdate.SendData(text);
}

void ServerMessaging::SendAdminMessage(const QString& text) {
    wsAdminMsg.SendData(text);
}

void ServerMessaging::SendToConfig(const QString& text, QObject* context, DeliveryReady ready) {
    oBroadcast.SendToConfig(text, context, std::move(ready));
}

void ServerMessaging::TellServers(const QString& updateText, const QString& adminText,
                                  QObject* context, DeliveryReady ready) {
    // SendData raises on a socket error and nothing catches it here, so a failed step skips those
    // after it.
    SendUpdate(updateText);
    SendAdminMessage(adminText);
    SendToConfig(adminText, context, std::move(ready));
}

void StartAuditWrite(const Access& access, const QList<AuditEntry>& entries, AuditWritten written) {
    // access and entries are copied into the task, so it does not depend on the caller's own
    // objects.
    async::Run(
        QCoreApplication::instance(),
        [access, entries] { return WriteAuditEntries(access, entries); },
        [written = std::move(written)](const Outcome<Nothing>& outcome) {
            if (written)
                written(outcome);
        });
}

ConfigServerLink::Wiring ConsoleLinkWiring(Session& session,
                                           std::function<void(const QString& host)> unreached,
                                           std::shared_ptr<HeldLinkAudits> held,
                                           AuditWritten written) {
    // session is captured by reference and must outlive the wiring. Its sLocalIP is read at each
    // call, so a later change counts, while the exempt hosts are read once, here.
    return {.writeAudit =
                [&session, held, written](int32_t code, const QString& details) {
                    // While held is open, records collect in the shared list in arrival order; a
                    // null or closed held starts a write at once.
                    if (held && held->open)
                        held->entries.append({code, details});
                    else
                        StartAuditWrite(Access::Of(session), {{code, details}}, written);
                },
            .localIP = [&session] { return session.sLocalIP; },
            .unreached = std::move(unreached),
            .auditExemptHosts = ConfigAuditExemptHostsSetting()};
}

void MakeMessaging(Session& session) {
    session.messaging.reset(std::make_unique<ServerMessaging>());
}

} // namespace qb

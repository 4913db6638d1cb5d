#include "qb/ConfigServerLink.h"

#include "qb/Async.h"
#include "qb/AuditCode.h"
#include "qb/BroadcastChannel.h"
#include "qb/Dialogs.h"
#include "qb/Envelopes.h"
#include "qb/SocketErrors.h"
#include "qb/cRegistry.h"

#include <poll.h>

#include <algorithm>

namespace qb {

namespace {

// The system has not seen the connection reset or failed, whether or not
// the socket has heard of it yet. (A peer that ends it in order after the
// text has read the text: one that has not would have reset it.)
bool NotReset(const QTcpSocket& socket) {
    pollfd watched{static_cast<int>(socket.socketDescriptor()), POLLIN, 0};
    if (watched.fd < 0 || ::poll(&watched, 1, 0) < 0)
        return false;
    return (watched.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
}

} // namespace

QStringList ConfigHostList(const QString& hosts) {
    QStringList list;
    for (const QString& host : hosts.split(u'|'))
        if (!host.isEmpty() && !list.contains(host))
            list.append(host);
    return list;
}

QStringList ConfigAuditExemptHostsSetting() {
    return ConfigHostList(ReadUserSetting(QString::fromLatin1(kConfigAuditExemptHostsValue),
                                          QString::fromLatin1(kDefaultConfigAuditExemptHosts)));
}

QString NotSentToConfigText(const QStringList& hosts) {
    return QStringLiteral("not sent to config server ") + hosts.join(QStringLiteral(", "));
}

ConfigServerLink::ConfigServerLink(QObject* parent) : ConfigServerLink(Wiring{}, parent) {}

ConfigServerLink::ConfigServerLink(Wiring wiring, QObject* parent)
    : QObject(parent), wiring_(std::move(wiring)) {
    tmrConnect.setInterval(kConfigReconnectInterval);
    tmrConnect.setSingleShot(false);
    connect(&tmrConnect, &QTimer::timeout, this, &ConfigServerLink::ReconnectPass);
}

ConfigServerLink::~ConfigServerLink() {
    CloseConfigServers();
}

void ConfigServerLink::ConnectConfigServers(const QString& configServers) {
    CloseConfigServers();
    dictConfigErrReported.clear();
    active_ = true;
    for (const QString& host : ConfigHostList(configServers)) {
        dictConfigErrReported.insert(host, false);
        auto* socket = new QTcpSocket(this);
        // Nothing is read from a link; whatever a server sends is dropped.
        connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
        connect(socket, &QTcpSocket::connected, this, [this, host] { onConnected(host); });
        connect(socket, &QTcpSocket::stateChanged, this, &ConfigServerLink::PassOnlyWhenNeeded);
        connect(socket, &QTcpSocket::errorOccurred, this,
                [this, host, socket](QAbstractSocket::SocketError error) {
                    onError(host, socket, error);
                });
        links_.push_back({host, socket});
        connectLink(links_.back());
    }
    sincePass_.start();
    tmrConnect.start(kConfigReconnectInterval);
    PassOnlyWhenNeeded();
}

void ConfigServerLink::CloseConfigServers() {
    tmrConnect.stop();
    active_ = false;
    std::vector<Link> links;
    links.swap(links_);
    for (const Link& link : links) {
        if (!link.socket)
            continue;
        link.socket->disconnect(this);
        link.socket->abort();
        link.socket->deleteLater();
    }
}

void ConfigServerLink::connectLink(const Link& link) {
    if (link.socket)
        link.socket->connectToHost(link.host, kConfigServerPort);
}

void ConfigServerLink::SendToConfig(const QString& text, QObject* context, DeliveryReady ready) {
    const QByteArray bytes = WireBytes(text);
    std::vector<Written> written;
    // A box lets events run, and they may close the links meanwhile: the
    // list is looked at afresh on every step.
    for (size_t i = 0; i < links_.size(); ++i) {
        const Link link = links_[i];
        if (link.socket && link.socket->state() == QAbstractSocket::ConnectedState) {
            written.push_back({link.host, link.socket, connections_.value(link.host)});
            if (link.socket->write(bytes) < 0)
                ThrowSocketError(*link.socket);
            link.socket->flush();
        } else {
            written.push_back({link.host, nullptr, 0});
            MsgBox(QStringLiteral("Unable to send message to config server at ") + link.host,
                   vbOKOnly);
        }
    }
    if (!ready)
        return;
    // A reset the server answers the text with comes in the events after the
    // write, and a server may answer only once another one has taken its
    // text: the text is judged after a pass of events for every link.
    async::AfterPendingEvents(
        context ? context : this,
        [self = QPointer<ConfigServerLink>(this), written, ready = std::move(ready)] {
            ready(Judge(written, self));
        },
        std::max(1, static_cast<int>(written.size())));
}

ConfigDelivery ConfigServerLink::Judge(const std::vector<Written>& written,
                                       const ConfigServerLink* links) {
    ConfigDelivery delivery;
    for (const Written& link : written) {
        // Delivered only when the whole text went out on a connection that is
        // still the same one and still open: a server that reset it, even one
        // relinked in the same instant, lost what was written to it.
        const bool stillUp = links && link.socket &&
                             link.socket->state() == QAbstractSocket::ConnectedState &&
                             links->connections_.value(link.host) == link.connection &&
                             link.socket->bytesToWrite() == 0 && NotReset(*link.socket);
        (stillUp ? delivery.sent : delivery.failed).append(link.host);
    }
    return delivery;
}

void ConfigServerLink::ReconnectPass() {
    tmrConnect.stop();
    for (size_t i = 0; i < links_.size(); ++i) {
        const Link link = links_[i];
        if (!link.socket)
            continue;
        switch (link.socket->state()) {
        case QAbstractSocket::UnconnectedState:
            connectLink(link);
            break;
        case QAbstractSocket::ConnectedState:
            break;
        default:
            // An attempt still pending gets no more than one interval.
            link.socket->abort();
            connectLink(link);
            break;
        }
    }
    if (active_) {
        sincePass_.start();
        tmrConnect.start(kConfigReconnectInterval);
        PassOnlyWhenNeeded();
    }
}

// A pass that would find every link up does nothing, so the timer rests
// meanwhile (a console at rest wakes for nothing); when a link goes down it
// resumes in step with the passes that were skipped.
void ConfigServerLink::PassOnlyWhenNeeded() {
    if (!active_)
        return;
    const bool allUp = std::all_of(links_.begin(), links_.end(), [](const Link& link) {
        return !link.socket || link.socket->state() == QAbstractSocket::ConnectedState;
    });
    if (allUp) {
        tmrConnect.stop();
        return;
    }
    if (tmrConnect.isActive())
        return;
    const qint64 intoInterval = sincePass_.elapsed() % kConfigReconnectInterval;
    tmrConnect.start(kConfigReconnectInterval - static_cast<int>(intoInterval));
}

void ConfigServerLink::onConnected(const QString& host) {
    connections_[host] += 1;
    dictConfigErrReported.insert(host, false);
}

void ConfigServerLink::onError(const QString& host, QTcpSocket* socket,
                               QAbstractSocket::SocketError error) {
    if (error == QAbstractSocket::ConnectionRefusedError &&
        !wiring_.auditExemptHosts.contains(host) && !dictConfigErrReported.value(host, false)) {
        dictConfigErrReported.insert(host, true);
        if (wiring_.writeAudit) {
            const QString from = wiring_.localIP ? wiring_.localIP() : WorkstationAddress(host);
            wiring_.writeAudit(AuditMessaging,
                               QStringLiteral("Unable to connect to config server ") + host +
                                   QStringLiteral(" from ") + from);
        }
    }
    if (socket->state() != QAbstractSocket::UnconnectedState)
        socket->abort();
}

QStringList ConfigServerLink::aConfigHosts() const {
    QStringList list;
    for (const Link& link : links_)
        list.append(link.host);
    return list;
}

QAbstractSocket::SocketState ConfigServerLink::state(int index) const {
    const Link& link = links_.at(static_cast<size_t>(index));
    return link.socket ? link.socket->state() : QAbstractSocket::UnconnectedState;
}

} // namespace qb

#include "qb/ConfigServerLink.h"

#include "qb/Async.h"
#include "qb/AuditCode.h"
#include "qb/BroadcastChannel.h"
#include "qb/Envelopes.h"
#include "qb/SocketErrors.h"
#include "qb/cRegistry.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QSocketNotifier>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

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

QAbstractSocket::SocketError SocketErrorOf(int number) {
    switch (number) {
    case ECONNREFUSED:
        return QAbstractSocket::ConnectionRefusedError;
    case ETIMEDOUT:
        return QAbstractSocket::SocketTimeoutError;
    case ENETUNREACH:
    case EHOSTUNREACH:
    case ENETDOWN:
        return QAbstractSocket::NetworkError;
    case EACCES:
    case EPERM:
        return QAbstractSocket::SocketAccessError;
    case EMFILE:
    case ENFILE:
    case ENOBUFS:
    case ENOMEM:
        return QAbstractSocket::SocketResourceError;
    default:
        return QAbstractSocket::UnknownSocketError;
    }
}

} // namespace

// One connect of a link: the host resolved when it is a name (each attempt
// takes the next of its addresses), then one socket and one connect. The
// system's socket is made here rather than by QTcpSocket, whose connect to a
// refused server tries twice; once made, the connection is handed to the
// link's QTcpSocket.
class ConfigLinkAttempt : public QObject {
public:
    // descriptor >= 0: connected (the descriptor is the receiver's).
    using Ended = std::function<void(int descriptor, QAbstractSocket::SocketError error)>;
    ConfigLinkAttempt(const QString& host, int turn, Ended ended, QObject* parent)
        : QObject(parent), ended_(std::move(ended)), turn_(turn) {
        QHostAddress address;
        if (address.setAddress(host)) {
            QMetaObject::invokeMethod(
                this, [this, address] { connectTo(address); }, Qt::QueuedConnection);
            return;
        }
        resolving_ = true;
        lookup_ = QHostInfo::lookupHost(host, this, [this](const QHostInfo& info) {
            lookup_ = -1;
            resolving_ = false;
            if (info.error() != QHostInfo::NoError || info.addresses().isEmpty())
                end(-1, QAbstractSocket::HostNotFoundError);
            else
                connectTo(info.addresses().at(turn_ % info.addresses().size()));
        });
    }
    ~ConfigLinkAttempt() override {
        if (lookup_ >= 0)
            QHostInfo::abortHostLookup(lookup_);
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool pending() const { return !over_; }
    QAbstractSocket::SocketState state() const {
        return resolving_ ? QAbstractSocket::HostLookupState : QAbstractSocket::ConnectingState;
    }

private:
    void connectTo(const QHostAddress& address) {
        sockaddr_storage place{};
        socklen_t size = 0;
        if (address.protocol() == QAbstractSocket::IPv6Protocol) {
            auto& six = reinterpret_cast<sockaddr_in6&>(place);
            six.sin6_family = AF_INET6;
            six.sin6_port = htons(kConfigServerPort);
            const Q_IPV6ADDR bytes = address.toIPv6Address();
            std::memcpy(&six.sin6_addr, bytes.c, sizeof bytes.c);
            size = sizeof six;
        } else {
            auto& four = reinterpret_cast<sockaddr_in&>(place);
            four.sin_family = AF_INET;
            four.sin_port = htons(kConfigServerPort);
            four.sin_addr.s_addr = htonl(address.toIPv4Address());
            size = sizeof four;
        }
        fd_ = ::socket(place.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd_ < 0)
            return end(-1, SocketErrorOf(errno));
        if (::connect(fd_, reinterpret_cast<const sockaddr*>(&place), size) == 0)
            return end(std::exchange(fd_, -1), QAbstractSocket::UnknownSocketError);
        if (errno != EINPROGRESS)
            return end(-1, SocketErrorOf(errno));
        auto* writable = new QSocketNotifier(fd_, QSocketNotifier::Write, this);
        connect(writable, &QSocketNotifier::activated, this, [this, writable] {
            writable->setEnabled(false);
            int error = 0;
            socklen_t length = sizeof error;
            if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) < 0)
                error = errno;
            if (error == 0)
                end(std::exchange(fd_, -1), QAbstractSocket::UnknownSocketError);
            else
                end(-1, SocketErrorOf(error));
        });
    }
    void end(int descriptor, QAbstractSocket::SocketError error) {
        if (over_)
            return;
        over_ = true;
        if (fd_ >= 0)
            ::close(std::exchange(fd_, -1));
        deleteLater();
        ended_(descriptor, error);
    }

    Ended ended_;
    int turn_;
    int fd_ = -1;
    int lookup_ = -1;
    bool resolving_ = false;
    bool over_ = false;
};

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
        connect(socket, &QTcpSocket::stateChanged, this, &ConfigServerLink::PassOnlyWhenNeeded);
        connect(socket, &QTcpSocket::errorOccurred, this,
                [this, host, socket](QAbstractSocket::SocketError error) {
                    onError(host, error);
                    if (socket->state() != QAbstractSocket::UnconnectedState)
                        socket->abort();
                });
        links_.push_back({host, socket, nullptr});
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
        delete link.attempt;
        if (!link.socket)
            continue;
        link.socket->disconnect(this);
        link.socket->abort();
        link.socket->deleteLater();
    }
}

void ConfigServerLink::connectLink(Link& link) {
    delete link.attempt; // an attempt still pending gets no more than one interval
    if (!link.socket)
        return;
    const QString host = link.host;
    link.attempt = new ConfigLinkAttempt(
        host, turns_[host]++,
        [this, host](int descriptor, QAbstractSocket::SocketError error) {
            attemptEnded(host, descriptor, error);
        },
        this);
    PassOnlyWhenNeeded();
}

bool ConfigServerLink::attempting(const Link& link) {
    return link.attempt && link.attempt->pending();
}

void ConfigServerLink::attemptEnded(const QString& host, int descriptor,
                                    QAbstractSocket::SocketError error) {
    const auto link =
        std::find_if(links_.begin(), links_.end(), [&](const Link& l) { return l.host == host; });
    if (link == links_.end() || !link->socket) {
        if (descriptor >= 0)
            ::close(descriptor);
        return;
    }
    if (descriptor >= 0 && link->socket->setSocketDescriptor(descriptor))
        onConnected(host);
    else {
        if (descriptor >= 0)
            ::close(descriptor);
        onError(host, descriptor >= 0 ? QAbstractSocket::UnknownSocketError : error);
    }
    PassOnlyWhenNeeded();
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
            if (wiring_.unreached)
                wiring_.unreached(link.host);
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
    for (Link& link : links_) {
        if (!link.socket)
            continue;
        switch (state(int(&link - links_.data()))) {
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
        return !link.socket ||
               (!attempting(link) && link.socket->state() == QAbstractSocket::ConnectedState);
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

void ConfigServerLink::onError(const QString& host, QAbstractSocket::SocketError error) {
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
}

QStringList ConfigServerLink::aConfigHosts() const {
    QStringList list;
    for (const Link& link : links_)
        list.append(link.host);
    return list;
}

QAbstractSocket::SocketState ConfigServerLink::state(int index) const {
    const Link& link = links_.at(static_cast<size_t>(index));
    if (attempting(link))
        return link.attempt->state();
    return link.socket ? link.socket->state() : QAbstractSocket::UnconnectedState;
}

} // namespace qb

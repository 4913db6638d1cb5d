/*
 * Sends text as UDP datagrams to one remote host and port, and finds the IPv4 address this machine
 * would use to reach a host. A channel resolves its host on the first send and keeps the address
 * until the host is set again. The local address comes from the routing table, then from the
 * network interfaces, and at last is loopback.
 */
#include "qb/BroadcastChannel.h"

#include "qb/CurrentError.h"
#include "qb/Envelopes.h"
#include "qb/SocketErrors.h"
#include "qb/cRegistry.h"

#include <QHostInfo>
#include <QNetworkInterface>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qb {

namespace {

// A literal address comes back unchanged, even an IPv6 one, so callers that need IPv4 must check
// the protocol. A name blocks the thread during its lookup; the result is null when it has no IPv4
// address.
QHostAddress resolveIPv4(const QString& host) {
    QHostAddress address(host);
    if (!address.isNull())
        return address;
    const QHostInfo info = QHostInfo::fromName(host);
    for (const QHostAddress& candidate : info.addresses())
        if (candidate.protocol() == QAbstractSocket::IPv4Protocol)
            return candidate;
    return {};
}

// Connecting a UDP socket sends no packet: the system only picks a route and binds the source
// address, which getsockname then reads. Any failure gives an empty string.
QString addressByRoute(const QHostAddress& target) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return {};
    // Without this option the system refuses to connect to a broadcast address.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(9); // any port: nothing is sent
    remote.sin_addr.s_addr = htonl(target.toIPv4Address());
    QString result;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) == 0) {
        sockaddr_in local{};
        socklen_t size = sizeof local;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) == 0 &&
            local.sin_addr.s_addr != htonl(INADDR_ANY))
            result = QHostAddress(ntohl(local.sin_addr.s_addr)).toString();
    }
    ::close(fd);
    return result;
}

QString firstInterfaceAddress() {
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (!(flags & QNetworkInterface::IsUp) || (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : interface.addressEntries())
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                return entry.ip().toString();
    }
    return QStringLiteral("127.0.0.1");
}

} // namespace

QString BroadcastAddressSetting() {
    return ReadUserSetting(QString::fromLatin1(kBroadcastAddressValue),
                           QString::fromLatin1(kDefaultBroadcastAddress));
}

BroadcastChannel::BroadcastChannel(quint16 remotePort, QString remoteHost)
    : remoteHost_(std::move(remoteHost)), remotePort_(remotePort) {}

void BroadcastChannel::SetRemoteHost(const QString& host) {
    remoteHost_ = host;
    address_.clear();
}

QHostAddress BroadcastChannel::resolved() {
    // A failed lookup leaves the address null, so the next send tries again.
    if (address_.isNull())
        address_ = resolveIPv4(remoteHost_);
    return address_;
}

void BroadcastChannel::SendData(const QString& text) {
    const QHostAddress address = resolved();
    if (address.isNull())
        throw RuntimeError(SocketErrorNumber(QAbstractSocket::HostNotFoundError),
                           QStringLiteral("Host not found: %1").arg(remoteHost_),
                           QStringLiteral("Winsock"));
    if (socket_.writeDatagram(WireBytes(text), address, remotePort_) < 0)
        ThrowSocketError(socket_);
}

// Resolves the host afresh instead of using the address kept for sending.
QString BroadcastChannel::LocalIP() const {
    return WorkstationAddress(remoteHost_);
}

QString WorkstationAddress(const QString& host) {
    const QHostAddress target = resolveIPv4(host);
    QString address;
    if (target.protocol() == QAbstractSocket::IPv4Protocol)
        address = addressByRoute(target);
    return address.isEmpty() ? firstInterfaceAddress() : address;
}

// Each channel needs its port and host before its send. An error from the first send leaves
// wsAdminMsg untouched.
QString PrepareBroadcastChannels(BroadcastChannel& wsUpdate, BroadcastChannel& wsAdminMsg,
                                 const QString& broadcastAddress) {
    wsUpdate.SetRemotePort(kUpdateBroadcastPort);
    wsUpdate.SetRemoteHost(broadcastAddress);
    wsUpdate.SendData(QString());
    wsAdminMsg.SetRemotePort(kAdminMessageBroadcastPort);
    wsAdminMsg.SetRemoteHost(broadcastAddress);
    wsAdminMsg.SendData(QString());
    return wsUpdate.LocalIP();
}

} // namespace qb

#pragma once
#include <QString>
#include <QUdpSocket>

namespace qb {

inline constexpr quint16 kUpdateBroadcastPort = 11103;       // wsUpdate
inline constexpr quint16 kAdminMessageBroadcastPort = 13182; // wsAdminMsg
// Registry value BroadcastAddress of the console's section, and its default.
inline constexpr const char* kBroadcastAddressValue = "BroadcastAddress";
inline constexpr const char* kDefaultBroadcastAddress = "255.255.255.255";
// That setting, read from the user's registry section.
QString BroadcastAddressSetting();

// One UDP channel of the messaging service (wsUpdate, wsAdminMsg): every SendData
// is one datagram to the remote host and port, fire and forget. Nothing is
// ever read from it.
class BroadcastChannel {
public:
    explicit BroadcastChannel(quint16 remotePort,
                              QString remoteHost = QString::fromLatin1(kDefaultBroadcastAddress));
    BroadcastChannel(const BroadcastChannel&) = delete;
    BroadcastChannel& operator=(const BroadcastChannel&) = delete;

    void SetRemoteHost(const QString& host);
    const QString& RemoteHost() const { return remoteHost_; }
    void SetRemotePort(quint16 port) { remotePort_ = port; }
    quint16 RemotePort() const { return remotePort_; }

    // The text as Windows-1252 bytes in one datagram (an empty text gives an
    // empty datagram). Failures (a host that cannot be resolved, a socket
    // error) raise a RuntimeError for the caller's handler.
    void SendData(const QString& text);

    // The workstation's address as this channel reaches its remote host.
    QString LocalIP() const;

private:
    QHostAddress resolved();

    QUdpSocket socket_;
    QString remoteHost_;
    quint16 remotePort_;
    QHostAddress address_; // remoteHost_ resolved, null until the first send
};

// The local address the system picks to reach `host` (a UDP connect, which
// sends nothing). When there is no route: the first address of an interface
// that is up, else 127.0.0.1; never 0.0.0.0.
QString WorkstationAddress(const QString& host);

// What the main window's load does first with them: both channels aimed at the broadcast
// address, one empty datagram on each, and the workstation address (sLocalIP)
// as the update channel reports it.
QString PrepareBroadcastChannels(BroadcastChannel& wsUpdate, BroadcastChannel& wsAdminMsg,
                                 const QString& broadcastAddress);

} // namespace qb

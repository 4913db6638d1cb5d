#pragma once
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUdpSocket>

#include <functional>
#include <vector>

class QTcpSocket;

namespace qb::test {

// Runs the event loop until `condition` holds or `timeoutMs` has passed;
// answers the condition.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
// A test never shows that something did not happen by sleeping: it sends a
// marker after the work and waits for that (waitForMarker), or makes a
// connection of its own (waitForProbeConnection).
//
// Sends a marker through the sender under test, e.g.
//     [&](const QByteArray& marker) { channel.SendData(QString::fromLatin1(marker)); }
// Events already posted run first, so work they would start is sent before it.
using MarkerSender = std::function<void(const QByteArray& marker)>;

// A loopback address of the calling test's own, 127.x.y.z with x >= 1, made
// from the test's name, the process id and a counter: a new one every call.
// Linux routes all of 127.0.0.0/8 to the loopback interface.
QString OwnLoopbackAddress();

// A TCP peer on a loopback address and a fixed port (by default the
// configuration-server port): accepts every connection and keeps what each
// one receives. Nothing is ever sent back.
class TcpListener : public QObject {
    Q_OBJECT
public:
    explicit TcpListener(quint16 port = 17778, QString address = {});
    ~TcpListener() override;

    const QString& address() const { return address_; }
    quint16 port() const { return port_; }

    // Starts listening (again); false when the address and port are taken.
    bool listen();
    // Stops listening: a new connection attempt is refused.
    void stopListening();
    // Stops listening and closes every connection from this side.
    void close();
    // From now on, each connection is closed from this side as soon as it
    // has received something (a server that drops after one message).
    void dropAfterFirstMessage() { dropAfterFirst_ = true; }
    // Resets every connection from this side: the peer's next write fails.
    void resetConnections();
    // From now on, each connection is reset from this side the moment it is
    // accepted, before it has received anything (a server that drops every
    // connection at once).
    void resetEachConnection() { resetEach_ = true; }
    // Connections made meanwhile wait in the system's queue, not accepted.
    void pauseAccepting() { server_.pauseAccepting(); }
    // The waiting ones are accepted at the next pass of events.
    void resumeAccepting() { server_.resumeAccepting(); }
    // Accepts the waiting ones now, without running events; false when none waits.
    bool acceptWaitingNow();
    // Runs `hook` each time bytes have arrived, in the pass of events that read them.
    void whenReceived(std::function<void()> hook) { whenReceived_ = std::move(hook); }

    bool isListening() const { return server_.isListening(); }
    int connectionCount() const { return static_cast<int>(connections_.size()); }
    int openConnectionCount() const;
    // Bytes received on one connection (0-based, in order of arrival), or on
    // all of them in order.
    QByteArray received(int connection) const;
    QByteArray received() const;

    bool waitForConnections(int count, int timeoutMs = 5000);
    bool waitForReceived(int connection, const QByteArray& bytes, int timeoutMs = 5000);
    // Sends a marker and waits until it has arrived on the connection, then
    // drops it: all the sender wrote before it has arrived by then, so what
    // is missing now did not come.
    bool waitForMarker(const MarkerSender& send, int connection = 0, int timeoutMs = 5000);
    // Connects to the listener from the test and waits until that connection
    // is accepted, then drops it: loopback accepts connections in the order
    // they were made, so the count of connections is final by then.
    bool waitForProbeConnection(int timeoutMs = 5000);

private:
    struct Connection {
        QTcpSocket* socket;
        QByteArray bytes;
    };
    QString address_;
    quint16 port_;
    QTcpServer server_;
    std::vector<Connection> connections_;
    bool dropAfterFirst_ = false;
    bool resetEach_ = false;
    std::function<void()> whenReceived_;
};

// A UDP peer on a loopback address and a fixed port: keeps every datagram
// (an empty one included) with its sender.
class UdpListener : public QObject {
    Q_OBJECT
public:
    explicit UdpListener(quint16 port, QString address = {});

    const QString& address() const { return address_; }
    quint16 port() const { return port_; }
    bool isBound() const { return socket_.state() == QAbstractSocket::BoundState; }

    const QList<QByteArray>& datagrams() const { return datagrams_; }
    const QList<QHostAddress>& senders() const { return senders_; }
    void clear();

    bool waitForDatagrams(int count, int timeoutMs = 5000);
    // Sends a marker datagram and waits until it has arrived, then drops it:
    // datagrams from one socket arrive on loopback in the order sent, so all
    // the sender sent before it are here by then.
    bool waitForMarker(const MarkerSender& send, int timeoutMs = 5000);

private:
    void readPending();

    QString address_;
    quint16 port_;
    QUdpSocket socket_;
    QList<QByteArray> datagrams_;
    QList<QHostAddress> senders_;
};

} // namespace qb::test

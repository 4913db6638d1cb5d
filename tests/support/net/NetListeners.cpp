/*
 * Records what reaches TCP and UDP sockets on loopback addresses and offers waits that run the
 * event loop until a deadline. The sockets' signals fill the records, so bytes and datagrams
 * appear there only while events are processed, which WaitUntil does between its checks. A marker
 * wait runs posted events, sends a numbered marker and cuts it out of the record once it is seen,
 * leaving the test's own traffic behind.
 */
#include "qb/NetListeners.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qb::test {

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        // The condition is asked once more, as it may have come true since the last check. With a
        // timeout of 0 no events are run at all.
        if (deadline.hasExpired())
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // processEvents leaves deleteLater requests alone when no event loop is running, so they
        // are carried out here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(2);
    }
    return true;
}

namespace {

QByteArray NextMarker() {
    static unsigned counter = 0;
    // The closing bracket keeps marker 1 from being found inside marker 12.
    return "<qb-test-marker-" + QByteArray::number(++counter) + ">";
}

// Closing with a zero linger time sends a reset instead of an orderly end.
void ResetConnection(QTcpSocket& socket) {
    const linger reset{1, 0};
    ::setsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    // The option must be set before this, because abort closes the descriptor.
    socket.abort();
}

void RunPostedEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace

QString OwnLoopbackAddress() {
    static unsigned counter = 0;
    QByteArray seed;
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
        seed = QByteArray(info->test_suite_name()) + '.' + info->name();
    // The counter sets calls within one test apart, the process id sets processes apart that run
    // the same test. Different seeds can still give the same address, which is why the listeners
    // try again.
    seed += '/' + QByteArray::number(::getpid()) + '/' + QByteArray::number(counter++);
    // FNV-1a: stable across runs, spread over the whole range.
    uint32_t hash = 2166136261u;
    for (char c : seed)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    // x and z lie in 1 to 254, y in 0 to 255. A hash of 1000000 gives x = 1 + 2, y = 3937 % 256 =
    // 97 and z = 1 + 15, so 127.3.97.16.
    const unsigned x = 1 + hash % 254;
    const unsigned y = (hash / 254) % 256;
    const unsigned z = 1 + (hash / (254 * 256)) % 254;
    return QStringLiteral("127.%1.%2.%3").arg(x).arg(y).arg(z);
}

TcpListener::TcpListener(quint16 port, QString address)
    : address_(std::move(address)), port_(port) {
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied.
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            // The server owns the socket as its child; the list only points to it. A connection
            // that is reset below still counts in connectionCount.
            connections_.push_back({socket, {}});
            if (resetEach_) {
                ResetConnection(*socket);
                continue;
            }
            // By socket, not by index: the probe's entry leaves the list.
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                const auto it =
                    std::find_if(connections_.begin(), connections_.end(),
                                 [socket](const Connection& c) { return c.socket == socket; });
                if (it == connections_.end())
                    return;
                it->bytes += socket->readAll();
                if (dropAfterFirst_)
                    socket->disconnectFromHost();
                // The hook comes after the bytes are stored, so it can already read them through
                // received().
                if (whenReceived_)
                    whenReceived_();
            });
        }
    });
    // An address given by the caller is tried once and kept even when it is taken; isListening
    // tells the outcome.
    const bool chosen = address_.isEmpty();
    if (chosen)
        address_ = OwnLoopbackAddress();
    // A chosen address that happens to be taken gives way to another one.
    for (int attempt = 0; !listen() && chosen && attempt < 20; ++attempt)
        address_ = OwnLoopbackAddress();
}

TcpListener::~TcpListener() {
    close();
}

bool TcpListener::listen() {
    if (server_.isListening())
        return true;
    return server_.listen(QHostAddress(address_), port_);
}

void TcpListener::stopListening() {
    // Connections already accepted stay open.
    server_.close();
}

void TcpListener::close() {
    server_.close();
    // The entries stay in the list, so received() still answers after closing.
    for (Connection& connection : connections_)
        if (connection.socket->state() != QAbstractSocket::UnconnectedState)
            connection.socket->close();
}

void TcpListener::resetConnections() {
    for (Connection& connection : connections_)
        if (connection.socket->state() != QAbstractSocket::UnconnectedState)
            ResetConnection(*connection.socket);
}

bool TcpListener::acceptWaitingNow() {
    // The newConnection handler runs within this call, so the connection is in the list on return.
    return server_.waitForNewConnection(0);
}

int TcpListener::openConnectionCount() const {
    int open = 0;
    for (const Connection& connection : connections_)
        open += connection.socket->state() == QAbstractSocket::ConnectedState;
    return open;
}

QByteArray TcpListener::received(int connection) const {
    // An index outside the list throws std::out_of_range.
    return connections_.at(static_cast<size_t>(connection)).bytes;
}

QByteArray TcpListener::received() const {
    QByteArray all;
    // Bytes are joined by connection, not by time: "A1" and "A2" on the first and "B" between them
    // on the second give "A1A2B".
    for (const Connection& connection : connections_)
        all += connection.bytes;
    return all;
}

bool TcpListener::waitForConnections(int count, int timeoutMs) {
    return WaitUntil([&] { return connectionCount() >= count; }, timeoutMs);
}

bool TcpListener::waitForReceived(int connection, const QByteArray& bytes, int timeoutMs) {
    // Waiting for the length and comparing afterwards makes wrong bytes fail at once instead of at
    // the timeout.
    return WaitUntil(
               [&] {
                   return connectionCount() > connection &&
                          received(connection).size() >= bytes.size();
               },
               timeoutMs) &&
           received(connection) == bytes;
}

bool TcpListener::waitForMarker(const MarkerSender& send, int connection, int timeoutMs) {
    RunPostedEvents();
    const QByteArray marker = NextMarker();
    send(marker);
    const auto index = static_cast<size_t>(connection);
    if (!WaitUntil(
            [&] {
                return connections_.size() > index && connections_[index].bytes.contains(marker);
            },
            timeoutMs))
        return false;
    // The reference is taken only after the wait, since connections accepted meanwhile can move
    // the vector's elements.
    QByteArray& bytes = connections_[index].bytes;
    bytes.remove(bytes.indexOf(marker), marker.size());
    return true;
}

bool TcpListener::waitForProbeConnection(int timeoutMs) {
    RunPostedEvents();
    QTcpSocket probe;
    probe.connectToHost(QHostAddress(address_), port_);
    const auto isProbe = [&](const Connection& connection) {
        // Unconnected sockets report port 0, so without the second test an ended connection could
        // pass for a probe that is not connected yet.
        return connection.socket->peerPort() == probe.localPort() && probe.localPort() != 0;
    };
    if (!WaitUntil([&] { return std::any_of(connections_.begin(), connections_.end(), isProbe); },
                   timeoutMs))
        return false;
    const auto it = std::find_if(connections_.begin(), connections_.end(), isProbe);
    it->socket->abort();
    connections_.erase(it);
    return true;
}

UdpListener::UdpListener(quint16 port, QString address)
    : address_(std::move(address)), port_(port) {
    connect(&socket_, &QUdpSocket::readyRead, this, &UdpListener::readPending);
    const bool chosen = address_.isEmpty();
    if (chosen)
        address_ = OwnLoopbackAddress();
    // A chosen address gets at most 21 binds, the first and 20 with a new address.
    for (int attempt = 0; !socket_.bind(QHostAddress(address_), port_) && chosen && attempt < 20;
         ++attempt)
        address_ = OwnLoopbackAddress();
}

void UdpListener::readPending() {
    // All waiting datagrams are read, because readyRead is not emitted again while one is left
    // pending.
    while (socket_.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket_.receiveDatagram();
        if (!datagram.isValid())
            break;
        // Both lists grow together, so the same index names a datagram and its sender.
        datagrams_.append(datagram.data());
        senders_.append(datagram.senderAddress());
    }
}

void UdpListener::clear() {
    datagrams_.clear();
    senders_.clear();
}

bool UdpListener::waitForDatagrams(int count, int timeoutMs) {
    return WaitUntil([&] { return datagrams_.size() >= count; }, timeoutMs);
}

bool UdpListener::waitForMarker(const MarkerSender& send, int timeoutMs) {
    RunPostedEvents();
    const QByteArray marker = NextMarker();
    send(marker);
    if (!WaitUntil([&] { return datagrams_.contains(marker); }, timeoutMs))
        return false;
    // The marker's sender goes too, or later senders would no longer match their datagrams.
    const qsizetype at = datagrams_.indexOf(marker);
    datagrams_.removeAt(at);
    senders_.removeAt(at);
    return true;
}

} // namespace qb::test

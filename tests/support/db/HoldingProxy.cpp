/*
 * Relays TCP connections between clients on loopback and the cluster's port, and lets a test hold
 * the traffic back, let it go or cut it. An acceptor thread opens one upstream connection for each
 * client and starts two pump threads, one for each direction, over a shared Link. One lock guards
 * the hold flags, the count of waiting pumps, the stop flag and the links; one condition variable
 * wakes held pumps and whoever waits for a hold. Connections come this way when their connection
 * string has passed through route().
 */
#include "qbtest/HoldingProxy.h"

#include <QRegularExpression>
#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace qbtest {

namespace {
sockaddr_in Loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}
} // namespace

struct HoldingProxy::Link {
    int client = -1;
    int server = -1;
    std::thread up, down;
    // Ends blocked reads in both pumps but closes nothing. The sockets are closed only after the
    // pumps are joined, so no pump can use a descriptor number that has been given out again.
    void shut() {
        ::shutdown(client, SHUT_RDWR);
        ::shutdown(server, SHUT_RDWR);
    }
};

HoldingProxy::HoldingProxy(const Cluster& cluster) : upstreamPort_(cluster.port) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // Port 0 lets the system pick a free port, which getsockname then reports for route().
    sockaddr_in a = Loopback(0);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listener_, 64) != 0)
        throw std::runtime_error("the holding proxy cannot listen on loopback");
    socklen_t len = sizeof a;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
}

HoldingProxy::~HoldingProxy() {
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    changed_.notify_all();
    // With the acceptor gone no link can be added any more, so the list taken next is complete.
    acceptor_.join();
    ::close(listener_);
    std::vector<std::shared_ptr<Link>> links;
    {
        std::lock_guard guard(lock_);
        // Taken out under the lock but joined without it, because a pump needs the lock to see
        // stopping_ and finish.
        links.swap(links_);
    }
    for (auto& link : links)
        link->shut();
    for (auto& link : links) {
        link->up.join();
        link->down.join();
        ::close(link->client);
        ::close(link->server);
    }
}

QString HoldingProxy::route(const QString& connectionString) const {
    QString routed = connectionString;
    routed.replace(QRegularExpression(QStringLiteral("Data Source=[^;]*;")),
                   QStringLiteral("Data Source=127.0.0.1,%1;").arg(port_));
    return routed;
}

void HoldingProxy::hold(Direction direction) {
    std::lock_guard guard(lock_);
    // Each call sets both flags: ToServer holds only that way, ToClient only the other, and any
    // other value both.
    holdToServer_ = direction != ToClient;
    holdToClient_ = direction != ToServer;
}

void HoldingProxy::release() {
    {
        std::lock_guard guard(lock_);
        holdToServer_ = holdToClient_ = false;
    }
    changed_.notify_all();
}

void HoldingProxy::cut() {
    std::lock_guard guard(lock_);
    for (auto& link : links_)
        link->shut();
}

bool HoldingProxy::holding() const {
    std::lock_guard guard(lock_);
    return waiting_ > 0;
}

bool HoldingProxy::waitHolding(int ms) const {
    std::unique_lock guard(lock_);
    // waiting_ counts pumps that have a chunk in hand, so this turns true when traffic has really
    // been stopped, not at the call of hold(). False means the time ran out.
    return changed_.wait_for(guard, std::chrono::milliseconds(ms), [this] { return waiting_ > 0; });
}

int HoldingProxy::connections() const {
    std::lock_guard guard(lock_);
    // Counts the links made so far; one whose connection has ended stays in the list until the
    // proxy is destroyed.
    return int(links_.size());
}

// The caller must have lock_.
bool HoldingProxy::held(bool toServer) const {
    return toServer ? holdToServer_ : holdToClient_;
}

void HoldingProxy::acceptLoop() {
    for (;;) {
        {
            std::lock_guard guard(lock_);
            if (stopping_)
                return;
        }
        pollfd fd{listener_, POLLIN, 0};
        // The 50 ms limit brings the loop back to stopping_ even when no client comes.
        if (::poll(&fd, 1, 50) <= 0)
            continue;
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0)
            continue;
        const int server = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = Loopback(upstreamPort_);
        if (::connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(client);
            ::close(server);
            continue;
        }
        const int yes = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        ::setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        auto link = std::make_shared<Link>();
        link->client = client;
        link->server = server;
        std::lock_guard guard(lock_);
        link->up = std::thread([this, link] { pump(link, true); });
        link->down = std::thread([this, link] { pump(link, false); });
        links_.push_back(link);
    }
}

// One direction: read a chunk, wait while that direction is held, pass it on.
void HoldingProxy::pump(const std::shared_ptr<Link>& link, bool toServer) {
    const int from = toServer ? link->client : link->server;
    const int to = toServer ? link->server : link->client;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        // At the end of the stream the other side gets a half-close, so it sees the end while the
        // opposite direction can go on.
        if (n <= 0)
            break;
        {
            std::unique_lock guard(lock_);
            if (held(toServer)) {
                ++waiting_;
                changed_.notify_all();
                changed_.wait(guard, [&] { return stopping_ || !held(toServer); });
                --waiting_;
            }
            if (stopping_)
                break;
        }
        // send may take only part of a chunk, so the rest is offered again. MSG_NOSIGNAL turns a
        // closed peer into an error here instead of a SIGPIPE.
        for (ssize_t sent = 0; sent < n;) {
            const ssize_t w = ::send(to, buffer + sent, size_t(n - sent), MSG_NOSIGNAL);
            if (w <= 0)
                return;
            sent += w;
        }
    }
    ::shutdown(to, SHUT_WR);
}

} // namespace qbtest

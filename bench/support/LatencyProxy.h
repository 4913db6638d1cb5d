#pragma once
// A loopback TCP proxy in front of the database server that delays each
// direction by a set time, as a server a WAN away, and counts what went
// through it: round trips (the turns in which a client sent and then waited
// for the server's answer, per connection, plus one for each new connection's
// handshake, which it also delays), statements (the protocol's Query and
// Execute messages) and the statements sent with their values. Benchmarks point the console's
// connection strings at port().
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace bench {

class LatencyProxy {
public:
    struct Counts {
        long roundTrips = 0;
        long statements = 0;
        long connections = 0;
        Counts operator-(const Counts& o) const {
            return {roundTrips - o.roundTrips, statements - o.statements,
                    connections - o.connections};
        }
    };

    LatencyProxy(int upstreamPort, int oneWayMs) : upstreamPort_(upstreamPort), delayMs_(oneWayMs) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in a = loopback(0);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listener_, 64);
        socklen_t len = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }

    ~LatencyProxy() {
        stopping_ = true;
        acceptor_.join();
        ::close(listener_);
        std::vector<std::shared_ptr<Link>> links;
        {
            std::lock_guard guard(lock_);
            links.swap(links_);
        }
        for (auto& link : links)
            link->stop();
    }

    int port() const { return port_; }
    void setDelay(int oneWayMs) { delayMs_ = oneWayMs; }

    // A server gone silent with its connections up: what arrives either way
    // is kept (a new connection's handshake too) until release() sends it on.
    void hold() { held_ = true; }
    void release() {
        held_ = false;
        std::lock_guard guard(lock_);
        for (auto& link : links_)
            for (Pipe* p : {&link->up, &link->down}) {
                { std::lock_guard pipeGuard(p->lock); }
                p->ready.notify_all();
            }
    }
    // True once something waits in a held pipe.
    bool holding() const {
        if (!held_)
            return false;
        std::lock_guard guard(lock_);
        for (const auto& link : links_)
            for (Pipe* p : {&link->up, &link->down}) {
                std::lock_guard pipeGuard(p->lock);
                if (!p->queue.empty())
                    return true;
            }
        return false;
    }

    Counts counts() const {
        std::lock_guard guard(lock_);
        return counts_;
    }
    // How long nothing went through, either way.
    std::chrono::milliseconds quietFor() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            Clock::now().time_since_epoch() - std::chrono::nanoseconds(lastTraffic_.load()));
    }
    // A statement as it went: on which connection, in which of its round
    // trips, its text and its bound values.
    struct Sent {
        int connection = 0;
        long turn = 0;
        std::string database; // as the connection's startup named it
        std::string text;
        std::vector<std::optional<std::string>> values;
    };
    // The statements sent since the last call (simple queries and executed ones).
    std::vector<Sent> takeSent() {
        std::lock_guard guard(lock_);
        std::vector<Sent> out;
        out.swap(sent_);
        return out;
    }

private:
    using Clock = std::chrono::steady_clock;

    static sockaddr_in loopback(int port) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return a;
    }

    struct Chunk {
        Clock::time_point due;
        std::string bytes;
    };

    // One direction of one connection: read, hold until due, write.
    struct Pipe {
        int from = -1, to = -1;
        std::mutex lock;
        std::condition_variable ready;
        std::deque<Chunk> queue;
        bool closed = false;
        std::thread reader, writer;
    };

    // The client's protocol messages, counted as they pass.
    struct Parser {
        std::string buffer;
        bool started = false;
        std::string database;
        template <typename OnMessage> void feed(const std::string& bytes, OnMessage&& on) {
            buffer += bytes;
            for (;;) {
                if (!started) {
                    if (buffer.size() < 8)
                        return;
                    const uint32_t len = be32(buffer.data());
                    const uint32_t code = be32(buffer.data() + 4);
                    if (buffer.size() < len)
                        return;
                    // The startup's parameters: name, value, ..., then an empty name.
                    for (size_t at = 8; code != 80877103 && at < len;) {
                        const std::string name = buffer.c_str() + at;
                        if (name.empty())
                            break;
                        at += name.size() + 1;
                        if (name == "database")
                            database = buffer.c_str() + at;
                        at += std::strlen(buffer.c_str() + at) + 1;
                    }
                    buffer.erase(0, len);
                    started = code != 80877103; // an SSL request comes before the startup
                    continue;
                }
                if (buffer.size() < 5)
                    return;
                const uint32_t len = be32(buffer.data() + 1);
                if (buffer.size() < len + 1)
                    return;
                on(buffer[0], buffer.substr(5, len - 4));
                buffer.erase(0, len + 1);
            }
        }
        static uint32_t be32(const char* p) {
            uint32_t v;
            std::memcpy(&v, p, 4);
            return ntohl(v);
        }
    };

    struct Link {
        LatencyProxy* owner = nullptr;
        Pipe up, down;        // client to server, server to client
        bool waiting = false; // the client spoke and has no answer yet
        int id = 0;
        long turns = 0; // this connection's round trips so far
        Parser parser;
        std::string parsed;                            // the text being bound
        std::vector<std::optional<std::string>> bound; // and its values
        void stop() {
            for (Pipe* p : {&up, &down}) {
                ::shutdown(p->from, SHUT_RDWR);
                {
                    std::lock_guard guard(p->lock);
                    p->closed = true;
                }
                p->ready.notify_all();
            }
            for (Pipe* p : {&up, &down}) {
                if (p->reader.joinable())
                    p->reader.join();
                if (p->writer.joinable())
                    p->writer.join();
            }
            ::close(up.from);
            ::close(down.from);
        }
    };

    void acceptLoop() {
        while (!stopping_) {
            pollfd fd{listener_, POLLIN, 0};
            if (::poll(&fd, 1, 50) <= 0)
                continue;
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0)
                continue;
            // A new connection's handshake takes a round trip of its own.
            std::this_thread::sleep_for(std::chrono::milliseconds(2 * delayMs_));
            const int server = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a = loopback(upstreamPort_);
            if (::connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
                ::close(client);
                ::close(server);
                continue;
            }
            const int yes = 1;
            ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            ::setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            auto link = std::make_shared<Link>();
            link->owner = this;
            link->up.from = client;
            link->up.to = server;
            link->down.from = server;
            link->down.to = client;
            {
                std::lock_guard guard(lock_);
                ++counts_.connections;
                ++counts_.roundTrips;
                link->id = int(counts_.connections);
                links_.push_back(link);
            }
            start(*link, link->up, true);
            start(*link, link->down, false);
        }
    }

    void start(Link& link, Pipe& pipe, bool fromClient) {
        pipe.reader = std::thread([this, &link, &pipe, fromClient] {
            char buf[65536];
            for (;;) {
                const ssize_t n = ::read(pipe.from, buf, sizeof buf);
                if (n <= 0)
                    break;
                std::string bytes(buf, size_t(n));
                noteTraffic(link, bytes, fromClient);
                touch();
                {
                    std::lock_guard guard(pipe.lock);
                    pipe.queue.push_back(
                        {Clock::now() + std::chrono::milliseconds(delayMs_), std::move(bytes)});
                }
                pipe.ready.notify_all();
            }
            {
                std::lock_guard guard(pipe.lock);
                pipe.closed = true;
            }
            pipe.ready.notify_all();
        });
        pipe.writer = std::thread([this, &pipe] {
            for (;;) {
                Chunk chunk;
                {
                    std::unique_lock guard(pipe.lock);
                    pipe.ready.wait(guard,
                                    [&] { return pipe.closed || (!pipe.queue.empty() && !held_); });
                    if (pipe.queue.empty())
                        break;
                    chunk = std::move(pipe.queue.front());
                    pipe.queue.pop_front();
                }
                std::this_thread::sleep_until(chunk.due); // after a hold, already due
                const char* p = chunk.bytes.data();
                size_t left = chunk.bytes.size();
                while (left > 0) {
                    const ssize_t n =
                        ::send(pipe.to, p, left, MSG_NOSIGNAL); // the peer may be gone
                    if (n <= 0)
                        return;
                    p += n;
                    left -= size_t(n);
                }
                touch();
            }
            ::shutdown(pipe.to, SHUT_WR);
        });
    }

    void touch() {
        lastTraffic_ =
            std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
                .count();
    }

    void noteTraffic(Link& link, const std::string& bytes, bool fromClient) {
        std::lock_guard guard(lock_);
        if (!fromClient) {
            if (link.waiting) {
                ++counts_.roundTrips;
                ++link.turns;
            }
            link.waiting = false;
            return;
        }
        link.waiting = true;
        link.parser.feed(bytes, [this, &link](char type, const std::string& body) {
            if (type == 'Q' || type == 'E')
                ++counts_.statements;
            if (type == 'Q')
                sent_.push_back({link.id, link.turns + 1, link.parser.database, body.c_str(), {}});
            else if (type == 'P') // name, then the text
                link.parsed = body.c_str() + std::strlen(body.c_str()) + 1;
            else if (type == 'B')
                link.bound = boundValues(body);
            else if (type == 'E')
                sent_.push_back(
                    {link.id, link.turns + 1, link.parser.database, link.parsed, link.bound});
        });
    }

    // A Bind message's parameter values (text format; null as nullopt).
    static std::vector<std::optional<std::string>> boundValues(const std::string& body) {
        std::vector<std::optional<std::string>> values;
        size_t at = std::strlen(body.c_str()) + 1; // the portal
        at += std::strlen(body.c_str() + at) + 1;  // the statement
        auto i16 = [&] {
            uint16_t v;
            std::memcpy(&v, body.data() + at, 2);
            at += 2;
            return int(ntohs(v));
        };
        at += 2 * size_t(i16()); // format codes
        const int count = i16();
        for (int i = 0; i < count && at + 4 <= body.size(); ++i) {
            const int32_t len = int32_t(Parser::be32(body.data() + at));
            at += 4;
            if (len < 0) {
                values.emplace_back(std::nullopt);
                continue;
            }
            values.emplace_back(body.substr(at, size_t(len)));
            at += size_t(len);
        }
        return values;
    }

    int upstreamPort_;
    std::atomic<int> delayMs_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> held_{false};
    std::atomic<int64_t> lastTraffic_{0};
    std::thread acceptor_;
    mutable std::mutex lock_;
    Counts counts_;
    std::vector<Sent> sent_;
    std::vector<std::shared_ptr<Link>> links_;
};

} // namespace bench

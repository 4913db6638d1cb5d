#pragma once
// A loopback TCP proxy in front of the run's database cluster that can hold
// the traffic while the connections stay up: a server that has gone silent
// without closing anything. Bytes that arrive while held are kept and go on
// in order once released; a connection made while held is accepted and its
// handshake held too. cut() ends every connection as a lost link does.
//
//   qbtest::HoldingProxy proxy(db.cluster());
//   settings.productionDB = proxy.route(db.connectionString());
//   proxy.hold();                       // the next command gets no answer
//   ...
//   proxy.release();
#include "qbtest/TestDatabase.h"

#include <QString>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qbtest {

class HoldingProxy {
public:
    enum Direction { Both, ToServer, ToClient };

    explicit HoldingProxy(const Cluster& cluster);
    ~HoldingProxy();
    HoldingProxy(const HoldingProxy&) = delete;
    HoldingProxy& operator=(const HoldingProxy&) = delete;

    int port() const { return port_; }
    // The connection string with its Data Source pointed at this proxy.
    QString route(const QString& connectionString) const;

    // ToClient: the server gets what the client sends and acts on it, but
    // its answers are kept (a write done, its reply never heard).
    void hold(Direction direction = Both);
    void release();
    // Closes every connection (both ends) as a lost link does.
    void cut();
    // True once a chunk of bytes waits in a held direction.
    bool holding() const;
    // Waits (up to `ms`) until a chunk waits in a held direction.
    bool waitHolding(int ms = 30000) const;
    int connections() const;

private:
    struct Link;
    void acceptLoop();
    void pump(const std::shared_ptr<Link>& link, bool toServer);
    bool held(bool toServer) const;

    int upstreamPort_ = 0;
    int listener_ = -1;
    int port_ = 0;
    bool stopping_ = false;
    bool holdToServer_ = false;
    bool holdToClient_ = false;
    int waiting_ = 0; // chunks waiting in a held direction
    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    std::vector<std::shared_ptr<Link>> links_;
    std::thread acceptor_;
};

} // namespace qbtest

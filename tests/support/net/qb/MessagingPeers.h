#pragma once
// The console's messaging service aimed at loopback peers of the test's own
// 127.x.y.z address: listeners for both broadcast channels and one
// configuration server, the user's BroadcastAddress setting and
// sConfigServers pointing there. The caller sets QUELLBORNE_REGISTRY first.
#include "qb/NetListeners.h"
#include "qbtest/TestSession.h"

#include <gtest/gtest.h>
#include <memory>

using qbtest::TestSession;

namespace qb::test {

class MessagingPeers {
public:
    // Opens the listeners and points the settings at them.
    ::testing::AssertionResult setUp();
    // Closes the links and the listeners; sConfigServers is emptied.
    void tearDown();

    // Opens the service as the main window's load does: both channels
    // prepared, the configuration server linked.
    void open();
    // Opens it, waits until the configuration server has its connection and
    // forgets what the opening sent.
    ::testing::AssertionResult start();
    // Sends a marker through each channel aimed at this address, and the
    // configuration-server link when that is up, and waits for each: all that
    // was sent before has arrived by then.
    ::testing::AssertionResult awaitTraffic();
    // The configuration server resets its connection and takes no new one;
    // success once the console's link has seen it go.
    ::testing::AssertionResult resetConfigServer();
    // Forgets what the listeners received so far.
    void clear();
    // What the configuration server received since the last clear.
    QByteArray configReceived() const;
    bool waitForConfig(const QByteArray& bytes);
    // Sends a marker on every transport and waits for it: success when nothing
    // else arrived since the last clear.
    ::testing::AssertionResult nothingSent();

    QString address;
    std::unique_ptr<UdpListener> updateChannel; // port 11103
    std::unique_ptr<UdpListener> adminChannel;  // port 13182
    std::unique_ptr<TcpListener> configServer;  // port 17778

private:
    qsizetype configMark_ = 0;
};

} // namespace qb::test

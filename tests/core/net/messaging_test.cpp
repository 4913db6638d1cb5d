// The messaging service alone, on loopback listeners. This test does not
// even link Qt's widgets: no window can be made.
#include "qb/NetListeners.h"
#include "qb/ScriptedDialogs.h"
#include "qb/ServerMessaging.h"
#include "qb/ServiceBoxes.h"
#include "qb/Session.h"

#include <QPointer>
#include <gtest/gtest.h>

#include <optional>

using namespace qb;
using qb::test::ScriptedDialogs;
using qb::test::TcpListener;
using qb::test::UdpListener;
using qb::test::WaitUntil;

namespace {

// Both channels and `servers` configuration servers on the test's own address.
struct Peers {
    // Must stay declared before `admin`, which binds to this listener's address; members are
    // initialised in the order they are declared. Sharing the address lets one broadcast host
    // reach both ports.
    UdpListener update{kUpdateBroadcastPort};
    UdpListener admin{kAdminMessageBroadcastPort, update.address()};
    std::vector<std::unique_ptr<TcpListener>> servers;

    explicit Peers(int count) {
        for (int i = 0; i < count; ++i)
            servers.push_back(std::make_unique<TcpListener>());
    }
    // Joined with "|", the form in which the host list is handed to the links. The order fixes the
    // index each server has in the tests.
    QString hosts() const {
        QStringList list;
        for (const auto& server : servers)
            list << server->address();
        return list.join(u'|');
    }
};

// Opened as the main window's load opens the console's one; refusals recorded.
struct OpenService {
    ServerMessaging messaging;
    QStringList refusals;

    // The audit closure captures `this`, so the object has to stay where it was built. Linking
    // merely starts here; a test waits with linked() before it sends.
    OpenService(const Peers& peers, const QString& hosts) {
        messaging.PrepareBroadcastChannels(peers.update.address());
        ConfigServerLink::Wiring wiring;
        wiring.writeAudit = [this](int32_t, const QString& details) { refusals << details; };
        wiring.auditExemptHosts = {};
        wiring.unreached = &SayConfigServerUnreached;
        messaging.ConnectConfigServers(hosts, std::move(wiring));
    }
    bool linked(int index) {
        return WaitUntil([&] {
            return messaging.configLinks().state(index) == QAbstractSocket::ConnectedState;
        });
    }
    // The judgement comes through the callback once events have run, so this waits for it. The
    // optional tells "not judged yet" from a judgement with empty lists; after a timeout the
    // caller gets an empty one and the test has already failed.
    ConfigDelivery sendAndJudge(const QString& text) {
        std::optional<ConfigDelivery> delivery;
        messaging.SendToConfig(text, nullptr,
                               [&](const ConfigDelivery& judged) { delivery = judged; });
        EXPECT_TRUE(WaitUntil([&] { return delivery.has_value(); }));
        return delivery.value_or(ConfigDelivery{});
    }
};

TEST(ServerMessaging, TellsTheServersTheSameBytesAsEverWithoutAnyWindow) {
    Peers peers(2);
    OpenService service(peers, peers.hosts());
    // Preparing the channels sends a datagram on each. They are awaited and then cleared, or they
    // would turn up in the exact lists compared below.
    ASSERT_TRUE(peers.update.waitForDatagrams(1) && peers.admin.waitForDatagrams(1));
    ASSERT_TRUE(service.linked(0) && service.linked(1));
    peers.update.clear();
    peers.admin.clear();

    std::optional<ConfigDelivery> delivery;
    // The first text goes to the update channel alone, the second to the admin channel and to
    // every configuration server.
    service.messaging.TellServers("ABC123@|BP@25000@|", "ABC123|%BP|25000|ABC123@", nullptr,
                                  [&](const ConfigDelivery& judged) { delivery = judged; });
    // These two calls each serve one path: the first text must be missing from the admin
    // datagrams, the second from the configuration streams.
    service.messaging.SendToConfig(QString::fromUtf8("T1|%SM|R\u00e9sum\u00e9|T1@"));
    service.messaging.SendAdminMessage("T1|%LO|0|T1@");

    ASSERT_TRUE(peers.update.waitForDatagrams(1));
    ASSERT_TRUE(peers.admin.waitForDatagrams(2));
    EXPECT_EQ(peers.update.datagrams(), QList<QByteArray>{"ABC123@|BP@25000@|"});
    EXPECT_EQ(peers.admin.datagrams(),
              (QList<QByteArray>{"ABC123|%BP|25000|ABC123@", "T1|%LO|0|T1@"}));
    // TCP keeps no message borders, so both texts are expected back to back on the server's first
    // connection, with each accented letter as one byte.
    for (const auto& server : peers.servers)
        EXPECT_TRUE(server->waitForReceived(0, "ABC123|%BP|25000|ABC123@T1|%SM|R\xe9sum\xe9|T1@"));
    ASSERT_TRUE(WaitUntil([&] { return delivery.has_value(); }));
    EXPECT_TRUE(delivery->delivered());
    EXPECT_EQ(delivery->sent, peers.hosts().split(u'|'));
}

TEST(ServerMessaging, TheResultNamesEveryServerTheTextDidNotReach) {
    Peers peers(3);
    const QString dropping = peers.servers[0]->address();
    const QString down = peers.servers[1]->address();
    const QString steady = peers.servers[2]->address();
    peers.servers[1]->stopListening(); // refuses from the start
    OpenService service(peers, peers.hosts());
    ASSERT_TRUE(service.linked(0) && service.linked(2));
    // Waits until the refusal is known; before that the link could still be on its way, and the
    // send would not meet a server that is down.
    ASSERT_TRUE(WaitUntil([&] { return service.messaging.configLinks().refusalReported(down); }));

    ScriptedDialogs dialogs;
    dialogs.expect("Unable to send message to config server at " + down);
    ConfigDelivery delivery = service.sendAndJudge("T1|%LO|0|T1@");
    EXPECT_FALSE(delivery.delivered());
    EXPECT_EQ(delivery.failed, QStringList{down});
    EXPECT_EQ(delivery.sent, (QStringList{dropping, steady}));

    // A server that drops its connection just before a text comes: its link
    // still looked up when the text was written, so no box, but not delivered.
    peers.servers[0]->close();
    dialogs.expect("Unable to send message to config server at " + down);
    delivery = service.sendAndJudge("T2|%LO|0|T2@");
    EXPECT_EQ(delivery.failed, (QStringList{dropping, down}));
    EXPECT_EQ(delivery.sent, QStringList{steady});
    EXPECT_TRUE(peers.servers[2]->waitForReceived(0, "T1|%LO|0|T1@T2|%LO|0|T2@"));
    // The second text went out on a connection the server had already closed, so the first is
    // still all it received.
    EXPECT_EQ(peers.servers[0]->received(), "T1|%LO|0|T1@");

    // Noticed by now: the next text costs its box as well.
    dialogs.expect("Unable to send message to config server at " + dropping)
        .expect("Unable to send message to config server at " + down);
    // Both boxes were scripted in the order of the host list, and the server that works comes
    // last, so neither box may keep the text from it.
    delivery = service.sendAndJudge("T3|%LO|0|T3@");
    EXPECT_EQ(delivery.failed, (QStringList{dropping, down}));
    EXPECT_EQ(delivery.sent, QStringList{steady});
}

TEST(ServerMessaging, TheSessionOwnsTheServiceAndReleasesItAtItsEnd) {
    Session session;
    // Using the service before it has been made raises an error instead of following a null
    // pointer.
    EXPECT_THROW(*session.messaging, std::logic_error);
    MakeMessaging(session);
    QPointer<ServerMessaging> made = session.messaging.get();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->configLinks().count(), 0);
    EXPECT_EQ(made->updateChannel().RemotePort(), kUpdateBroadcastPort);
    EXPECT_EQ(made->adminChannel().RemotePort(), kAdminMessageBroadcastPort);
    session.EndServices();
    // The QPointer turns null when its object is destroyed, which shows that EndServices deleted
    // the service and did not merely let go of it.
    EXPECT_FALSE(made);
}

} // namespace

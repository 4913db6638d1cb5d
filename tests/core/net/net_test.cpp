/*
 * Exercises message envelopes, network settings, UDP broadcast channels and the TCP links to
 * configuration servers, using real listeners on loopback addresses. Texts are built as envelopes,
 * turned into Windows-1252 bytes and compared with what a listener received. The link tests share
 * RecordingLinks, which wires a ConfigServerLink to collect its audit records. They let links
 * settle before sending, because connections, refusals and delivery judgements arrive through the
 * event loop. Reconnect passes are called by hand rather than awaited from the timer. The last
 * part checks the TCP listener the other tests rely on.
 */
#include "qb/BroadcastChannel.h"
#include "qb/ConfigServerLink.h"
#include "qb/CurrentError.h"
#include "qb/Envelopes.h"
#include "qb/NetListeners.h"
#include "qb/Registry.h"
#include "qb/ScriptedDialogs.h"
#include "qb/ServiceBoxes.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>

using namespace qb;
using qb::test::MarkerSender;
using qb::test::OwnLoopbackAddress;
using qb::test::ScriptedDialogs;
using qb::test::TcpListener;
using qb::test::UdpListener;
using qb::test::WaitUntil;

namespace {

QString str(const char* text) {
    return QString::fromUtf8(text);
}

// Sends a listener's marker over the channel under test, behind whatever was sent before, so a
// test can tell when the earlier datagrams are in. The closure refers to the channel, which must
// outlive it.
MarkerSender through(BroadcastChannel& channel) {
    return [&channel](const QByteArray& marker) { channel.SendData(QString::fromLatin1(marker)); };
}

// ---------------------------------------------------------------- envelopes

TEST(Envelopes, BuildTheThreeForms) {
    // The forms differ when nobody is addressed: the recipient list still yields "%LO|1@", while
    // the per-recipient form, one message for each id, yields nothing.
    const QStringList both{"T1", "T2"};
    struct Case {
        const char* name;
        QString built;
        const char* expected;
    } cases[] = {
        {"recipient list", RecipientListEnvelope(both, "%LO|1"), "T1|T2|%LO|1@"},
        {"recipient list, nobody", RecipientListEnvelope({}, "%LO|1"), "%LO|1@"},
        {"per recipient", PerRecipientEnvelope(both, "%LO|1"), "T1|%LO|1|T1@T2|%LO|1|T2@"},
        {"per recipient, nobody", PerRecipientEnvelope({}, "%LO|1"), ""},
        {"update, no argument", UpdateBroadcastEnvelope(both, "LO"), "T1@T2@|LO@|"},
        {"update, one argument", UpdateBroadcastEnvelope({"T1"}, "BP", {"25000"}),
         "T1@|BP@25000@|"},
        {"update, two arguments", UpdateBroadcastEnvelope({"T1"}, "XC", {"a", "b"}),
         "T1@|XC@a@b@|"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.built, str(c.expected)) << c.name;
}

TEST(Envelopes, ReservedCharactersAreRefusedNotSent) {
    // Counts just a RuntimeError with number 5 as a refusal. Another number gives false, and an
    // exception of another type leaves the lambda and fails the test.
    const auto refused = [](const std::function<void()>& build) {
        try {
            build();
        } catch (const RuntimeError& error) {
            return error.number() == 5;
        }
        return false;
    };
    EXPECT_TRUE(refused([] { PerRecipientEnvelope({"T1@X"}, "%LO|1"); }));
    EXPECT_TRUE(refused([] { RecipientListEnvelope({"T1|X"}, "%LO|1"); }));
    // Let through, this would read as two messages: "T1|%SM|hi@" and a logoff "T2|%LO|0@" that
    // nobody asked for. The next two cases do the same through the other forms.
    EXPECT_TRUE(refused([] { RecipientListEnvelope({"T1"}, "%SM|hi@T2|%LO|0"); }));
    EXPECT_TRUE(refused([] { PerRecipientEnvelope({"T1"}, "%LO|0|T1@T2|%LO|0"); }));
    EXPECT_TRUE(refused([] { UpdateBroadcastEnvelope({"T1"}, "BP", {"1@|LO"}); }));
    EXPECT_TRUE(refused([] { UpdateBroadcastEnvelope({"T1"}, "B|P"); }));
}

TEST(Envelopes, WireBytesAreWindows1252WithNothingAdded) {
    // The expected literal is split after \x80 because a hex escape takes in every hex digit that
    // follows; unsplit, the "5" would become part of the escape.
    EXPECT_EQ(WireBytes(str("T1|%SM|caf\u00e9 \u20ac5|T1@")), QByteArray("T1|%SM|caf\xe9 \x80"
                                                                         "5|T1@"));
    // The conversion itself does not refuse: a character without a Windows-1252 byte becomes "?".
    // Refusing it is left to the message builders.
    EXPECT_EQ(WireBytes(str("\u03a9")), QByteArray("?"));
    EXPECT_EQ(WireBytes(QString()), QByteArray());
}

TEST(ConfigHostList, KeepsOrderAndDropsEmptyAndRepeatedHosts) {
    // A repeated host keeps the place of its first mention, and the empty element between the bars
    // and the one after the last bar vanish.
    EXPECT_EQ(ConfigHostList("a|b|a||c|"), QStringList({"a", "b", "c"}));
    // Hosts are compared with case, so these two stay separate.
    EXPECT_EQ(ConfigHostList("A|a"), QStringList({"A", "a"}));
    EXPECT_TRUE(ConfigHostList("").isEmpty());
    EXPECT_EQ(ConfigHostList(kDefaultConfigAuditExemptHosts).size(), 2);
}

TEST(NetSettings, BroadcastAddressAndExemptHostsComeFromTheUsersSectionWithDefaults) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Points the registry calls at an empty temporary folder before the first read, so the
    // defaults below do not depend on the user's own settings.
    qputenv("QUELLBORNE_REGISTRY", folder.path().toUtf8());
    EXPECT_EQ(BroadcastAddressSetting(), "255.255.255.255");
    EXPECT_EQ(ConfigAuditExemptHostsSetting(), QStringList({"127.0.0.1", "localhost"}));

    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Quellborne Trading\\UserAdmin", 0,
                             nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size sent is one more than the text, to include the terminating zero that a REG_SZ value
    // carries; QByteArray keeps one behind its data. A failed ASSERT in here leaves the lambda,
    // not the test.
    const auto set = [&](const char* name, const QByteArray& text) {
        ASSERT_EQ(RegSetValueEx(key, name, 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(text.constData()),
                                static_cast<DWORD>(text.size() + 1)),
                  ERROR_SUCCESS);
    };
    set("BroadcastAddress", "127.3.2.1");
    set("ConfigAuditExemptHosts", "cfg-test||10.0.0.9|");
    RegCloseKey(key);
    // The same calls now give other answers, so a setting is read afresh each time and not kept
    // from the first read.
    EXPECT_EQ(BroadcastAddressSetting(), "127.3.2.1");
    EXPECT_EQ(ConfigAuditExemptHostsSetting(), QStringList({"cfg-test", "10.0.0.9"}));
    // The variable belongs to the whole process; left set, it would lead later tests to a folder
    // that is deleted with this test.
    qunsetenv("QUELLBORNE_REGISTRY");
}

// ------------------------------------------------------- broadcast channels

TEST(BroadcastChannels, LoadSendsOneEmptyDatagramOnEachAndFindsTheWorkstationAddress) {
    // The admin listener takes the same address on its own port, because PrepareBroadcastChannels
    // is given one host for both channels.
    UdpListener update(kUpdateBroadcastPort);
    UdpListener admin(kAdminMessageBroadcastPort, update.address());
    ASSERT_TRUE(update.isBound() && admin.isBound());

    BroadcastChannel wsUpdate(kUpdateBroadcastPort), wsAdminMsg(kAdminMessageBroadcastPort);
    const QString localIP = PrepareBroadcastChannels(wsUpdate, wsAdminMsg, update.address());

    // Once the marker is in, the lists are complete, so comparing them also proves that no second
    // datagram was sent.
    ASSERT_TRUE(update.waitForMarker(through(wsUpdate)));
    ASSERT_TRUE(admin.waitForMarker(through(wsAdminMsg)));
    EXPECT_EQ(update.datagrams(), QList<QByteArray>{QByteArray()});
    EXPECT_EQ(admin.datagrams(), QList<QByteArray>{QByteArray()});
    EXPECT_EQ(wsUpdate.RemoteHost(), update.address());
    EXPECT_EQ(wsAdminMsg.RemotePort(), kAdminMessageBroadcastPort);

    EXPECT_NE(localIP, "0.0.0.0");
    // The address reported to the caller is checked against the one the listener saw the datagram
    // come from.
    EXPECT_EQ(QHostAddress(localIP), update.senders().first()) << localIP.toStdString();
    EXPECT_EQ(wsAdminMsg.LocalIP(), localIP);
}

TEST(BroadcastChannels, EverySendIsOneDatagramOfTheTextAlone) {
    UdpListener update(kUpdateBroadcastPort);
    UdpListener admin(kAdminMessageBroadcastPort, update.address());
    BroadcastChannel wsUpdate(kUpdateBroadcastPort, update.address());
    BroadcastChannel wsAdminMsg(kAdminMessageBroadcastPort, update.address());

    wsUpdate.SendData("ABC123@|BP@25000@|");
    wsUpdate.SendData("ABC123@|LO@|");
    wsAdminMsg.SendData(str("ABC123|%SM|R\u00e9sum\u00e9|ABC123@"));

    ASSERT_TRUE(update.waitForMarker(through(wsUpdate)));
    ASSERT_TRUE(admin.waitForMarker(through(wsAdminMsg)));
    EXPECT_EQ(update.datagrams(), (QList<QByteArray>{"ABC123@|BP@25000@|", "ABC123@|LO@|"}));
    EXPECT_EQ(admin.datagrams(), QList<QByteArray>{"ABC123|%SM|R\xe9sum\xe9|ABC123@"});
}

TEST(BroadcastChannels, AHostThatCannotBeResolvedRaisesForTheCaller) {
    // Built outside the try: an empty host is accepted here, and the error comes from the send.
    BroadcastChannel channel(kUpdateBroadcastPort, QString());
    try {
        channel.SendData("x");
        FAIL() << "no error";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.number(), 11001);
    }
}

// -------------------------------------------------- configuration servers

struct Audit {
    int32_t code;
    QString details;
};

// Links wired to record their audit records; the workstation is "10.9.8.7".
struct RecordingLinks {
    // Declared before `links` and so destroyed after it: the audit closure writes into this vector
    // for as long as the links exist.
    std::vector<Audit> audits;
    ConfigServerLink links;

    // The closure captures `this`, so the object must not be moved or copied. With wireLocalIP
    // false the address callback stays unset, and the links have to find the workstation's address
    // themselves.
    explicit RecordingLinks(QStringList exempt = {}, bool wireLocalIP = true) {
        ConfigServerLink::Wiring wiring;
        wiring.writeAudit = [this](int32_t code, const QString& details) {
            audits.push_back({code, details});
        };
        if (wireLocalIP)
            wiring.localIP = [] { return QStringLiteral("10.9.8.7"); };
        wiring.auditExemptHosts = std::move(exempt);
        wiring.unreached = &SayConfigServerUnreached;
        links.setWiring(std::move(wiring));
    }
    // The index counts hosts after empty and repeated ones are dropped, in the order
    // aConfigHosts() gives.
    bool settled(int index, QAbstractSocket::SocketState state) {
        return WaitUntil([&] { return links.state(index) == state; });
    }
    // Sends and waits for what reached whom.
    ConfigDelivery sendAndJudge(const QString& text) {
        // Stays empty until the links have judged the send, which happens after SendToConfig has
        // returned; a failed wait is reported here and yields an empty judgement.
        std::optional<ConfigDelivery> delivery;
        links.SendToConfig(text, nullptr, [&](const ConfigDelivery& judged) { delivery = judged; });
        EXPECT_TRUE(WaitUntil([&] { return delivery.has_value(); }));
        return delivery.value_or(ConfigDelivery{});
    }
};

TEST(ConfigServerLink, SendGoesToEveryConnectedServerAndADownOneCostsOneBox) {
    TcpListener first, third;
    // An address of the test's own with no listener on it, so connecting there is refused. It
    // stands between the two live hosts to show that a failure does not end the walk through the
    // list.
    const QString down = OwnLoopbackAddress();
    ASSERT_TRUE(first.isListening() && third.isListening());

    RecordingLinks r({}, false);
    r.links.ConnectConfigServers(first.address() + "|" + down + "|" + third.address());
    ASSERT_EQ(r.links.aConfigHosts(), QStringList({first.address(), down, third.address()}));
    ASSERT_TRUE(r.settled(0, QAbstractSocket::ConnectedState));
    ASSERT_TRUE(r.settled(2, QAbstractSocket::ConnectedState));
    ASSERT_TRUE(WaitUntil([&] { return r.links.refusalReported(down); }));
    // The refusal and the return to unconnected are awaited separately, so the send below meets a
    // link at rest and not one in the middle of an attempt.
    ASSERT_TRUE(r.settled(1, QAbstractSocket::UnconnectedState));
    ASSERT_EQ(r.audits.size(), 1u);
    EXPECT_EQ(r.audits[0].details, "Unable to connect to config server " + down + " from 127.0.0.1")
        << "unwired, the record names the address the system uses to reach the host";

    ScriptedDialogs dialogs;
    dialogs.expect("Unable to send message to config server at " + down);
    r.links.SendToConfig("ABC123|%BP|25000|ABC123@");
    EXPECT_TRUE(first.waitForReceived(0, "ABC123|%BP|25000|ABC123@"));
    EXPECT_TRUE(third.waitForReceived(0, "ABC123|%BP|25000|ABC123@"));
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].title, "QuellborneAdmin");
    EXPECT_EQ(dialogs.boxes()[0].buttons(), vbOKOnly);

    // The next text follows in the same stream, as Windows-1252 bytes.
    dialogs.expect("Unable to send message to config server at " + down);
    r.links.SendToConfig(str("T1|%SM|\u00e9|T1@"));
    EXPECT_TRUE(first.waitForReceived(0, "ABC123|%BP|25000|ABC123@T1|%SM|\xe9|T1@"));
    EXPECT_TRUE(third.waitForReceived(0, "ABC123|%BP|25000|ABC123@T1|%SM|\xe9|T1@"));
    // Both texts came over one connection: a send uses the standing link and does not open its
    // own.
    EXPECT_EQ(first.connectionCount(), 1);
}

TEST(ConfigServerLink, NoServersMeansNoLinkNoBoxAndAnIdlePass) {
    ScriptedDialogs dialogs; // any box would fail the test
    RecordingLinks r;
    r.links.ConnectConfigServers("");
    EXPECT_EQ(r.links.count(), 0);
    r.links.SendToConfig("T1|%LO|0|T1@");
    r.links.ReconnectPass();
    EXPECT_FALSE(r.links.reconnectTimer().isActive()) << "nothing to relink: no wake-ups";
    EXPECT_TRUE(r.audits.empty());
}

TEST(ConfigServerLink, AHostListedTwiceIsLinkedOnceAndEmptyElementsAreSkipped) {
    TcpListener server, other;
    RecordingLinks r;
    // Reads as "|A||A|B|" and must leave A and B, with one link each.
    r.links.ConnectConfigServers("|" + server.address() + "||" + server.address() + "|" +
                                 other.address() + "|");
    EXPECT_EQ(r.links.aConfigHosts(), QStringList({server.address(), other.address()}));
    ASSERT_TRUE(other.waitForConnections(1));
    ASSERT_TRUE(server.waitForConnections(1));
    // The listener's own probe connects after the links did. Once it has been accepted, a second
    // link to this server would have been counted too; the probe itself is not.
    ASSERT_TRUE(server.waitForProbeConnection());
    EXPECT_EQ(server.connectionCount(), 1);
    EXPECT_TRUE(r.audits.empty());
}

TEST(ConfigServerLink, ARefusingHostIsAuditedOnceUntilItHasConnectedAgain) {
    TcpListener server;
    // The listener keeps its address after it stops, so the host refuses now and can come back
    // under the same name later in the test.
    server.stopListening();
    const QString host = server.address();
    RecordingLinks r;
    r.links.ConnectConfigServers(host);
    ASSERT_TRUE(WaitUntil([&] { return r.audits.size() == 1; }));
    EXPECT_EQ(r.audits[0].code, 12);
    EXPECT_EQ(r.audits[0].details, "Unable to connect to config server " + host + " from 10.9.8.7");

    // Each round waits for unconnected before and after the pass, so three separate attempts are
    // refused and none is cut short by the next.
    for (int pass = 0; pass < 3; ++pass) { // refused again and again
        ASSERT_TRUE(r.settled(0, QAbstractSocket::UnconnectedState));
        r.links.ReconnectPass();
        ASSERT_TRUE(r.settled(0, QAbstractSocket::UnconnectedState));
    }
    // Settled back to unconnected, the link has handled its refusal.
    EXPECT_EQ(r.audits.size(), 1u);

    // The server comes back: the next pass links it and clears the mark.
    ASSERT_TRUE(server.listen());
    r.links.ReconnectPass();
    ASSERT_TRUE(r.settled(0, QAbstractSocket::ConnectedState));
    // Connecting is what removes the mark; without that the later refusal would go unrecorded.
    EXPECT_FALSE(r.links.refusalReported(host));
    ASSERT_TRUE(server.waitForConnections(1));

    // It goes away and refuses anew: one more record.
    server.close();
    ASSERT_TRUE(r.settled(0, QAbstractSocket::UnconnectedState));
    EXPECT_EQ(r.audits.size(), 1u) << "a closed connection is not a refusal";
    // The first pass after the close is refused and writes the second record; the one after it
    // finds the mark set again and adds nothing.
    r.links.ReconnectPass();
    ASSERT_TRUE(WaitUntil([&] { return r.audits.size() == 2; }));
    r.links.ReconnectPass();
    ASSERT_TRUE(r.settled(0, QAbstractSocket::UnconnectedState));
    EXPECT_EQ(r.audits.size(), 2u);
}

TEST(ConfigServerLink, AnExemptHostIsNeverAuditedButStillRetried) {
    TcpListener server;
    server.stopListening();
    const QString host = server.address();
    RecordingLinks r({"127.0.0.1", host});
    r.links.ConnectConfigServers(host);
    for (int pass = 0; pass < 2; ++pass) {
        // Waits on the link's state, because an exempt host's refusal leaves neither a record nor
        // a mark to wait for.
        ASSERT_TRUE(r.settled(0, QAbstractSocket::UnconnectedState));
        r.links.ReconnectPass();
    }
    ASSERT_TRUE(r.settled(0, QAbstractSocket::UnconnectedState));
    EXPECT_TRUE(r.audits.empty());
    EXPECT_FALSE(r.links.refusalReported(host));

    ASSERT_TRUE(server.listen());
    r.links.ReconnectPass();
    EXPECT_TRUE(r.settled(0, QAbstractSocket::ConnectedState));
}

// Each pass makes one connect for a closed link, to the host's one address:
// a server that drops every connection sees one more per pass, no more.
TEST(ConfigServerLink, APassConnectsAClosedLinkOnce) {
    TcpListener server;
    RecordingLinks r;
    r.links.ConnectConfigServers(server.address());
    for (int pass = 0; pass < 3; ++pass) {
        ASSERT_TRUE(r.settled(0, QAbstractSocket::ConnectedState));
        // Drops the open connection but keeps listening, so the next pass connects and is not
        // refused.
        server.resetConnections();
        ASSERT_TRUE(r.settled(0, QAbstractSocket::UnconnectedState));
        r.links.ReconnectPass();
    }
    ASSERT_TRUE(r.settled(0, QAbstractSocket::ConnectedState));
    ASSERT_TRUE(server.waitForProbeConnection());
    // One connection from the first linking and one from each of the three passes make 4; a pass
    // that tried twice would give more.
    EXPECT_EQ(server.connectionCount(), 4);
    EXPECT_TRUE(r.audits.empty()) << "a dropped connection is not a refusal";
}

TEST(ConfigServerLink, APassRelinksAServerThatClosedAndLeavesLiveLinksAlone) {
    TcpListener steady, flaky;
    RecordingLinks r;
    r.links.ConnectConfigServers(steady.address() + "|" + flaky.address());
    ASSERT_TRUE(steady.waitForConnections(1) && flaky.waitForConnections(1));
    ASSERT_TRUE(r.settled(1, QAbstractSocket::ConnectedState));

    flaky.close(); // the server drops the link and restarts
    ASSERT_TRUE(r.settled(1, QAbstractSocket::UnconnectedState));
    ASSERT_TRUE(flaky.listen());
    r.links.ReconnectPass();
    // The count includes the connection from before the restart, so the new one is the second and
    // has index 1 in the check below.
    ASSERT_TRUE(flaky.waitForConnections(2));
    ASSERT_TRUE(r.settled(1, QAbstractSocket::ConnectedState));

    ScriptedDialogs dialogs; // both linked: no box
    r.links.SendToConfig("T1|%LO|0|T1@");
    EXPECT_TRUE(flaky.waitForReceived(1, "T1|%LO|0|T1@"));
    // A relinked steady server would have had the text on a second connection.
    EXPECT_TRUE(steady.waitForReceived(0, "T1|%LO|0|T1@"));
    EXPECT_EQ(steady.connectionCount(), 1);
    EXPECT_TRUE(r.audits.empty());
}

// A server that accepts every connection and resets it at once takes no
// text. Whatever the instant of the reset, a text counts as sent only when
// the connection it went out on was still the same one and still open after
// the write: the reset comes in the events right after the write, or came
// just before it while the link is made anew in the same instant.
TEST(ConfigServerLink, ATextCountsAsSentOnlyOnTheSameConnectionStillOpenAfterTheWrite) {
    TcpListener steady, resetting;
    resetting.resetEachConnection();
    // While accepting is paused, the system still completes the handshake and holds the connection
    // in the queue. The link therefore reaches connected before the listener has had a chance to
    // reset it.
    resetting.pauseAccepting();
    RecordingLinks r;
    r.links.ConnectConfigServers(resetting.address() + "|" + steady.address());
    ASSERT_TRUE(r.settled(1, QAbstractSocket::ConnectedState));
    ScriptedDialogs dialogs; // a box would fail the test
    const QByteArray text = "T1|%BP|0|T1@";
    const QStringList lost{resetting.address()}, reached{steady.address()};
    // Links the resetting server anew: the connection waits to be accepted.
    auto relink = [&] {
        resetting.pauseAccepting();
        // Waits for one of the two resting states first: a link may still be closing or
        // connecting, and a pass made then would disturb an attempt under way. The pass is needed
        // only when the link ended up unconnected.
        if (!WaitUntil([&] {
                return r.links.state(0) == QAbstractSocket::UnconnectedState ||
                       r.links.state(0) == QAbstractSocket::ConnectedState;
            }))
            return false;
        if (r.links.state(0) == QAbstractSocket::UnconnectedState)
            r.links.ReconnectPass();
        return r.settled(0, QAbstractSocket::ConnectedState);
    };
    // Repeated because the moment of the reset varies between runs. Each round sends two texts,
    // which is why the steady server must end up with 50 copies.
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(relink());
        // First case: the link is open when the text is written, and the listener accepts and
        // resets it in the events that follow.
        resetting.resumeAccepting();
        ConfigDelivery delivery = r.sendAndJudge(QString::fromLatin1(text));
        EXPECT_EQ(delivery.failed, lost);
        EXPECT_EQ(delivery.sent, reached);

        ASSERT_TRUE(r.settled(0, QAbstractSocket::UnconnectedState));
        ASSERT_TRUE(relink());
        ASSERT_TRUE(resetting.acceptWaitingNow()); // the link has not seen the reset yet
        // Second case: the reset has already happened, but the link learns of it in later events.
        // The pass queued here can then reconnect before the judgement, so the state alone would
        // read connected again; the judgement has to notice that it is another connection.
        QMetaObject::invokeMethod(
            &r.links, [&] { r.links.ReconnectPass(); }, Qt::QueuedConnection);
        delivery = r.sendAndJudge(QString::fromLatin1(text));
        EXPECT_EQ(delivery.failed, lost);
        EXPECT_EQ(delivery.sent, reached);
    }
    EXPECT_TRUE(steady.waitForReceived(0, text.repeated(50)));
    EXPECT_EQ(resetting.received(), QByteArray());
}

// A click or a timer that comes while the links are at work waits until
// their call has returned: no call of theirs runs the events in between.
TEST(ConfigServerLink, NoCallRunsTheEventsThatWaitMeanwhile) {
    TcpListener server, refusing;
    refusing.stopListening();
    RecordingLinks r;
    ScriptedDialogs dialogs;
    int ran = 0;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ran; });
    // Makes a due timer and a queued call ready, then runs the links' call. A count of 0 straight
    // after shows that the call ran no events; reaching 2 afterwards shows that both really were
    // waiting.
    const auto during = [&](const char* call, const std::function<void()>& run) {
        SCOPED_TRACE(call);
        ran = 0;
        timer.start(0);
        QMetaObject::invokeMethod(
            &timer, [&] { ++ran; }, Qt::QueuedConnection);
        run();
        EXPECT_EQ(ran, 0);
        EXPECT_TRUE(WaitUntil([&] { return ran == 2; }));
    };

    during("linking", [&] {
        // The second host refuses, so linking is checked with a connection that will succeed and
        // one that will fail.
        r.links.ConnectConfigServers(server.address() + "|" + refusing.address());
        r.links.ReconnectPass(); // both attempts still pending: each is made anew
    });
    ASSERT_TRUE(r.settled(0, QAbstractSocket::ConnectedState));
    // The refusal has to be known before the send; the box scripted next is expected because this
    // server is down.
    ASSERT_TRUE(WaitUntil([&] { return r.links.refusalReported(refusing.address()); }));
    ASSERT_TRUE(r.settled(1, QAbstractSocket::UnconnectedState));

    dialogs.expect("Unable to send message to config server at " + refusing.address());
    std::optional<ConfigDelivery> delivery;
    during("sending", [&] {
        r.links.SendToConfig("T1|%LO|0|T1@", nullptr,
                             [&](const ConfigDelivery& judged) { delivery = judged; });
        EXPECT_FALSE(delivery) << "judged after the events, not inside the call";
    });
    ASSERT_TRUE(WaitUntil([&] { return delivery.has_value(); }));
    EXPECT_EQ(delivery->sent, QStringList{server.address()});
    EXPECT_EQ(delivery->failed, QStringList{refusing.address()});
    EXPECT_TRUE(WaitUntil([&] { return server.received() == "T1|%LO|0|T1@"; }));
}

// A caller gone before the judgement gets nothing.
TEST(ConfigServerLink, TheJudgementOfACallerGoneMeanwhileIsDropped) {
    TcpListener server;
    RecordingLinks r;
    r.links.ConnectConfigServers(server.address());
    ASSERT_TRUE(r.settled(0, QAbstractSocket::ConnectedState));
    bool told = false;
    auto caller = std::make_unique<QObject>();
    r.links.SendToConfig("T1|%LO|0|T1@", caller.get(), [&](const ConfigDelivery&) { told = true; });
    // Destroyed straight after the send, before events run, so the judgement is still to come when
    // its context object goes away.
    caller.reset();
    // The text itself still arrives: losing the caller cancels the report, not the sending.
    ASSERT_TRUE(server.waitForReceived(0, "T1|%LO|0|T1@"));
    // Judgements come in the order of the sends: once a later one is in, an
    // earlier one would have been.
    std::optional<ConfigDelivery> later;
    r.links.SendToConfig("T2|%LO|0|T2@", nullptr,
                         [&](const ConfigDelivery& judged) { later = judged; });
    ASSERT_TRUE(WaitUntil([&] { return later.has_value(); }));
    EXPECT_FALSE(told);
}

// Every five seconds while a link is down or on its way; at rest, with every
// link up, the timer wakes nothing until a link drops.
TEST(ConfigServerLink, TheTimerRunsWhileALinkIsDownAndRestsWhileAllAreUp) {
    TcpListener server, flaky;
    RecordingLinks r;
    EXPECT_FALSE(r.links.reconnectTimer().isActive());
    r.links.ConnectConfigServers(server.address() + "|" + flaky.address());
    // Started by the connect call itself, while both links are still on their way; it stops once
    // the last of them is up.
    EXPECT_TRUE(r.links.reconnectTimer().isActive());
    EXPECT_EQ(r.links.reconnectTimer().interval(), 5000);
    ASSERT_TRUE(server.waitForConnections(1) && flaky.waitForConnections(1));
    ASSERT_TRUE(r.settled(0, QAbstractSocket::ConnectedState));
    ASSERT_TRUE(r.settled(1, QAbstractSocket::ConnectedState));
    EXPECT_FALSE(r.links.reconnectTimer().isActive());

    flaky.close();
    ASSERT_TRUE(r.settled(1, QAbstractSocket::UnconnectedState));
    // The drop alone starts the timer again, without a pass or a send to notice it.
    EXPECT_TRUE(r.links.reconnectTimer().isActive());
    EXPECT_LE(r.links.reconnectTimer().interval(), 5000) << "in step with the skipped passes";
    ASSERT_TRUE(flaky.listen());
    r.links.ReconnectPass();
    EXPECT_TRUE(r.links.reconnectTimer().isActive()) << "the attempt gets its interval";
    ASSERT_TRUE(r.settled(1, QAbstractSocket::ConnectedState));
    EXPECT_FALSE(r.links.reconnectTimer().isActive());

    r.links.CloseConfigServers();
    EXPECT_FALSE(r.links.reconnectTimer().isActive());
    EXPECT_EQ(r.links.count(), 0);
    // Closing also ends the sockets, as the server sees, and does not just forget the hosts.
    ASSERT_TRUE(WaitUntil([&] { return server.openConnectionCount() == 0; }));
    r.links.ReconnectPass();
    EXPECT_FALSE(r.links.reconnectTimer().isActive()) << "a pass after close does not restart it";
}

// ------------------------------------------------- the test's TCP listener

// Connects a client the moment the first socket event arrives after it is
// armed: the probe is already waiting to be accepted then, so the listener
// accepts the client right after the probe, in the same pass.
class ClientAfterProbe : public QObject {
public:
    // Installed on the application object, so it sees events meant for other objects too, among
    // them the listener's socket events. The listener is kept by reference and must outlive this
    // object.
    explicit ClientAfterProbe(const TcpListener& listener) : listener_(listener) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    QTcpSocket client;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Connecting takes the client out of the unconnected state, so later socket events do not
        // connect it again. The event is passed on, since the listener needs it to accept the
        // probe.
        if (event->type() == QEvent::SockAct && client.state() == QAbstractSocket::UnconnectedState)
            client.connectToHost(QHostAddress(listener_.address()), listener_.port());
        return QObject::eventFilter(watched, event);
    }

private:
    const TcpListener& listener_;
};

TEST(TcpListener, AConnectionAcceptedRightAfterTheProbeKeepsWhatItReceives) {
    TcpListener listener;
    ASSERT_TRUE(listener.isListening());
    // Armed after the listener is up and before the probe starts, so the first socket event it
    // sees belongs to the probe.
    ClientAfterProbe after(listener);
    ASSERT_TRUE(listener.waitForProbeConnection());
    // Removed once the probe is through, so that a later socket event cannot make the client
    // connect again.
    QCoreApplication::instance()->removeEventFilter(&after);
    ASSERT_TRUE(listener.waitForConnections(1));
    ASSERT_TRUE(WaitUntil([&] { return after.client.state() == QAbstractSocket::ConnectedState; }));

    after.client.write("after the probe");
    EXPECT_TRUE(listener.waitForReceived(0, "after the probe"));
    // The client has index 0 and is the one connection counted, so the listener told it apart from
    // the probe accepted just before it.
    EXPECT_EQ(listener.connectionCount(), 1);
}

} // namespace

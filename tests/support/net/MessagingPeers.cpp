/*
 * Points the session's messaging service at three listeners on one loopback address and lets a
 * test judge what has reached them. setUp writes the address to the settings and opens the
 * listeners, open makes the service's links from those settings, and start also waits for the link
 * and discards the opening's traffic. Arrival is shown by markers sent through the service behind
 * the traffic in question. setUp has to come first, since the other methods use the listeners it
 * makes, and tearDown removes links and listeners again.
 */
#include "qb/MessagingPeers.h"
#include "qbtest/TestSession.h"

#include "qb/Audit.h"
#include "qb/DbCalls.h"
#include "qb/ProgramEnd.h"
#include "qb/Registry.h"
#include "qb/ServerMessaging.h"
#include "qb/ServiceBoxes.h"
#include "qb/SharedLists.h"
#include "qb/cRegistry.h"

using qbtest::TestSession;

namespace qb::test {

namespace {
// Creates the key when it is absent and opens it otherwise. False means that the key could not be
// opened or the value not written.
bool SetUserSetting(const char* name, const QString& value) {
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kUserAdminSection, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                       &key, nullptr) != ERROR_SUCCESS)
        return false;
    const QByteArray data = value.toUtf8() + '\0';
    const bool written =
        RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.constData()),
                      static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
    RegCloseKey(key);
    return written;
}
} // namespace

::testing::AssertionResult MessagingPeers::setUp() {
    address = OwnLoopbackAddress();
    if (!SetUserSetting(kBroadcastAddressValue, address))
        return ::testing::AssertionFailure() << "the broadcast address setting was not written";
    // Given an address, a listener does not move to another one when it is taken. All three
    // therefore sit where the settings point, or setUp fails.
    updateChannel = std::make_unique<UdpListener>(kUpdateBroadcastPort, address);
    adminChannel = std::make_unique<UdpListener>(kAdminMessageBroadcastPort, address);
    configServer = std::make_unique<TcpListener>(kConfigServerPort, address);
    if (!updateChannel->isBound() || !adminChannel->isBound() || !configServer->listen())
        return ::testing::AssertionFailure()
               << "a listener on " << address.toStdString() << " could not open";
    TestSession().sConfigServers = address;
    return ::testing::AssertionSuccess();
}

// The links are closed while their peers still exist. Afterwards the listener pointers are null,
// so another setUp must come before further use; the address written to the user's settings stays.
void MessagingPeers::tearDown() {
    (*qbtest::TestSession().messaging).CloseConfigServers();
    updateChannel.reset();
    adminChannel.reset();
    configServer.reset();
    TestSession().sConfigServers.clear();
}

void MessagingPeers::open() {
    ServerMessaging& messaging = *qbtest::TestSession().messaging;
    TestSession().sLocalIP = messaging.PrepareBroadcastChannels(BroadcastAddressSetting());
    messaging.ConnectConfigServers(TestSession().sConfigServers,
                                   ConsoleLinkWiring(TestSession(), &SayConfigServerUnreached));
}

::testing::AssertionResult MessagingPeers::start() {
    open();
    if (!configServer->waitForConnections(1) || !WaitUntil([] {
            return (*qbtest::TestSession().messaging).configLinks().state(0) ==
                   QAbstractSocket::ConnectedState;
        }))
        return ::testing::AssertionFailure() << "the configuration server was not linked";
    // The empty datagrams of the opening are not the tests' business.
    if (auto arrived = awaitTraffic(); !arrived)
        return arrived;
    clear();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult MessagingPeers::resetConfigServer() {
    // Listening ends before the reset, so that a link which tries again at once is refused instead
    // of being connected anew.
    configServer->stopListening();
    configServer->resetConnections();
    if (!WaitUntil([] {
            return (*qbtest::TestSession().messaging).configLinks().state(0) !=
                   QAbstractSocket::ConnectedState;
        }))
        return ::testing::AssertionFailure() << "the link did not see the reset";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult MessagingPeers::awaitTraffic() {
    // A channel aimed elsewhere (messaging not opened by this test) can have
    // sent nothing here.
    ServerMessaging& messaging = *qbtest::TestSession().messaging;
    // The address is compared first, so a channel aimed elsewhere is skipped rather than waited on
    // until the timeout.
    if (messaging.updateChannel().RemoteHost() == address &&
        !updateChannel->waitForMarker([&messaging](const QByteArray& marker) {
            messaging.SendUpdate(QString::fromLatin1(marker));
        }))
        return ::testing::AssertionFailure() << "the update channel's marker did not arrive";
    if (messaging.adminChannel().RemoteHost() == address &&
        !adminChannel->waitForMarker([&messaging](const QByteArray& marker) {
            messaging.SendAdminMessage(QString::fromLatin1(marker));
        }))
        return ::testing::AssertionFailure() << "the admin channel's marker did not arrive";
    const ConfigServerLink& links = messaging.configLinks();
    // The marker is awaited on connection 0, the first one the listener accepted.
    if (configServer && links.count() == 1 && links.state(0) == QAbstractSocket::ConnectedState &&
        !configServer->waitForMarker([&messaging](const QByteArray& marker) {
            messaging.SendToConfig(QString::fromLatin1(marker));
        }))
        return ::testing::AssertionFailure() << "the configuration server's marker did not arrive";
    return ::testing::AssertionSuccess();
}

void MessagingPeers::clear() {
    updateChannel->clear();
    adminChannel->clear();
    // The TCP listener keeps its bytes; only the starting point moves. After 40 bytes the mark is
    // 40, and configReceived begins with the 41st.
    configMark_ = configServer->received().size();
}

QByteArray MessagingPeers::configReceived() const {
    return configServer->received().mid(configMark_);
}

// The whole of what came since the last clear must equal the bytes, so anything extra in front
// makes this run into the timeout.
bool MessagingPeers::waitForConfig(const QByteArray& bytes) {
    return WaitUntil([&] { return configReceived() == bytes; });
}

::testing::AssertionResult MessagingPeers::nothingSent() {
    // Unlike the markers of awaitTraffic, this one stays in the records, so a clear is needed
    // before the next check.
    static const QByteArray marker = "#marker#";
    (*qbtest::TestSession().messaging)
        .TellServers(QString::fromLatin1(marker), QString::fromLatin1(marker));
    const bool arrived = WaitUntil([&] {
        return updateChannel->datagrams().contains(marker) &&
               adminChannel->datagrams().contains(marker) && configReceived().endsWith(marker);
    });
    if (!arrived)
        return ::testing::AssertionFailure() << "the markers did not arrive";
    // Whatever was sent earlier stands before the marker. An update "A" makes the list differ and
    // shows as "A|#marker#" in the message; an empty datagram counts too.
    const QList<QByteArray> only = {marker};
    if (updateChannel->datagrams() != only || adminChannel->datagrams() != only ||
        configReceived() != marker)
        return ::testing::AssertionFailure()
               << "update channel: " << updateChannel->datagrams().join('|').toStdString()
               << "; admin channel: " << adminChannel->datagrams().join('|').toStdString()
               << "; configuration server: " << configReceived().toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace qb::test

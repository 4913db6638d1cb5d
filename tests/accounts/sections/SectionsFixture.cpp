/*
 * Runs editor tests against loopback listeners that take the place of the two broadcast channels
 * and the configuration server. SetUp binds the listeners and stores their address, and only then
 * can openMessaging connect to them. startMessaging also waits for the link and discards the
 * opening traffic. A test then acts and asks nothingSent, which sends markers and compares them
 * with what the listeners hold.
 */
#include "SectionsFixture.h"

#include "qb/Forms.h"
#include "qb/ServerMessaging.h"
#include "qb/cRegistry.h"

#include <QPushButton>
#include <QTest>

using namespace qb;

void SectionsTest::SetUp() {
    EditorTest::SetUp();
    ASSERT_TRUE(registry.isValid());
    // Set before the address is written, so that the setting goes into the test's own registry.
    qputenv("QUELLBORNE_REGISTRY", registry.path().toUtf8());
    address = test::OwnLoopbackAddress();
    SetRegistryText(HKEY_CURRENT_USER, kUserAdminSection, kBroadcastAddressValue, address);
    updateChannel = std::make_unique<test::UdpListener>(kUpdateBroadcastPort, address);
    adminChannel = std::make_unique<test::UdpListener>(kAdminMessageBroadcastPort, address);
    configServer = std::make_unique<test::TcpListener>(kConfigServerPort, address);
    ASSERT_TRUE(updateChannel->isBound());
    ASSERT_TRUE(adminChannel->isBound());
    ASSERT_TRUE(configServer->listen());
    sConfigServers = address;
    // Both further databases are the test database itself, so reads from them find the rows of
    // this fixture.
    sReplicationDB = sHistoricDB = db().connectionString();
    db().exec(R"(
        insert into tblFutRequirement (FutSymbol, FutType, FutSymbolName) values
            ('A', 'SPEC', 'Alpha'), ('B', 'SPEC', 'Beta'), ('C', 'SPEC', 'Gamma'),
            ('ES', 'HEDGE', 'E-mini hedge');
        insert into tblFutTraders (TraderID, FUTAccount, FutMember, FutBP, FutEquity, FutRequirment, Delta, Multiple)
            values ('ALICE', 'F-100', 'SPEC', 5000, 2500, 1200, -1.5, 2);
        insert into UA2_UserObject (UserID, ObjectID, Rights)
            select 'ADMIN', ObjectID, 'F' from UA2_Object where FormName = 'frmUserMgmt'
            on conflict do nothing;
    )");
}

// Closes the links while their listener still exists, then undoes the settings of SetUp, and
// leaves the base class to the end because it was set up first.
void SectionsTest::TearDown() {
    Messaging().CloseConfigServers();
    updateChannel.reset();
    adminChannel.reset();
    configServer.reset();
    sConfigServers.clear();
    sReplicationDB.clear();
    sHistoricDB.clear();
    qunsetenv("QUELLBORNE_REGISTRY");
    EditorTest::TearDown();
}

void SectionsTest::openMessaging() {
    ServerMessaging& messaging = Messaging();
    sLocalIP = messaging.PrepareBroadcastChannels(BroadcastAddressSetting());
    messaging.ConnectConfigServers(sConfigServers, ConsoleLinkWiring());
}

void SectionsTest::startMessaging() {
    openMessaging();
    // The server's accept and the client's connected state are waited for separately. awaitTraffic
    // skips a link that is not yet connected, so going on too early would leave its traffic
    // undrained.
    ASSERT_TRUE(configServer->waitForConnections(1));
    ASSERT_TRUE(test::WaitUntil(
        [] { return Messaging().configLinks().state(0) == QAbstractSocket::ConnectedState; }));
    // The empty datagrams of the opening are not the tests' business.
    awaitTraffic();
    updateChannel->clear();
    adminChannel->clear();
}

// Sends a marker down each open channel behind the earlier messages and waits until it arrives, by
// which time those messages should have been received too.
void SectionsTest::awaitTraffic() {
    // A channel aimed elsewhere (messaging not opened by this test) can have
    // sent nothing here.
    ServerMessaging& messaging = Messaging();
    if (messaging.updateChannel().RemoteHost() == address) {
        ASSERT_TRUE(updateChannel->waitForMarker([&messaging](const QByteArray& marker) {
            messaging.SendUpdate(QString::fromLatin1(marker));
        }));
    }
    if (messaging.adminChannel().RemoteHost() == address) {
        ASSERT_TRUE(adminChannel->waitForMarker([&messaging](const QByteArray& marker) {
            messaging.SendAdminMessage(QString::fromLatin1(marker));
        }));
    }
    const ConfigServerLink& links = messaging.configLinks();
    // Without a single connected link the marker could not arrive and the wait would fail, so the
    // configuration server is then left out.
    if (configServer && links.count() == 1 && links.state(0) == QAbstractSocket::ConnectedState) {
        ASSERT_TRUE(configServer->waitForMarker([&messaging](const QByteArray& marker) {
            messaging.SendToConfig(QString::fromLatin1(marker));
        }));
    }
}

void SectionsTest::showSection(const QString& trader, int frameId) {
    loadTrader(trader);
    clickNode(frameId);
}

::testing::AssertionResult SectionsTest::nothingSent() {
    // The marker makes silence testable without a fixed delay: once it has arrived on all three
    // ways, anything sent before it should be there as well.
    static const QByteArray marker = "#marker#";
    Messaging().TellServers(QString::fromLatin1(marker), QString::fromLatin1(marker));
    const bool arrived = test::WaitUntil([&] {
        return updateChannel->datagrams().contains(marker) &&
               adminChannel->datagrams().contains(marker) &&
               configServer->received().endsWith(marker);
    });
    if (!arrived)
        return ::testing::AssertionFailure() << "the markers did not arrive";
    // The comparison is exact, so traffic from before the tested action counts as sent too unless
    // the listeners were cleared. The TCP side is a stream and is compared as one run of bytes,
    // not as a list.
    const QList<QByteArray> only = {marker};
    if (updateChannel->datagrams() != only || adminChannel->datagrams() != only ||
        configServer->received() != marker)
        return ::testing::AssertionFailure()
               << "update channel: " << updateChannel->datagrams().join('|').toStdString()
               << "; admin channel: " << adminChannel->datagrams().join('|').toStdString()
               << "; configuration server: " << configServer->received().toStdString();
    return ::testing::AssertionSuccess();
}

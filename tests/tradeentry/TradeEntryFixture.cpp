/*
 * Builds a small trading world for a test and takes it down again. SetUp seeds the database,
 * points the shared session at it and starts an executor listener on a loopback address;
 * startMessaging adds the broadcast listener and the configuration server for tests that look at
 * notices. The typing helpers drive real focus changes, so the code a form runs on leaving a box
 * runs here too. TearDown goes from windows to sends to listeners, so that nothing still running
 * loses what it talks to.
 */
#include "TradeEntryFixture.h"

#include "qbtest/Operations.h"

#include "qb/ExecutorLink.h"
#include "qb/ServerMessaging.h"
#include "qb/ServiceBoxes.h"
#include "qb/SharedLists.h"
#include "qb/cRegistry.h"
#include "qbtest/SharedLists.h"

#include <QApplication>

using namespace qb;

void TradeEntryTest::SetUp() {
    QB_REQUIRE_DATABASE();
    CoreDbTest::SetUp();
    ASSERT_TRUE(registry.isValid());
    qputenv("QUELLBORNE_REGISTRY", registry.path().toUtf8());
    Session& session = qbtest::TestSession();
    session.sProductionDB = db().connectionString();
    address = test::OwnLoopbackAddress();
    executor = std::make_unique<test::TcpListener>(kExecutorPort, address);
    ASSERT_TRUE(executor->listen());
    seedOffices({"NYC01", "MIA01"}, {"NYC01"});
    // ZED belongs to MIA01, the office missing from the second seedOffices list; RefusalsInOrder
    // relies on it being refused as an invalid trader id.
    db().exec(R"(
        insert into tblUser (TraderID, AccountCode) values
            ('T1', 'NYC01'), ('NOEXEC', 'NYC01'), ('ZED', 'MIA01');
        insert into tblDoneTradeAcctInfo (TraderID, ExecutingBroker, Active) values
            ('T1', 'XYZ', 'Y'), ('T1', '  ', 'Y'), ('T1', 'OLD', 'N'), ('T1', 'GSCO', 'Y');
        insert into UA2_UserObject (UserID, ObjectID, Rights)
            select 'ADMIN', ObjectID, 'F' from UA2_Object where FormName = 'frmAddTrade';
    )");
    db().exec("insert into tblUserServers (TraderID, ServerCode, Host) values ('T1', 'EXL', ?)",
              {address});
    // Comes after the inserts, so that the lists are loaded from a database that already holds the
    // traders.
    qbtest::LoadLists(session, {qbtest::List::Offices, qbtest::List::Traders});
}

void TradeEntryTest::TearDown() {
    // A window already destroyed during the test reads as null here, and deleting null does
    // nothing.
    for (const QPointer<QWidget>& window : windows_)
        delete window.data();
    // Waits while the executor listener still exists; resetting it first could cut off a send
    // under way.
    EXPECT_TRUE(sendsEnded());
    (*qbtest::TestSession().messaging).CloseConfigServers();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    executor.reset();
    adminChannel.reset();
    configServer.reset();
    // The session is not a member of the fixture, so what SetUp and startMessaging wrote into it
    // is emptied by hand.
    Session& session = qbtest::TestSession();
    session.sConfigServers.clear();
    session.sProductionDB.clear();
    session.sHistoricDB.clear();
    qunsetenv("QUELLBORNE_REGISTRY");
    CoreDbTest::TearDown();
}

void TradeEntryTest::startMessaging() {
    SetRegistryText(HKEY_CURRENT_USER, kUserAdminSection, kBroadcastAddressValue, address);
    adminChannel = std::make_unique<test::UdpListener>(kAdminMessageBroadcastPort, address);
    configServer = std::make_unique<test::TcpListener>(kConfigServerPort, address);
    ASSERT_TRUE(adminChannel->isBound());
    ASSERT_TRUE(configServer->listen());
    Session& session = qbtest::TestSession();
    session.sConfigServers = address;
    ServerMessaging& messaging = *qbtest::TestSession().messaging;
    session.sLocalIP = messaging.PrepareBroadcastChannels(BroadcastAddressSetting());
    messaging.ConnectConfigServers(session.sConfigServers,
                                   ConsoleLinkWiring(session, &SayConfigServerUnreached));
    // Both ends are awaited: the server has accepted, and link 0 reports itself connected.
    ASSERT_TRUE(configServer->waitForConnections(1));
    ASSERT_TRUE(test::WaitUntil([] {
        return (*qbtest::TestSession().messaging).configLinks().state(0) ==
               QAbstractSocket::ConnectedState;
    }));
    // Lets anything sent while connecting arrive before the clear, so that tests can compare the
    // datagrams with an exact list.
    awaitNotices();
    adminChannel->clear();
}

void TradeEntryTest::awaitNotices() {
    ServerMessaging& messaging = *qbtest::TestSession().messaging;
    ASSERT_TRUE(adminChannel->waitForMarker([&messaging](const QByteArray& marker) {
        messaging.SendAdminMessage(QString::fromLatin1(marker));
    }));
    ASSERT_TRUE(configServer->waitForMarker([&messaging](const QByteArray& marker) {
        messaging.SendToConfig(QString::fromLatin1(marker));
    }));
}

bool TradeEntryTest::sendsEnded() {
    return test::WaitUntil([] { return PendingExecutorSends() == 0; }, 10000);
}

QString TradeEntryTest::scalar(const QString& sql, const QVariantList& values) {
    ado::Recordset rs = db().connect().execute(sql, values);
    // No row and a null first column both give a null string, so a caller cannot tell them apart.
    if (rs.eof() || rs.field(0).isNull())
        return {};
    return rs.field(0).text();
}

QStringList TradeEntryTest::executions(const qbtest::TestDatabase& database) {
    QStringList found;
    // concat_ws skips nulls, so a null column shortens the line, while an empty string keeps its
    // place, as in "NONE||R". trim_scale turns 12.5000 into 12.5.
    for (ado::Recordset rs = database.connect().execute(
             "select concat_ws('|', rtrim(TraderID), rtrim(Symbol), Shares, trim_scale(Price), "
             "Action, Market, MMID, Liquidity, Executor, OrderID, AccType, "
             "trim_scale(Commission), TradeID, FrontEnd) "
             "from tblExecutions order by ExecutionID");
         !rs.eof(); rs.moveNext())
        found << rs.field(0).text();
    return found;
}

void TradeEntryTest::focus(QWidget* control) {
    // Given the Tab reason, a standard QLineEdit selects its text on gaining focus, so typed keys
    // replace it. A box that already has the focus gets no new selection.
    control->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_TRUE(qbtest::WaitForOperations()); // what leaving the last box started
}

void TradeEntryTest::typeInto(QWidget* box, const QString& text, QWidget* next) {
    focus(box);
    QTest::keyClicks(box, text);
    // Without a next control the focus stays in the box, and its leaving code has not run yet.
    if (next)
        focus(next);
}

#include "SectionsFixture.h"

#include "qb/BroadcastChannel.h"
#include "qb/Forms.h"
#include "qb/cRegistry.h"
#include "qb/frmMain.h"

#include <QPushButton>
#include <QTest>

using namespace qb;

void SectionsTest::SetUp() {
    EditorTest::SetUp();
    ASSERT_TRUE(registry.isValid());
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
    sReplicationDB = sHistoricDB = db().connectionString();
    if (!forms::IsRegistered(QStringLiteral("frmUserMgmt")))
        forms::Register<frmUserMgmt>();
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

void SectionsTest::TearDown() {
    if (MainWindowLoaded())
        delete &MainWindow();
    updateChannel.reset();
    adminChannel.reset();
    configServer.reset();
    sConfigServers.clear();
    sReplicationDB.clear();
    sHistoricDB.clear();
    qunsetenv("QUELLBORNE_REGISTRY");
    EditorTest::TearDown();
}

void SectionsTest::startMainWindow() {
    frmMain& main = MainWindow();
    ASSERT_TRUE(main.bFormLoaded);
    ASSERT_TRUE(configServer->waitForConnections(1));
    ASSERT_TRUE(test::WaitUntil(
        [&] { return main.oBroadcast.state(0) == QAbstractSocket::ConnectedState; }));
    // The empty datagrams of the main window's load are not the tests' business.
    test::PumpEvents(50);
    updateChannel->clear();
    adminChannel->clear();
}

void SectionsTest::update() {
    dialogs.answer(vbYes);
    QTest::mouseClick(editor().cmdUpdate, Qt::LeftButton);
}

void SectionsTest::showSection(const QString& trader, int frameId) {
    loadTrader(trader);
    clickNode(frameId);
}

::testing::AssertionResult SectionsTest::nothingSent() {
    static const QByteArray marker = "#marker#";
    frmMain& main = MainWindow();
    main.wsUpdate.SendData(QString::fromLatin1(marker));
    main.wsAdminMsg.SendData(QString::fromLatin1(marker));
    main.SendToConfig(QString::fromLatin1(marker));
    const bool arrived = test::WaitUntil([&] {
        return updateChannel->datagrams().contains(marker) &&
               adminChannel->datagrams().contains(marker) &&
               configServer->received().endsWith(marker);
    });
    if (!arrived)
        return ::testing::AssertionFailure() << "the markers did not arrive";
    const QList<QByteArray> only = {marker};
    if (updateChannel->datagrams() != only || adminChannel->datagrams() != only ||
        configServer->received() != marker)
        return ::testing::AssertionFailure()
               << "update channel: " << updateChannel->datagrams().join('|').toStdString()
               << "; admin channel: " << adminChannel->datagrams().join('|').toStdString()
               << "; configuration server: " << configServer->received().toStdString();
    return ::testing::AssertionSuccess();
}

QString SectionsTest::scalar(const QString& sql, const QVariantList& values) {
    ado::Recordset rs = cn().execute(sql, values);
    return rs.eof() || rs.field(0).isNull() ? QString() : rs.field(0).text();
}

QStringList SectionsTest::audits(int code) {
    QStringList details;
    for (ado::Recordset rs = cn().execute(
             "select auditDetails from tblAudit where auditCode = ? order by auditID", {code});
         !rs.eof(); rs.moveNext())
        details << rs.field(0).text();
    return details;
}

/*
 * Builds a console for a test: databases, a registry folder, session fields that point at them and
 * the registered windows, then on request a login typed into the real form. All of it goes through
 * the one shared TestSession and the process environment, so two of these must not overlap.
 * Message boxes get cautious answers, and their texts are kept to explain a failed login. The
 * destructor takes things down in an order that the saved settings depend on.
 */
#include "qbtest/DemoConsole.h"
#include "qbtest/Operations.h"
#include "qbtest/TestSession.h"

#include "CoreDbFixture.h"
#include "qb/Audit.h"
#include "qb/BroadcastChannel.h"
#include "qb/DbCalls.h"
#include "qb/Forms.h"
#include "qb/NetListeners.h"
#include "qb/ProgramEnd.h"
#include "qb/SharedLists.h"
#include "qb/Windows.h"
#include "qb/cRegistry.h"
#include "qb/frmLogin.h"
#include "qbtest/Windows.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdlib>

namespace qbtest {

namespace {

const char* const kCatalogues[] = {"trading", "backoffice", "corpactions", "webperms", "charting"};

// Picks the answer that changes least: Cancel rather than Retry, for instance, so a failing step
// is not repeated without end.
int carefulAnswer(const qb::MessageBoxRequest& box) {
    switch (box.buttons()) {
    case qb::vbOKCancel:
    case qb::vbRetryCancel:
        return qb::vbCancel;
    case qb::vbYesNo:
    case qb::vbYesNoCancel: // "Save changes?": no, and go on
        return qb::vbNo;
    case qb::vbAbortRetryIgnore:
        return qb::vbAbort;
    default:
        return qb::vbOK;
    }
}

} // namespace

// Fits the walk's nextView option: the walk asks with view 1, gets the look-up and visits the
// window again, then asks with view 2 and is told there is no more. A look-up that does not end
// fails the test but still returns true.
bool LookUpAliceInEditor(QWidget& window, int view) {
    if (window.objectName() != QLatin1String("frmUserMgmt") || view != 1)
        return false;
    auto* box = window.findChild<QLineEdit*>(QStringLiteral("txtUser"));
    box->clear();
    QTest::keyClicks(box, QStringLiteral("ALICE"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(WaitForOperations()) << "The look-up of ALICE did not end";
    return true;
}

// Takes over the dialogs and hands them back to the earlier service on destruction, so nested ones
// must end in reverse order.
CarefulDialogs::CarefulDialogs() : previous_(qb::setDialogs(this)) {}

CarefulDialogs::~CarefulDialogs() {
    qb::setDialogs(previous_);
}

int CarefulDialogs::messageBox(const qb::MessageBoxRequest& box) {
    texts_.append(box.text);
    return carefulAnswer(box);
}

// ASSERT macros return from a void function and cannot stand in a constructor, hence the separate
// start() and the check for its fatal failure before logging in.
DemoConsole::DemoConsole(Login when) {
    start();
    if (when == Login::Now && !::testing::Test::HasFatalFailure())
        logIn();
}

void DemoConsole::start() {
    using namespace qb;
    QB_REQUIRE_DATABASE();
    ASSERT_TRUE(registry_.isValid());
    // Must precede the first registry write below, so that it lands in this console's own folder.
    setenv("QUELLBORNE_REGISTRY", registry_.path().toLocal8Bit().constData(), 1);
    // Nothing this console sends leaves an address of the test's own.
    const QString address = test::OwnLoopbackAddress();
    SetRegistryText(HKEY_CURRENT_USER, kUserAdminSection, kBroadcastAddressValue, address);

    // The short name stays the key for database(), while the database is made under a prefixed
    // one: "trading" is found as "trading" but created from "demo_trading".
    for (const char* catalogue : kCatalogues)
        databases_[QString::fromLatin1(catalogue)] =
            std::make_unique<TestDatabase>(QStringLiteral("demo_") + catalogue);
    TestDatabase& trading = database(QStringLiteral("trading"));
    const Cluster& cluster = trading.cluster();
    // Without a host the socket takes its place: socket "/tmp/db" and port 5433 give
    // "/tmp/db,5433".
    const QString server = (cluster.host.isEmpty() ? cluster.socket : cluster.host) + "," +
                           QString::number(cluster.port);
    // The same address also goes into the registry and sConfigServers, so each place the console
    // may read it from agrees.
    trading.exec("update CommonData set UserValue = ? where UserKey = 'ConfigServers'", {address});

    ResetSharedState();
    TestSession().sProductionDB = TestSession().sReplicationDB = trading.connectionString();
    TestSession().sHistoricDB = database(QStringLiteral("backoffice")).connectionString();
    TestSession().sCorpActionsDB = database(QStringLiteral("corpactions")).connectionString();
    TestSession().sWebDB = database(QStringLiteral("webperms")).connectionString();
    TestSession().sChartingDBName = database(QStringLiteral("charting")).name();
    TestSession().sChartingDBUsername = cluster.user;
    TestSession().sChartingDBPassword.clear();
    TestSession().aChartingDatabases = QStringList{server};
    TestSession().sConfigServers = address;
    // Current and backup are two separate connections to the same trading database, so what is
    // written through one can be read through the other once committed.
    TestSession().cnCurrent = trading.connect();
    TestSession().cnBackup = trading.connect();
    TestSession().cnHistoric = database(QStringLiteral("backoffice")).connect();
    qbtest::TestSession().sAppVersion = ProgramVersion();

    RegisterWindows(TestSession());
    // Windows and lists remember in the console's own settings, as the console's do.
    remembering_ = std::make_unique<RememberingWindows>();
    // The hook holds this object's address, so the destructor has to remove it.
    SetEndHook([this](int code) { ends_.push_back(code); });
}

// The windows go first, since they may still leave settings behind; resetting remembering_ then
// flushes those. QUELLBORNE_REGISTRY stays set until after that flush, so it still finds this
// console's folder.
DemoConsole::~DemoConsole() {
    qb::SetEndHook({});
    ReleaseLoadedWindows();
    remembering_.reset();
    ResetSharedState();
    qbtest::TestSession().sWebDB.clear();
    qbtest::TestSession().sCorpActionsDB.clear();
    qbtest::TestSession().sConfigServers.clear();
    qbtest::TestSession().aChartingDatabases.clear();
    unsetenv("QUELLBORNE_REGISTRY");
}

void DemoConsole::logIn() {
    qb::frmLogin& window = qb::forms::Load<qb::frmLogin>(TestSession());
    window.show();
    window.txtUser->clear(); // the last administrator may be proposed
    QTest::keyClicks(window.txtUser, QStringLiteral("ADMIN"));
    QTest::keyClicks(window.txtPassword, QStringLiteral("Demo#2026"));
    QTest::mouseClick(window.cmdOK, Qt::LeftButton);
    ASSERT_TRUE(WaitForOperations()) << "The demo login did not end";
    // A refused login shows up as a missing main window, and the boxes caught on the way say why.
    QWidget* main = mainWindow();
    ASSERT_NE(main, nullptr) << "The demo login failed: "
                             << dialogs_.texts().join(" | ").toStdString();
    ASSERT_TRUE(main->isVisible());
}

QWidget* DemoConsole::mainWindow() const {
    return qb::forms::Find(TestSession(), QStringLiteral("frmMain"));
}

// Throws for a name that start() has not created, which includes every name if start() ended
// early.
TestDatabase& DemoConsole::database(const QString& catalogue) {
    return *databases_.at(catalogue);
}

} // namespace qbtest

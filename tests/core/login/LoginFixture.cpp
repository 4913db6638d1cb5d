/*
 * Gives login tests a known process-wide state and takes it back afterwards, since the session,
 * the environment variable and the end hook outlive a single test. SetUp starts the database
 * first, because the session's connections and connection strings come from it, then makes known
 * the windows an admission opens. TearDown goes the other way: windows first, then hook and
 * session values, the database last.
 */
#include "LoginFixture.h"
#include "qbtest/Operations.h"
#include "qbtest/TestSession.h"

#include "qb/Forms.h"
#include "qb/Registry.h"
#include "qb/frmMain.h"

#include <QApplication>
#include <QWidget>

using qbtest::TestSession;

void LoginTest::SetUp() {
    qbtest::DatabaseTest::SetUp();
    ASSERT_TRUE(registry_.isValid());
    // Set before the key is written, so that the settings land in this test's temporary directory.
    qputenv("QUELLBORNE_REGISTRY", registry_.path().toUtf8());
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Quellborne Trading\\UserAdmin", 0,
                             nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const QByteArray loopback("127.0.0.1");
    // The size of a REG_SZ value counts the closing null: 9 characters, 10 bytes.
    ASSERT_EQ(RegSetValueEx(key, "BroadcastAddress", 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(loopback.constData()),
                            static_cast<DWORD>(loopback.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(key);
    // Admission opens the main window by name. It loads the account editor
    // hidden; a plain window stands in for that here.
    qb::RegisterMainWindow(TestSession());
    // The registration may still be there from an earlier test in the same process.
    if (!qb::forms::IsRegistered(qbtest::TestSession(), QStringLiteral("frmUserMgmt")))
        qb::forms::Register(qbtest::TestSession(), QStringLiteral("frmUserMgmt"), [] {
            auto* editor = new QWidget;
            editor->setObjectName(QStringLiteral("frmUserMgmt"));
            return editor;
        });
    qbtest::TestSession().cnCurrent = cn();
    qbtest::TestSession().cnBackup = db().connect();
    qbtest::TestSession().sProductionDB = db().connectionString();
    qbtest::TestSession().sReplicationDB = db().connectionString();
    qbtest::TestSession().sAppVersion = QStringLiteral("1.2.3");
    qbtest::TestSession().sAdminUser.clear();
    qbtest::TestSession().bLoginAccepted = false;
    qb::SetEndHook([this](int) { ++ends; });
}

void LoginTest::TearDown() {
    for (QWidget* window : QApplication::topLevelWidgets())
        window->hide();
    flushDeletes();
    for (QWidget* window : QApplication::topLevelWidgets())
        delete window;
    // The hook from SetUp holds this fixture's address, so it must be replaced before the fixture
    // is destroyed.
    qb::SetEndHook([](int) {});
    qbtest::TestSession().cnCurrent = ado::Connection();
    qbtest::TestSession().cnBackup = ado::Connection();
    qbtest::TestSession().sProductionDB.clear();
    qbtest::TestSession().sReplicationDB.clear();
    qbtest::TestSession().sAdminUser.clear();
    qbtest::TestSession().sActingToken.clear();
    qbtest::TestSession().bLoginAccepted = false;
    qbtest::TestSession().hAppMutex.reset();
    qunsetenv("QUELLBORNE_REGISTRY");
    qbtest::DatabaseTest::TearDown();
}

void LoginTest::addAdmin(const QString& login, const QString& password,
                         const QStringList& privileges) {
    db().exec("insert into tblAdministrator (adminUser) values (?)", {login});
    // The closing 0 spares the administrator a change at login; the three-argument call used in
    // some tests forces one.
    db().exec("select ua_set_admin_password(?, ?, 1, 0)", {login, password});
    for (const QString& privilege : privileges)
        db().exec("insert into UA2_UserObject (UserID, ObjectID, Rights) "
                  "select ?, ObjectID, 'F' from UA2_PrivilegeObject where Privilege = ? on "
                  "conflict do nothing",
                  {login, privilege});
}

QWidget* LoginTest::shownWindow(const QString& objectName) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == objectName && window->isVisible())
            return window;
    return nullptr;
}

void LoginTest::flushDeletes() {
    // Operations are awaited first, as their completion may close windows. Deferred deletions need
    // the explicit send, because a test has no running event loop to carry them out.
    EXPECT_TRUE(qbtest::WaitForOperations());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

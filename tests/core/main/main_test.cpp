/*
 * Runs the console's main window against a test database and checks its layout, its rights, the
 * screens its buttons open, what its load does and the ways the program ends. MainWindowTest
 * prepares the session and replaces the end of the program with a hook that counts the ends and
 * notes what was still open. A test sets rights, listeners and replaced screens first, as the load
 * reads them, then loads the window and acts on it through clicks and keys. Because much work runs
 * off the GUI thread, tests hold the database back by table locks or a silent proxy and look at
 * the window meanwhile.
 */
#include "CoreDbFixture.h"
#include "qb/Async.h"
#include "qb/Audit.h"
#include "qb/DbCalls.h"
#include "qb/Envelopes.h"
#include "qb/Forms.h"
#include "qb/MainWindowLoad.h"
#include "qb/NetListeners.h"
#include "qb/ProgramEnd.h"
#include "qb/ServerMessaging.h"
#include "qb/ServiceBoxes.h"
#include "qb/SharedLists.h"
#include "qb/Windows.h"
#include "qb/cRegistry.h"
#include "qb/frmMain.h"
#include "qb/frmPrompt.h"
#include "qbtest/CaughtWarnings.h"
#include "qbtest/HoldingProxy.h"
#include "qbtest/Operations.h"
#include "qbtest/TestSession.h"
#include "qbtest/Windows.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <map>
#include <thread>

using qbtest::TestSession;

using namespace qb;

namespace {

// The object names of the buttons that need a right. They serve both to find the buttons and to
// grant rights on them, so a new button belongs here and in the table of captions and places.
// cmdExit is left out because it is enabled without a right.
const char* const kButtonNames[] = {
    "cmdUser",      "cmdTrade",         "cmdPosition",         "cmdAdd",
    "cmdLogoff",    "cmdWho",           "cmdOffice",           "cmdAddAwayTrade",
    "cmdContacts",  "cmdAdmin",         "cmdAccountMgmt",      "cmdMessage",
    "cmdStockList", "cmdStockSplit",    "cmdCorporateActions", "cmdFutures",
    "cmdExecMaint", "cmdServer",        "cmdCommonData",       "cmdWebPermissionManager",
    "cmdServers",   "cmdShortSaleList", "cmdOrderRouting",     "cmdGrixMgmt",
    "cmdIPO",       "cmdFirmColor"};

// Holds a table locked from a thread of its own, so that every statement the
// lock stops waits at the server until release(), or 15 s at most: a
// statement made on the GUI thread then holds it that long, and holding()
// tells it was too late. tblAudit by default: its writes wait, reads go on.
class TableHold {
public:
    // Returns once the lock is held, so whatever the test starts next already meets it. The thread
    // keeps using db by reference, so the database has to outlive the hold.
    explicit TableHold(const qbtest::TestDatabase& db,
                       const char* lock = "lock table public.tblAudit in exclusive mode") {
        std::promise<void> locked;
        std::future<void> isLocked = locked.get_future();
        holder_ = std::thread([this, &db, &locked, lock] {
            // Remembers that the promise has been fulfilled. A promise takes one result, so a
            // failure after the lock was taken must not try to store its exception as well.
            bool told = false;
            try {
                ado::Connection cn = db.ownerConnect();
                cn.beginTrans();
                cn.execute(lock);
                locked.set_value();
                told = true;
                // Ends at release() or after 15 s, whichever comes first, so a GUI thread stuck
                // behind the lock gets free again and the test can report it instead of hanging.
                release_.get_future().wait_for(std::chrono::seconds(15));
                // Cleared before the rollback, so a true from holding() means that the lock had
                // not yet been given up.
                held_ = false;
                cn.rollbackTrans();
            } catch (...) {
                held_ = false;
                if (!told)
                    locked.set_exception(std::current_exception());
            }
        });
        isLocked.get();
    }
    ~TableHold() { release(); }
    bool holding() const { return held_; }
    void release() {
        // Makes a second call harmless: after an explicit release() the thread is joined, and the
        // destructor's call returns here instead of setting the promise twice.
        if (!holder_.joinable())
            return;
        release_.set_value();
        holder_.join();
    }

private:
    std::promise<void> release_;
    std::atomic<bool> held_{true};
    std::thread holder_;
};

QStringList AuditDetails(const qbtest::TestDatabase& db) {
    QStringList details;
    // Sorted by text, since the records are written off the GUI thread and may arrive in any
    // order. The expected lists are therefore alphabetical too.
    ado::Recordset rs = db.connect().execute("select auditDetails from tblAudit order by 1");
    for (; !rs.eof(); rs.moveNext())
        details << rs.field("auditDetails").text();
    return details;
}

void flushDeletes() {
    qbtest::FlushDeletes();
}

class MainWindowTest : public CoreDbTest {
protected:
    void SetUp() override {
        QB_REQUIRE_DATABASE();
        CoreDbTest::SetUp();
        ASSERT_TRUE(registry_.isValid());
        // Has to be set before the SetRegistryText below, so that the test's registry values go to
        // its temporary directory.
        setenv("QUELLBORNE_REGISTRY", registry_.path().toLocal8Bit().constData(), 1);
        // The listeners use fixed ports such as 17778, so each test gets a loopback address of its
        // own to bind them on.
        address_ = test::OwnLoopbackAddress();
        SetRegistryText(HKEY_CURRENT_USER, kUserAdminSection, kBroadcastAddressValue, address_);

        // The account editor, loaded with the main window, opens the web database.
        web_.exec("insert into tblWebOrganization (OrganizationName, Parent) values ('ROOT', '')");
        TestSession().sWebDB = web_.connectionString();
        db().exec("insert into tblAdministrator (adminUser) values ('ADMIN')");
        // The current, the replication and the historic database are all the one test database.
        TestSession().sProductionDB = TestSession().sReplicationDB = TestSession().sHistoricDB =
            db().connectionString();
        TestSession().cnHistoric = db().connect();
        TestSession().sAppVersion = QStringLiteral("5.6.91");
        // With no configuration server listed the load makes no links; tests that want one put its
        // address here before loading.
        TestSession().sConfigServers.clear();

        // Registers the console's own screens. A test that needs a different one registers it
        // under the same name after this and before the load that makes it.
        RegisterWindows(TestSession());
        SetEndHook([this](int) { onEnd(); });
    }

    void TearDown() override {
        // The hook holds this fixture's address, so it is taken away before the window is deleted
        // and anything can end the program again.
        SetEndHook({});
        // The QPointer is null when the test's own ending has already released the window, and
        // deleting null does nothing.
        delete main_.data();
        qbtest::ReleaseLoadedWindows();
        unsetenv("QUELLBORNE_REGISTRY");
        TestSession().sWebDB.clear();
        CoreDbTest::TearDown();
    }

    // Everything the test wants to know at the moment the program ends.
    virtual void onEnd() {
        ++ends_;
        openAtEnd_.clear();
        for (QWidget* window : forms::Loaded(TestSession()))
            openAtEnd_.append(window->objectName());
        connectionsOpenAtEnd_ = TestSession().cnCurrent.isOpen() ||
                                TestSession().cnBackup.isOpen() ||
                                TestSession().cnHistoric.isOpen();
        // A main window that is already gone counts as not loaded.
        formLoadedAtEnd_ = main_ && main_->bFormLoaded;
    }

    void grant(const QStringList& objects) {
        for (const QString& object : objects)
            db().exec("insert into UA2_UserObject (UserID, ObjectID, Rights) "
                      "select 'ADMIN', ObjectID, 'F' from UA2_Object where FormName = 'frmMain' "
                      "and ObjectName = ?",
                      {object});
    }
    void grantAll() {
        QStringList all;
        for (const char* name : kButtonNames)
            all << QString::fromLatin1(name);
        grant(all);
    }

    frmMain& load() {
        main_ = qobject_cast<frmMain*>(&forms::Load(TestSession(), QStringLiteral("frmMain")));
        main_->show();
        // The load goes on in the background after show(); this waits for it, so tests that call
        // load() see the window with its rights applied.
        EXPECT_TRUE(qbtest::WaitForOperations());
        // A load that failed has ended the program and hidden the window, and waiting for that
        // window to become active would fail the test. Otherwise it must be active, since access
        // keys go to the active window.
        if (main_->isVisible()) {
            main_->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(main_));
        }
        return *main_;
    }

    QPushButton* button(const char* name) {
        // Null when the window has no such button, which is why the callers assert on it before
        // using it.
        return main_->findChild<QPushButton*>(QString::fromLatin1(name));
    }

    QTemporaryDir registry_;
    qbtest::TestDatabase web_{"webperms"};
    QString address_;
    QPointer<frmMain> main_;
    int ends_ = 0;
    QStringList openAtEnd_;
    // This and formLoadedAtEnd_ start as true, the value the tests do not want, so a hook that
    // never ran cannot pass for an orderly end.
    bool connectionsOpenAtEnd_ = true;
    bool formLoadedAtEnd_ = true;
};

} // namespace

TEST_F(MainWindowTest, WithoutRightsOnlyExitAndTheTitleAreEnabled) {
    frmMain& window = load();
    ASSERT_TRUE(window.bFormLoaded);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "Quellborne Admin 5.6.91  ADMIN");

    for (const char* name : kButtonNames) {
        ASSERT_NE(button(name), nullptr) << name;
        EXPECT_TRUE(button(name)->isVisible()) << name;
        // Without rights the buttons stay in view and are merely greyed.
        EXPECT_FALSE(button(name)->isEnabled()) << name;
    }
    EXPECT_TRUE(window.cmdExit->isEnabled());
    EXPECT_TRUE(window.LabelTitle->isEnabled());
    ASSERT_EQ(window.Label1.size(), 2);
    for (QLabel* label : window.Label1)
        EXPECT_FALSE(label->isEnabled());
    EXPECT_EQ(window.Label1[0]->text(), "User Maintenance");
    EXPECT_EQ(window.Label1[1]->text(), "System Maintenance");
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(MainWindowTest, ButtonsStandInSevenRowsWithTheirCaptionsAndColours) {
    grantAll();
    frmMain& window = load();
    struct Expected {
        const char* name;
        const char* caption;
        int row, column;
        QColor back;
    };
    const QColor blue(128, 128, 255), grey(192, 192, 192), orange(255, 192, 128);
    const Expected table[] = {
        {"cmdUser", "&User Management", 1, 1, blue},
        {"cmdTrade", "&Reports", 1, 2, blue},
        {"cmdPosition", "Current &Positions", 1, 3, blue},
        {"cmdAdd", "Add &Trades", 1, 4, blue},
        {"cmdLogoff", "&Logoff Users", 2, 1, grey},
        {"cmdWho", "Who's Logged On &Now?", 2, 2, grey},
        {"cmdOffice", "&Offices", 2, 3, grey},
        {"cmdAddAwayTrade", "Add Awa&y Trade", 2, 4, grey},
        {"cmdContacts", "&Contacts", 3, 1, orange},
        {"cmdAdmin", "A&dministrator Accounts", 3, 2, orange},
        {"cmdAccountMgmt", "Firm Account Management", 3, 3, orange},
        {"cmdMessage", "Send Messa&ges", 3, 4, orange},
        {"cmdStockList", "Stoc&k List", 4, 1, blue},
        {"cmdStockSplit", "&Stock Splits", 4, 2, blue},
        {"cmdCorporateActions", "Corporate &Actions", 4, 3, blue},
        {"cmdFutures", "&Futures", 4, 4, blue},
        {"cmdExecMaint", " Syst&em Maint", 5, 1, grey},
        {"cmdServer", "Ser&ver Management", 5, 2, grey},
        {"cmdCommonData", "Co&mmon Data", 5, 3, grey},
        {"cmdWebPermissionManager", "We&b Permission", 5, 4, grey},
        {"cmdServers", "Server &Hosts", 6, 1, blue},
        {"cmdShortSaleList", "Short Sale List", 6, 2, blue},
        {"cmdOrderRouting", "Order Rout&ing", 6, 3, blue},
        {"cmdGrixMgmt", "Gate&ways", 6, 4, blue},
        {"cmdIPO", "IPO List", 7, 1, grey},
        {"cmdFirmColor", "Firm Colours", 7, 2, grey},
    };
    // The x of each column and the y of each row, taken from the first button met there; later
    // buttons in the same column or row have to match it.
    std::map<int, int> left, top;
    for (const Expected& e : table) {
        QPushButton* b = button(e.name);
        ASSERT_NE(b, nullptr) << e.name;
        EXPECT_TRUE(b->isEnabled()) << e.name;
        EXPECT_EQ(b->text(), QString::fromUtf8(e.caption));
        EXPECT_EQ(b->palette().color(QPalette::Button), e.back) << e.name;
        EXPECT_EQ(b->size(), button("cmdUser")->size()) << e.name;
        EXPECT_GE(b->width(), 129) << e.name;
        EXPECT_GE(b->height(), 57) << e.name;
        EXPECT_TRUE(b->font().bold()) << e.name;
        const QPoint at = b->geometry().topLeft();
        if (!left.count(e.column))
            left[e.column] = at.x();
        EXPECT_EQ(at.x(), left[e.column]) << e.name;
        // cmdUser stands two pixels higher than its neighbours, so it is kept out of the row check
        // and top[1] comes from cmdTrade.
        if (std::string(e.name) != "cmdUser") {
            if (!top.count(e.row))
                top[e.row] = at.y();
            EXPECT_EQ(at.y(), top[e.row]) << e.name;
        }
    }
    for (int i = 1; i < 4; ++i)
        EXPECT_LT(left[i], left[i + 1]);
    // The row numbers run to 7, so i stops at 6 and the last comparison is row 6 with row 7.
    for (int i = 1; i < 7; ++i)
        EXPECT_LT(top[i], top[i + 1]);
    // User Management sits 30 twips (2 pixels) above the rest of its row; the
    // second separator lies between the third and fourth rows.
    EXPECT_EQ(window.cmdUser->y(), top[1] - 2);
    EXPECT_GT(window.Label1[1]->y(), top[3]);
    EXPECT_LT(window.Label1[1]->y(), top[4]);

    EXPECT_EQ(window.cmdExit->text(), "E&xit");
    EXPECT_EQ(window.cmdExit->palette().color(QPalette::Button), QColor(255, 192, 192));
    EXPECT_FALSE(window.cmdExit->font().bold());
    EXPECT_GT(window.cmdExit->y(), top[7]);
    EXPECT_EQ(window.LabelTitle->text(), "Quellborne Admin ");
    // Fixed single border: the window cannot be resized or maximised.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(MainWindowTest, RightsEnableButtonsByTheirNames) {
    // Label1 is one right for both separators, so the two labels are enabled together.
    grant({"cmdTrade", "cmdAdd", "Label1"});
    frmMain& window = load();
    EXPECT_TRUE(window.cmdTrade->isEnabled());
    EXPECT_TRUE(window.cmdAdd->isEnabled());
    EXPECT_FALSE(window.cmdAddAwayTrade->isEnabled());
    EXPECT_FALSE(window.cmdUser->isEnabled());
    for (QLabel* label : window.Label1)
        EXPECT_TRUE(label->isEnabled());

    // A greyed button opens nothing, not even through its access key; an
    // access key clicks its button (after the button's short press).
    QTest::keyClick(&window, Qt::Key_Y, Qt::AltModifier);
    QTest::mouseClick(window.cmdAddAwayTrade, Qt::LeftButton);
    QTest::keyClick(&window, Qt::Key_R, Qt::AltModifier);
    // Waiting for the Reports screen also gives the two earlier, refused inputs time to act, so
    // the absence of frmAwayTrade checked next means something.
    EXPECT_TRUE(test::WaitUntil([] {
        return forms::Find(TestSession(), "frmTrade") &&
               forms::Find(TestSession(), "frmTrade")->isVisible();
    }));
    for (QWidget* w : forms::Loaded(TestSession()))
        EXPECT_NE(w->objectName(), "frmAwayTrade");
}

// The window shows before its rights are read: a click made then acts once
// they are in, and only where they allow it.
TEST_F(MainWindowTest, ClicksMadeBeforeTheRightsAreReadActOnceTheyAreIn) {
    grant({"cmdAdd", "Label1"});
    // Access exclusive is needed because the rights are read: the default lock of TableHold lets
    // reads go on and would hold nothing back.
    TableHold rightsRead(db(), "lock table public.UA2_UserObject in access exclusive mode");
    // Not through load(), which waits for all background work and so could not return before the
    // lock is gone.
    main_ = qobject_cast<frmMain*>(&forms::Load(TestSession(), QStringLiteral("frmMain")));
    main_->show();
    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_));
    EXPECT_EQ(main_->cursor().shape(), Qt::BusyCursor);

    QTest::mouseClick(main_->cmdAdd, Qt::LeftButton);
    QTest::mouseClick(main_->cmdAddAwayTrade, Qt::LeftButton); // its right is not granted
    QTest::keyClick(main_, Qt::Key_U, Qt::AltModifier);        // neither is this one's
    // Counts the loaded windows of a name, so it also finds screens opened anew by each click.
    auto count = [](const char* name) {
        int found = 0;
        for (QWidget* w : forms::Loaded(TestSession()))
            found += w->objectName() == name;
        return found;
    };
    EXPECT_EQ(count("frmAddTrade"), 0);
    // Checked after the clicks: the lock still held shows that the rights cannot have been read
    // before them.
    EXPECT_TRUE(rightsRead.holding()) << "the rights were read before the clicks";

    rightsRead.release();
    ASSERT_TRUE(qbtest::WaitForOperations());
    ASSERT_TRUE(test::WaitUntil([&] { return count("frmAddTrade") > 0; }));
    qbtest::FlushDeletes();
    EXPECT_EQ(count("frmAddTrade"), 1);
    EXPECT_EQ(count("frmAwayTrade"), 0);
    // The account editor is loaded hidden with the main window, so a refused Alt+U shows in its
    // visibility, not in whether it is loaded.
    EXPECT_FALSE(forms::Find(TestSession(), "frmUserMgmt")->isVisible());
    EXPECT_FALSE(main_->cmdUser->isEnabled());
    EXPECT_NE(main_->cursor().shape(), Qt::BusyCursor);
    EXPECT_TRUE(dialogs.boxes().empty());
    EXPECT_EQ(ends_, 0);
}

// Once loaded, its links up and nothing happening, the console has no timer
// that would wake it again and again.
TEST_F(MainWindowTest, AtRestNoTimerRepeats) {
    // Listens before the load, so that the link gets connected. A refused link would leave the
    // reconnect timer checked at the end in play.
    test::TcpListener server(17778, address_);
    ASSERT_TRUE(server.listen());
    TestSession().sConfigServers = address_;
    grantAll();
    frmMain& window = load();
    ASSERT_TRUE(server.waitForConnections(1));
    const ConfigServerLink& links = (*TestSession().messaging).configLinks();
    ASSERT_TRUE(test::WaitUntil([&] { return links.state(0) == QAbstractSocket::ConnectedState; }));
    ASSERT_TRUE(qbtest::WaitForOperations());
    QCoreApplication::processEvents();

    // The session's messaging object is added by hand beside the application and the top-level
    // windows, so that its timers are looked at too.
    QList<QObject*> objects{qApp, &*TestSession().messaging};
    for (QWidget* top : QApplication::topLevelWidgets())
        objects << top;
    // The bound is fixed before the loop, because the list grows as children are added; otherwise
    // every child would be searched again and its own children listed twice.
    for (qsizetype i = 0, roots = objects.size(); i < roots; ++i)
        objects << objects[i]->findChildren<QObject*>();
    QStringList repeating;
    for (QObject* object : objects) {
        // Single-shot timers fire once and are passed over. Asking the dispatcher per object also
        // finds running timers that were started without a QTimer.
        const auto* timer = qobject_cast<QTimer*>(object);
        if (timer && timer->isSingleShot())
            continue;
        for (const auto& info : QAbstractEventDispatcher::instance()->registeredTimers(object))
            repeating << QStringLiteral("%1 %2 every %3 ms")
                             .arg(QString::fromLatin1(object->metaObject()->className()),
                                  object->objectName())
                             .arg(info.interval);
    }
    EXPECT_TRUE(repeating.isEmpty()) << repeating.join(", ").toStdString();
    EXPECT_FALSE(links.reconnectTimer().isActive());
    EXPECT_TRUE(window.isVisible());
}

TEST_F(MainWindowTest, AwayTradeButtonWithoutItsRightShowsItsBox) {
    grant({"cmdAdd", "Label1"});
    frmMain& window = load();
    // Enabled by other means, the button still asks for its right.
    window.cmdAddAwayTrade->setEnabled(true);
    // The click handler checks the right itself, apart from the greying, and answers with this box
    // instead of the screen.
    dialogs.expect("Add Away Trade for Operator is not authorized.");
    QTest::mouseClick(window.cmdAddAwayTrade, Qt::LeftButton);
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].title, QString::fromLatin1(kAppTitle));
    for (QWidget* w : forms::Loaded(TestSession()))
        EXPECT_NE(w->objectName(), "frmAwayTrade");
}

TEST_F(MainWindowTest, EachButtonOpensItsScreenInItsMode) {
    grantAll();
    frmMain& window = load();
    QWidget* editor = forms::Find(TestSession(), "frmUserMgmt");
    ASSERT_NE(editor, nullptr) << "the account editor is loaded with the main window";
    EXPECT_FALSE(editor->isVisible());

    // Lists all loaded windows of a name. forms::Find gives the single instance, so it could not
    // tell how many a button has opened.
    auto loaded = [](const char* name) {
        QList<QWidget*> found;
        for (QWidget* w : forms::Loaded(TestSession()))
            if (w->objectName() == name)
                found.append(w);
        return found;
    };

    // New instance per click, modeless, without owner.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(window.cmdAdd, Qt::LeftButton);
    const QList<QWidget*> trades = loaded("frmAddTrade");
    ASSERT_EQ(trades.size(), 3);
    EXPECT_NE(trades[0], trades[1]);
    EXPECT_NE(trades[1], trades[2]);
    for (QWidget* w : trades) {
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->parentWidget(), nullptr);
        EXPECT_EQ(w->windowTitle(), "Add Trade");
    }
    QTest::mouseClick(window.cmdAddAwayTrade, Qt::LeftButton);
    QTest::mouseClick(window.cmdAddAwayTrade, Qt::LeftButton);
    EXPECT_EQ(loaded("frmAwayTrade").size(), 2);

    // The single instance, restored from minimised on every click.
    QTest::mouseClick(window.cmdTrade, Qt::LeftButton);
    QWidget* reports = forms::Find(TestSession(), "frmTrade");
    ASSERT_NE(reports, nullptr);
    // Twice, so that the restoring is seen on a repeated click and not merely on the first.
    for (int i = 0; i < 2; ++i) {
        reports->showMinimized();
        ASSERT_TRUE(reports->isMinimized());
        QTest::mouseClick(window.cmdTrade, Qt::LeftButton);
        EXPECT_FALSE(reports->isMinimized());
    }
    EXPECT_EQ(loaded("frmTrade").size(), 1);
    EXPECT_EQ(forms::Find(TestSession(), "frmTrade"), reports);
    EXPECT_EQ(reports->parentWidget(), nullptr);

    // User Management shows the editor loaded with the main window.
    QTest::mouseClick(window.cmdUser, Qt::LeftButton);
    // The same pointer as before the click shows that the editor was brought up rather than made
    // again.
    EXPECT_EQ(forms::Find(TestSession(), "frmUserMgmt"), editor);
    EXPECT_TRUE(editor->isVisible());

    // Administrator Accounts is shown but left minimised.
    QTest::mouseClick(window.cmdAdmin, Qt::LeftButton);
    QWidget* admins = forms::Find(TestSession(), "frmAdminUser");
    ASSERT_NE(admins, nullptr);
    admins->showMinimized();
    QTest::mouseClick(window.cmdAdmin, Qt::LeftButton);
    EXPECT_TRUE(admins->isMinimized());
    EXPECT_EQ(loaded("frmAdminUser").size(), 1);

    // Who's Logged On sets the list's mode first.
    TestSession().iUserListMode = 0;
    QTest::mouseClick(window.cmdWho, Qt::LeftButton);
    EXPECT_EQ(TestSession().iUserListMode, 1);
    ASSERT_NE(forms::Find(TestSession(), "frmUserList"), nullptr);
    EXPECT_TRUE(forms::Find(TestSession(), "frmUserList")->isVisible());

    // The web permission manager is owned by the main window.
    QTest::mouseClick(window.cmdWebPermissionManager, Qt::LeftButton);
    QWidget* web = forms::Find(TestSession(), "frmWebPermissionManager");
    ASSERT_NE(web, nullptr);
    // Having a parent would normally make a widget part of that parent's surface; the next check
    // makes sure that it is still a window of its own.
    EXPECT_EQ(web->parentWidget(), &window);
    EXPECT_TRUE(web->isWindow());
    EXPECT_TRUE(web->isVisible());

    // Every other single-instance button opens its own screen.
    const std::pair<QPushButton*, const char*> singles[] = {
        {window.cmdPosition, "frmPosition"},
        {window.cmdLogoff, "frmLogoff"},
        {window.cmdOffice, "frmOffice"},
        {window.cmdContacts, "frmContacts"},
        {window.cmdAccountMgmt, "frmAccountMgmt"},
        {window.cmdMessage, "frmMessage"},
        {window.cmdStockList, "frmStockPermissions"},
        {window.cmdStockSplit, "frmStockSplit"},
        {window.cmdFutures, "frmFutProducts"},
        {window.cmdExecMaint, "frmMaint"},
        {window.cmdServer, "frmServerReport"},
        {window.cmdServers, "frmServers"},
        {window.cmdShortSaleList, "frmShortSaleList"},
        {window.cmdOrderRouting, "frmOrderRouting"},
        {window.cmdGrixMgmt, "frmGrixMgmt"},
        {window.cmdIPO, "frmIPO"},
        {window.cmdFirmColor, "frmFirmColor"}};
    for (auto [b, name] : singles) {
        // Clicked twice: the second click has to reach the screen the first one made, so exactly
        // one may be loaded afterwards.
        QTest::mouseClick(b, Qt::LeftButton);
        QTest::mouseClick(b, Qt::LeftButton);
        ASSERT_EQ(loaded(name).size(), 1) << name;
        EXPECT_TRUE(loaded(name)[0]->isVisible()) << name;
        EXPECT_EQ(loaded(name)[0]->parentWidget(), nullptr) << name;
    }
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(MainWindowTest, ModalScreensAreOwnedNewInstancesReleasedOnClose) {
    grantAll();
    // Corporate actions opens its own database when it loads.
    qbtest::TestDatabase corporateActions("corpactions");
    // Set before the click that opens the screen and cleared at the end, since this database goes
    // away with the test.
    TestSession().sCorpActionsDB = corporateActions.connectionString();
    frmMain& window = load();
    // The trader list in place first: nothing else runs when the modals open.
    WaitForTraderList();
    for (auto [b, name] : {std::pair{window.cmdCorporateActions, "frmCorporateActions"},
                           std::pair{window.cmdCommonData, "frmCommonData"}}) {
        QPointer<QWidget> seen[2];
        for (int i = 0; i < 2; ++i) {
            // Queued before the click, as the click blocks in the modal wait and this is what runs
            // inside it and closes the screen.
            QTimer::singleShot(0, [&, i] {
                // Asked of the application, because the modal windows are made by the click and
                // the test has no other hold on them at this moment.
                QWidget* modal = QApplication::activeModalWidget();
                ASSERT_NE(modal, nullptr);
                seen[i] = modal;
                EXPECT_EQ(modal->objectName(), name);
                EXPECT_EQ(modal->parentWidget(), &window);
                EXPECT_TRUE(modal->isWindow());
                modal->close();
            });
            // The click returns once the window is closed.
            QTest::mouseClick(b, Qt::LeftButton);
            // The release on closing is deferred, so it is carried out here before the pointer is
            // checked.
            flushDeletes();
            EXPECT_TRUE(seen[i].isNull()) << name << " is released when it closes";
        }
        EXPECT_EQ(forms::Find(TestSession(), name), nullptr);
    }
    TestSession().sCorpActionsDB.clear();
}

TEST_F(MainWindowTest, ClosingByTheFrameUnloadsTheNamedScreensInOrderAndEndsTheProgram) {
    grantAll();
    test::TcpListener server(17778, address_);
    ASSERT_TRUE(server.listen());
    TestSession().sConfigServers = address_;
    frmMain& window = load();
    ASSERT_TRUE(server.waitForConnections(1));

    // Opened in another order than the one they are unloaded in.
    for (QPushButton* b :
         {window.cmdTrade, window.cmdOffice, window.cmdPosition, window.cmdLogoff, window.cmdAdmin,
          window.cmdMessage, window.cmdStockSplit, window.cmdServer, window.cmdWho, window.cmdAdd,
          window.cmdContacts, window.cmdGrixMgmt, window.cmdIPO, window.cmdShortSaleList,
          window.cmdServers})
        QTest::mouseClick(b, Qt::LeftButton);
    forms::Load(TestSession(), "frmTradeList");
    forms::Load(TestSession(), "frmAudit");
    forms::Load(TestSession(), "frmNewUser");
    forms::Load(TestSession(),
                "frmAddTrade"); // the single instance, apart from the one per click
    forms::LoadKept<frmPrompt>(TestSession());

    QStringList unloaded;
    QObject watching; // ends the connections with the test
    // The name is copied into the handler: destroyed is emitted while the object is being torn
    // down, so the handler takes nothing from the window itself.
    for (QWidget* w : forms::Loaded(TestSession()))
        QObject::connect(w, &QObject::destroyed, &watching,
                         [&unloaded, name = w->objectName()] { unloaded << name; });
    QPointer<QWidget> perClick;
    // Two windows are named frmAddTrade now. Find knows the single instance, so the other is the
    // one the click made.
    for (QWidget* w : forms::Loaded(TestSession()))
        if (w->objectName() == "frmAddTrade" && w != forms::Find(TestSession(), "frmAddTrade"))
            perClick = w;
    ASSERT_TRUE(perClick);

    window.close(); // the frame's close box
    // The unloading and the end happen within close() here, so no waiting is needed before looking
    // at the lists.
    EXPECT_EQ(ends_, 1);
    // The order in which the windows were destroyed: thirteen in alphabetical order from
    // frmAddTrade to frmUserList, then four more in an order of their own. The frmAddTrade here is
    // the single instance; the one made by the click is still there afterwards.
    EXPECT_EQ(unloaded,
              (QStringList{"frmAddTrade", "frmAdminUser", "frmAudit", "frmLogoff", "frmMessage",
                           "frmOffice", "frmPosition", "frmPrompt", "frmServerReport",
                           "frmStockSplit", "frmTrade", "frmTradeList", "frmUserList",
                           "frmShortSaleList", "frmGrixMgmt", "frmServers", "frmNewUser"}));
    // What the unload leaves to the end of the program.
    EXPECT_TRUE(openAtEnd_.contains("frmUserMgmt"));
    EXPECT_TRUE(openAtEnd_.contains("frmContacts"));
    EXPECT_TRUE(openAtEnd_.contains("frmIPO"));
    EXPECT_TRUE(perClick);
    EXPECT_FALSE(connectionsOpenAtEnd_);
    EXPECT_FALSE(formLoadedAtEnd_);
    EXPECT_EQ((*qbtest::TestSession().messaging).configLinks().count(), 0);
    // The console has dropped its links by now, but the server learns of a closed connection a
    // little later, so this side is waited for.
    EXPECT_TRUE(test::WaitUntil([&] { return server.openConnectionCount() == 0; }));
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(MainWindowTest, ExitUnloadsEveryWindowThenTheMainWindow) {
    grantAll();
    frmMain& window = load();
    QTest::mouseClick(window.cmdAdd, Qt::LeftButton);
    QTest::mouseClick(window.cmdAdd, Qt::LeftButton);
    QTest::mouseClick(window.cmdUser, Qt::LeftButton);
    QTest::mouseClick(window.cmdFutures, Qt::LeftButton);
    QTest::mouseClick(window.cmdWebPermissionManager, Qt::LeftButton);

    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_X, Qt::AltModifier);
    // The access key clicks the button after a short press, so the end does not come within
    // keyClick.
    ASSERT_TRUE(test::WaitUntil([this] { return ends_ > 0; }));
    EXPECT_EQ(ends_, 1);
    // Unlike the frame's close box, Exit also unloads the account editor and the screens opened
    // per click, so nothing but the main window is left.
    EXPECT_EQ(openAtEnd_, QStringList{"frmMain"});
    EXPECT_FALSE(connectionsOpenAtEnd_);
    EXPECT_FALSE(formLoadedAtEnd_);
    // The main window is released by a deferred delete, which has to run before the pointer can be
    // null.
    flushDeletes();
    EXPECT_TRUE(main_.isNull());
}

// Closed under a box, the main window waits for the box and the code that
// opened it before the program ends.
TEST_F(MainWindowTest, ClosedUnderABoxTheProgramEndsOnceTheBoxsCallerHasReturned) {
    frmMain& window = load();
    // Starts at -1, so that a 0 found later proves that the code really ran and saw no end.
    int endsUnderBox = -1;
    int endsWhenCallerWentOn = -1;
    bool returned = false;
    dialogs.expect("Still here").whileOpen([&] {
        window.close(); // the frame's close box
        endsUnderBox = ends_;
    });
    // The box is opened from the event loop, as a handler would open it. Closing the window then
    // happens two levels deep, and the end has to wait until this handler has returned.
    QTimer::singleShot(0, &window, [&] {
        MsgBox(QStringLiteral("Still here"));
        endsWhenCallerWentOn = ends_;
        returned = true;
    });
    ASSERT_TRUE(test::WaitUntil([&] { return ends_ > 0; }));
    EXPECT_TRUE(returned);
    // Both counts are 0 although the final one is 1: the program did not end under the box, nor
    // when MsgBox had just returned to its caller.
    EXPECT_EQ(endsUnderBox, 0);
    EXPECT_EQ(endsWhenCallerWentOn, 0);
    EXPECT_EQ(ends_, 1);
    EXPECT_FALSE(formLoadedAtEnd_);
    flushDeletes();
    EXPECT_TRUE(main_.isNull());
}

namespace {
// A screen whose own unload handling refuses to let it go.
class frmStubborn : public QWidget {
public:
    frmStubborn() { setObjectName(QStringLiteral("frmStubborn")); }

protected:
    // An ignored close event leaves the widget open, so unloading it by closing fails.
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};
} // namespace

// A save still running on a silent server: Exit names it and asks. Stop
// cancels it and the program ends without waiting for the server; Wait ends
// the program once the save has ended and its outcome was taken.
class ExitWithASaveTest : public MainWindowTest {
protected:
    // Starts a save, lets its update go unanswered, clicks Exit and answers the box: Stop when
    // stop is true, otherwise Wait.
    void exitWithAHeldSave(bool stop) {
        frmMain& window = load();
        qbtest::HoldingProxy proxy(db().cluster());
        // Shortened for this test and put back to 3000 before the function ends.
        async::SetAbandonAfter(1000);
        // Two signals between the threads: opened tells the test that the save has its connection,
        // go lets the save send its update.
        QSemaphore opened;
        QSemaphore go;
        bool outcomeTaken = false;
        QObject guard;
        const async::Handle save = async::Run(
            &guard,
            [&] {
                ado::Connection own;
                own.open(proxy.route(db().connectionString()));
                async::Track(own);
                opened.release();
                go.acquire();
                own.execute("update tblUser set Firm = Firm where TraderID = 'ALICE'");
                return Outcome<>::Done();
            },
            [&](Outcome<>) { outcomeTaken = true; }, QStringLiteral("A save for ALICE"));
        opened.acquire();
        // The order matters: held any earlier, the proxy would stop the opening of the connection
        // and opened would never be signalled; with go released first, the update might be
        // answered before the proxy holds.
        proxy.hold(); // the save's update gets no answer
        go.release();
        // Goes on once the proxy is holding something back, so Exit surely meets a save that is
        // under way.
        ASSERT_TRUE(proxy.waitHolding());
        // The box is a Yes, No and Cancel box with captions of its own: vbYes stands for Wait and
        // vbNo for Stop.
        dialogs.expect("A save for ALICE is still running: wait for it or stop it?",
                       stop ? vbNo : vbYes);
        QTest::mouseClick(window.cmdExit, Qt::LeftButton);
        EXPECT_EQ(dialogs.boxes().back().captions, (QStringList{"Wait", "Stop", "Cancel"}));
        EXPECT_EQ(dialogs.boxes().back().buttons(), vbYesNoCancel);
        if (stop) {
            // With Stop the program has already ended when the click returns. The proxy is still
            // holding while the operations are waited for below, so the cancelling needs no answer
            // from the server.
            EXPECT_EQ(ends_, 1);
            ASSERT_TRUE(qbtest::WaitForOperations());
            EXPECT_EQ(save.ended(), async::Ended::Cancelled);
        } else {
            EXPECT_EQ(ends_, 0) << "ended under the save";
            // With Wait the save is left alone. Only after the proxy has let the answer through
            // may the end come, with the save done and its outcome handed over.
            EXPECT_TRUE(save.running());
            proxy.release();
            ASSERT_TRUE(test::WaitUntil([this] { return ends_ > 0; }));
            EXPECT_EQ(save.ended(), async::Ended::Done);
            EXPECT_TRUE(outcomeTaken);
        }
        async::SetAbandonAfter(3000);
        proxy.release();
    }
};

TEST_F(ExitWithASaveTest, StopCancelsTheSaveAndEnds) {
    exitWithAHeldSave(true);
}

TEST_F(ExitWithASaveTest, WaitEndsOnceTheSaveHasEnded) {
    exitWithAHeldSave(false);
}

// Exit ends the administrator's token as its last job, off the GUI thread;
// when the database cannot end it, the program still ends within Exit's
// 10 s and the log says so (never with the token).
class ExitEndsActingTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        actAs("ADMIN");
        // A copy, because Exit empties the token in the session and the tests need it afterwards
        // to ask whom it still names.
        token_ = TestSession().sActingToken;
    }
    // Whom the token names, as a session presenting it would be told.
    QString actingFor() {
        // A connection of its own, since Exit closes those of the session. The token is presented
        // as a session setting before the question is asked.
        ado::Connection owner = db().ownerConnect();
        owner.setSessionSetting("qb.acting_token", token_);
        return owner.execute("select coalesce(ua_acting_admin(2), '(no one)') as who")
            .field("who")
            .text();
    }
    // Exits with the current database reached as `productionDB` once the
    // main window has loaded; the warnings logged meanwhile.
    QStringList exitReaching(const QString& productionDB, qbtest::HoldingProxy* silent = nullptr) {
        frmMain& window = load();
        // Changed after the load, so the window loads normally and the new address matters to what
        // Exit does.
        TestSession().sProductionDB = productionDB;
        if (silent)
            silent->hold();
        // Begun after the load, so that the lines returned hold no warnings from loading.
        qbtest::CaughtWarnings warnings;
        QElapsedTimer exiting;
        exiting.start();
        QTest::mouseClick(window.cmdExit, Qt::LeftButton);
        if (silent) {
            // The click has returned while the server holds the logging off.
            EXPECT_EQ(ends_, 0);
            // Goes on once the logging off has reached the silent server; the program must not
            // have ended by then either.
            EXPECT_TRUE(QTest::qWaitFor([silent] { return silent->holding(); }));
            EXPECT_EQ(ends_, 0);
        }
        EXPECT_TRUE(QTest::qWaitFor([this] { return ends_ > 0; }, 10000));
        EXPECT_LT(exiting.elapsed(), 10000);
        EXPECT_EQ(ends_, 1);
        EXPECT_FALSE(connectionsOpenAtEnd_);
        EXPECT_TRUE(TestSession().sActingToken.isEmpty());
        return qbtest::CaughtWarnings::lines();
    }
    void expectLoggedOnce(const QStringList& all, const QString& why) {
        // Exactly one line may speak of the logging off; it names the administrator and the reason
        // but must not contain the token.
        const QStringList logged = all.filter("logging off");
        ASSERT_EQ(logged.size(), 1) << all.join("\n").toStdString();
        EXPECT_TRUE(logged[0].startsWith("QuellborneAdmin: logging off did not end ADMIN's acting "
                                         "on the current database ("))
            << logged[0].toStdString();
        EXPECT_TRUE(logged[0].contains(why)) << logged[0].toStdString();
        EXPECT_FALSE(logged[0].contains(token_));
    }
    QString token_;
};

TEST_F(ExitEndsActingTest, TheTokenNoLongerNamesTheAdministrator) {
    ASSERT_EQ(actingFor(), "ADMIN");
    // With the database in reach nothing at all is logged.
    EXPECT_EQ(exitReaching(TestSession().sProductionDB), QStringList{});
    EXPECT_EQ(actingFor(), "(no one)");
}

// As the console runs: Exit clicked in the program's event loop, which goes
// on after the last window has closed until the token has ended.
TEST_F(ExitEndsActingTest, TheProgramsEventLoopRunsUntilTheTokenHasEnded) {
    frmMain& window = load();
    // The timers hang on this object, so that the 10 s one cannot fire into the event loop of a
    // later test.
    QObject timers;
    QTimer::singleShot(0, &timers,
                       [&window] { QTest::mouseClick(window.cmdExit, Qt::LeftButton); });
    // Looks every 20 ms whether the hook has run and then leaves the loop with 7. The limit leaves
    // it with 9, and a loop that quit by itself, say with the last window, would return 0, so the
    // code tells the three apart.
    QTimer ended(&timers);
    QObject::connect(&ended, &QTimer::timeout, [this] {
        if (ends_ > 0)
            QCoreApplication::exit(7);
    });
    ended.start(20);
    QTimer::singleShot(10000, &timers, [] { QCoreApplication::exit(9); });
    EXPECT_EQ(QCoreApplication::exec(), 7);
    // Puts Qt's default back for the tests that follow in the same process.
    QGuiApplication::setQuitOnLastWindowClosed(true);
    EXPECT_EQ(ends_, 1);
    EXPECT_EQ(actingFor(), "(no one)");
}

TEST_F(ExitEndsActingTest, ASilentDatabaseIsLoggedAndTheProgramStillEnds) {
    qbtest::HoldingProxy proxy(db().cluster());
    expectLoggedOnce(exitReaching(proxy.route(db().connectionString()), &proxy),
                     "(no answer in time)");
    proxy.release();
    // The token was never ended, as the silent server let nothing through, so it still names
    // ADMIN.
    EXPECT_EQ(actingFor(), "ADMIN"); // until its idle limit
}

TEST_F(ExitEndsActingTest, ADeadDatabaseIsLoggedAndTheProgramEnds) {
    expectLoggedOnce(
        exitReaching("Provider=SQLOLEDB;Data Source=127.0.0.1,1;Initial Catalog=x;User Id=u;"),
        "Connection refused");
    EXPECT_EQ(actingFor(), "ADMIN");
}

// The host goes silent (a loopback listener that takes the connections and
// never answers) as the main window loads: Exit, by its key, names the load
// and offers to stop it; Stop ends the load and the program within Exit's
// 10 s, without a word from the host.
TEST_F(MainWindowTest, ExitWithASilentHostStopsTheLoadWithinItsBudget) {
    qbtest::HoldingProxy silent(db().cluster());
    TestSession().sProductionDB = TestSession().sReplicationDB = TestSession().sHistoricDB =
        silent.route(db().connectionString());
    TestSession().sWebDB = silent.route(web_.connectionString());
    // Held before the load begins, so the load's own connections are the ones that get no answer.
    // For the same reason load() is not used: it would wait for them.
    silent.hold();
    main_ = qobject_cast<frmMain*>(&forms::Load(TestSession(), QStringLiteral("frmMain")));
    main_->show();
    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_));
    ASSERT_TRUE(silent.waitHolding());

    // The name of the unfinished operation is what Exit's question below starts with.
    ASSERT_EQ(async::Unfinished(), QStringList{"Loading the console"});
    dialogs.expect("Loading the console is still running: wait for it or stop it?", vbNo);
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(main_, Qt::Key_X, Qt::AltModifier);
    ASSERT_TRUE(test::WaitUntil([this] { return ends_ > 0; }));
    EXPECT_EQ(dialogs.boxes().back().captions, (QStringList{"Wait", "Stop", "Cancel"}));
    // The program has already ended; the stopped load must also leave the list of unfinished
    // operations while the host is still silent.
    EXPECT_TRUE(test::WaitUntil([] { return async::Unfinished().isEmpty(); }, 10000));
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(ends_, 1);
    EXPECT_FALSE(formLoadedAtEnd_);
    // No answer is left over, so the question was really asked and took the one prepared for it.
    EXPECT_EQ(dialogs.pendingAnswers(), 0u);
    // Lets the held connections go before the proxy is destroyed, so that what still runs on them
    // can finish.
    silent.release();
    EXPECT_TRUE(qbtest::WaitForOperations());
}

TEST_F(MainWindowTest, AScreenThatCannotBeUnloadedDoesNotStopTheEnd) {
    frmMain& window = load();
    forms::Register(TestSession(), QStringLiteral("frmStubborn"), [] { return new frmStubborn; });
    forms::Open(TestSession(), QStringLiteral("frmStubborn"), forms::Mode::SingleRestored);
    QTest::mouseClick(window.cmdExit, Qt::LeftButton);
    EXPECT_EQ(ends_, 1);
    // After a normal Exit frmMain would stand here alone. The screen that refused stays loaded,
    // and the connections are closed all the same.
    EXPECT_EQ(openAtEnd_, (QStringList{"frmMain", "frmStubborn"}));
    EXPECT_FALSE(connectionsOpenAtEnd_);
}

// The editor loaded with the main window takes what it reads from the main
// window's load; loaded again later, it reads afresh.
TEST_F(MainWindowTest, TheEditorLoadedAgainReadsAfreshWhatItsFirstLoadGotAhead) {
    load();
    auto types = [] {
        auto* box = forms::Find(TestSession(), "frmUserMgmt")->findChild<QComboBox*>("cmbCommType");
        QStringList items;
        // Without the box the list stays empty, so the comparison fails instead of the test
        // crashing.
        for (int i = 0; box && i < box->count(); ++i)
            items << box->itemText(i);
        return items;
    };
    const QStringList first = types();
    EXPECT_EQ(first, (QStringList{"PerShare", "PerTrade", "PerContract", "Percentage", "Tiered"}));
    // What the main window's load had read for the editor has been used up, so a later editor
    // cannot be given the old lists.
    EXPECT_TRUE(TestSession().readAhead.isEmpty());

    // Sort order 0 is meant to place the new type ahead of the others, so a fresh read shows it as
    // the first item.
    db().exec("insert into tblCommTypes (CommType, SortOrder) values ('QbFirst', 0)");
    ASSERT_TRUE(forms::Unload(TestSession(), QStringLiteral("frmUserMgmt")));
    forms::Load(TestSession(), QStringLiteral("frmUserMgmt"));
    ASSERT_TRUE(qbtest::WaitForOperations());
    EXPECT_EQ(types(), QStringList{"QbFirst"} + first);
}

// The reads that go with the main window's load are registered with the
// session that loads it: one per key, its last registration holding.
TEST_F(MainWindowTest, ReadsAheadAreTheSessionsOwnOnePerKey) {
    // Builds a read that ignores the batch and the access it is given and yields a fixed text, so
    // the result tells which registration was used.
    auto answering = [](const QString& answer) {
        return [answer](ado::Batch&, const Access&) {
            return ado::Deferred<QString>([answer] { return answer; });
        };
    };
    // A session of its own keeps the probe out of the shared one, whose registrations would
    // otherwise carry it into later tests.
    Session own;
    // Both registrations use the key qbProbe but different databases; the second replaces the
    // first, so one is left and it answers "second".
    ReadAheadWithMainWindow<QString>(own, "qbProbe", Db::Current, answering("first"));
    ReadAheadWithMainWindow<QString>(own, "qbProbe", Db::Backup, answering("second"));
    ASSERT_EQ(RegisteredAheadReads(own).size(), 1u);
    for (const AheadRead& read : RegisteredAheadReads(TestSession()))
        EXPECT_NE(read.key, "qbProbe");

    const Outcome<MainWindowLoad> load =
        ReadMainWindowLoad(Access::Of(TestSession()), RegisteredAheadReads(own));
    ASSERT_TRUE(load.isDone());
    ASSERT_EQ(load.value().readAhead.size(), 1);
    // any_cast needs the exact stored type, the Outcome around the text and not the text itself;
    // anything else throws.
    EXPECT_EQ(std::any_cast<Outcome<QString>>(load.value().readAhead.value("qbProbe")).value(),
              "second");
}

TEST_F(MainWindowTest, ListLoaderFailuresAreShownAndLoadingGoesOn) {
    // With the table renamed, the list that reads it fails while the rest of the load can go on.
    db().exec("alter table tblMPID rename to tblMPID_gone");
    dialogs.answer().answer(); // the loader's own box, then the error box
    frmMain& window = load();
    ASSERT_EQ(dialogs.boxes().size(), 2u);
    EXPECT_TRUE(dialogs.boxes()[1].text.startsWith("The following Error occurred:"));
    EXPECT_TRUE(window.bFormLoaded);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(ends_, 0);
    ado::Recordset rs =
        db().connect().execute("select count(*) as n from tblAudit where auditCode = 92");
    // The login is recorded, under code 92, although one of the lists failed.
    EXPECT_EQ(rs.field("n").value().toInt(), 1);
}

TEST_F(MainWindowTest, ShowsWhileTheTraderListLoadsWhichThenTakesItsPlace) {
    db().exec("insert into tblOffices (AccountCode, Name) values ('OFF1', 'Main Office')");
    db().exec("insert into tblOfficePrivilege (adminUser, AccountCode) values ('ADMIN', 'OFF1')");
    db().exec("insert into tblUser (TraderID, AccountCode) values ('T1', 'OFF1')");
    // Taken before the load, so the trader list is still on its way when load() returns.
    TraderListHold hold(db());
    // Emptied first, so the ADMIN found below was read by this load.
    TestSession().aAdministrators.clear();
    frmMain& window = load();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(TraderListLoading(TestSession()));
    EXPECT_TRUE(TestSession().traders.isEmpty());
    EXPECT_EQ(TestSession().aOffices.size(), 1);
    // The administrators come with the window's own reads, not after the traders.
    EXPECT_EQ(TestSession().aAdministrators, QStringList({"ADMIN"}));
    // The trader is stored as T1 and asked for as t1: the same question is answered yes once the
    // list is in place, so the case does not matter.
    EXPECT_FALSE(IsAllowedTrader(TestSession(), "t1")); // not in place yet
    hold.release();
    ASSERT_TRUE(WaitForTraderList());
    EXPECT_TRUE(IsAllowedTrader(TestSession(), "t1"));
    EXPECT_EQ(TestSession().traders.ids(), QStringList({"T1"}));
    EXPECT_EQ(TestSession().aAdministrators, QStringList({"ADMIN"}));
}

TEST_F(MainWindowTest, AFailureAfterTheListsEndsTheProgramAfterTheErrorBox) {
    db().exec("insert into tblOffices (AccountCode, Name) values ('OFF1', 'Main Office')");
    db().exec("insert into tblOfficePrivilege (adminUser, AccountCode) values ('ADMIN', 'OFF1')");
    // Emptied first, so that offices found when the box opens were read by this load.
    TestSession().aOffices.clear();
    test::TcpListener server(17778, address_);
    ASSERT_TRUE(server.listen());
    TestSession().sConfigServers = address_;
    // Replaces the editor's maker; the load makes the editor after the lists, so the failure comes
    // at that point.
    forms::Register(TestSession(), "frmUserMgmt",
                    []() -> QWidget* { throw RuntimeError(3021, "Editor failed to load"); });

    bool listsLoaded = false;
    // Runs as the box appears: the offices are already in and the program has not ended, which
    // sets the order lists, box, end.
    dialogs.onBox = [&](const test::RecordedBox&) {
        listsLoaded = !TestSession().aOffices.isEmpty() && ends_ == 0;
    };
    dialogs.expect("The following Error occurred:\r\n\r\nEditor failed to load\r\nNumber: 3021");
    frmMain& window = load();
    EXPECT_TRUE(listsLoaded);
    EXPECT_EQ(ends_, 1);
    EXPECT_FALSE(window.isVisible());
    // The probe goes through the same listener, so once it has arrived a count of 0 means that the
    // load made no link.
    ASSERT_TRUE(server.waitForProbeConnection());
    EXPECT_EQ(server.connectionCount(), 0);
    ado::Recordset rs = db().connect().execute("select count(*) as n from tblAudit");
    // A load that fails at the editor records no login.
    EXPECT_EQ(rs.field("n").value().toInt(), 0);
}

TEST_F(MainWindowTest, AnEditorFailingHalfwayThroughItsBuildEndsTheProgramAndIsReleased) {
    struct HalfBuilt : QWidget, forms::BuiltInSteps {
        bool buildNextStep() override {
            // The first step returns true since 1 is less than 3, and the second throws, leaving
            // an editor that is neither new nor whole.
            if (++steps == 2)
                throw RuntimeError(3021, "Editor failed to load");
            return steps < 3;
        }
        int steps = 0;
    };
    forms::RegisterInSteps(TestSession(), "frmUserMgmt", [](Session&) -> QWidget* {
        auto* editor = new HalfBuilt;
        editor->setObjectName("frmUserMgmt");
        return editor;
    });
    dialogs.expect("The following Error occurred:\r\n\r\nEditor failed to load\r\nNumber: 3021");
    frmMain& window = load();
    EXPECT_EQ(ends_, 1);
    EXPECT_FALSE(window.isVisible());
    // The half-built editor must not stay behind as the loaded instance; otherwise Find would
    // return it here.
    EXPECT_EQ(forms::Find(TestSession(), "frmUserMgmt"), nullptr);
}

// Exit's Stop while the hidden editor is built: the load builds no further
// step and ends there; the editor, kept as far as it got, is finished when
// it is asked for.
TEST_F(MainWindowTest, AStopWhileTheEditorIsBuiltEndsTheBuildThere) {
    // The count lives outside the editor, so the test can read it without asking for the editor,
    // which would finish the build.
    struct Stepped : QWidget, forms::BuiltInSteps {
        explicit Stepped(std::shared_ptr<int> steps) : steps(std::move(steps)) {}
        bool buildNextStep() override {
            // Cancels from within the second step, the way a Stop would arrive while the editor is
            // being built.
            if (++*steps == 2)
                async::CancelUnfinished();
            return *steps < 50;
        }
        std::shared_ptr<int> steps;
    };
    const auto steps = std::make_shared<int>(0);
    forms::RegisterInSteps(TestSession(), "frmUserMgmt", [steps](Session&) -> QWidget* {
        auto* editor = new Stepped(steps);
        editor->setObjectName("frmUserMgmt");
        return editor;
    });
    load();
    // Read before Find below: the build stopped after the second step, and Find then takes the
    // same editor from 2 to 50.
    EXPECT_EQ(*steps, 2);
    EXPECT_TRUE(async::Unfinished().isEmpty());
    EXPECT_TRUE(TestSession().readAhead.isEmpty());
    // Cancelling the load does not end the program by itself; that part belongs to Exit.
    EXPECT_EQ(ends_, 0);
    ASSERT_NE(forms::Find(TestSession(), "frmUserMgmt"), nullptr);
    EXPECT_EQ(*steps, 50);
}

TEST_F(MainWindowTest, LoadSendsEmptyDatagramsRecordsTheAddressAuditsAndLinksEachServerOnce) {
    // Both listeners are bound before the load, as a datagram sent to a port without a listener is
    // lost.
    test::UdpListener update(11103, address_), admin(13182, address_);
    ASSERT_TRUE(update.isBound());
    ASSERT_TRUE(admin.isBound());
    test::TcpListener server(17778, address_);
    ASSERT_TRUE(server.listen());
    // A host listed twice and an empty element: one link, no failure.
    TestSession().sConfigServers = address_ + "||" + address_ + "|";
    // Emptied first, so the address compared below was set by this load.
    TestSession().sLocalIP.clear();

    frmMain& window = load();
    ASSERT_TRUE(window.bFormLoaded);
    ASSERT_TRUE(update.waitForDatagrams(1));
    ASSERT_TRUE(admin.waitForDatagrams(1));
    // One datagram without content on each port.
    EXPECT_EQ(update.datagrams(), QList<QByteArray>{QByteArray()});
    EXPECT_EQ(admin.datagrams(), QList<QByteArray>{QByteArray()});
    // The console's own address is the one the receiver saw the datagram come from.
    EXPECT_EQ(TestSession().sLocalIP, update.senders()[0].toString());

    ASSERT_TRUE(server.waitForConnections(1));
    // The probe follows the links through the same listener, so a second link to the repeated host
    // would have been counted by now.
    ASSERT_TRUE(server.waitForProbeConnection());
    EXPECT_EQ(server.connectionCount(), 1);
    EXPECT_EQ((*qbtest::TestSession().messaging).configLinks().count(), 1);
    EXPECT_EQ(ends_, 0);

    ado::Recordset rs = db().connect().execute(
        "select auditUser, auditCode, auditDetails, auditMachine from tblAudit");
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.field("auditCode").value().toInt(), 92);
    EXPECT_EQ(rs.field("auditDetails").text(), "AdminLogin with the ID ADMIN");
    EXPECT_EQ(rs.field("auditMachine").text(), TestSession().sLocalIP);

    // The links carry what the screens send.
    const QString fullMsg = PerRecipientEnvelope({"T1", "T2"}, "%LO|1");
    // Each recipient gets a part of its own: the name, the message, the name again and an @, so T1
    // gives T1|%LO|1|T1@ and the parts are joined without a separator.
    EXPECT_EQ(fullMsg, "T1|%LO|1|T1@T2|%LO|1|T2@");
    (*qbtest::TestSession().messaging).SendToConfig(fullMsg);
    EXPECT_TRUE(server.waitForReceived(0, "T1|%LO|1|T1@T2|%LO|1|T2@"));
}

// The records of a login whose configuration server refuses its link are
// written off the GUI thread: the window takes input while the database
// holds them back, and both are in the trail once it lets them through.
TEST_F(MainWindowTest, TheLoginAndRefusedLinkRecordsNeverHoldTheWindow) {
    const QString refusing = test::OwnLoopbackAddress(); // nothing listens there
    TestSession().sConfigServers = refusing;
    // Taken before the load, so the login record and the refusal record both have to wait at the
    // server.
    TableHold hold(db());

    main_ = qobject_cast<frmMain*>(&forms::Load(TestSession(), QStringLiteral("frmMain")));
    main_->show();
    // Not through load(), which would wait for the held records. The window must get as far as
    // being loaded, shown and told of the refusal while they are still waiting.
    ASSERT_TRUE(test::WaitUntil([&] {
        return main_->bFormLoaded && main_->isVisible() &&
               (*qbtest::TestSession().messaging).configLinks().refusalReported(refusing);
    }));
    // Had the GUI thread made one of the writes, it would have been stuck until the lock ran out
    // after 15 s, and this would be false.
    EXPECT_TRUE(hold.holding()) << "the GUI thread waited for an audit write";
    hold.release();
    ASSERT_TRUE(qbtest::WaitForOperations());
    EXPECT_EQ(AuditDetails(db()), (QStringList{"AdminLogin with the ID ADMIN",
                                               "Unable to connect to config server " + refusing +
                                                   " from " + TestSession().sLocalIP}));
    EXPECT_EQ(ends_, 0);
}

// A refusal noticed later, with no login to go with, is written off the GUI thread too.
TEST_F(MainWindowTest, ALinkRefusedOnItsOwnIsRecordedOffTheGuiThread) {
    const QString refusing = test::OwnLoopbackAddress();
    // No main window is loaded here to find out the address, so it is given; the record below
    // quotes it.
    TestSession().sLocalIP = "10.1.2.3";
    TableHold hold(db());
    // Messaging of the test's own instead of the session's, so the link is refused without a login
    // beside it and the trail holds exactly one record.
    ServerMessaging messaging;
    messaging.ConnectConfigServers(refusing,
                                   ConsoleLinkWiring(TestSession(), &SayConfigServerUnreached));
    ASSERT_TRUE(test::WaitUntil([&] { return messaging.configLinks().refusalReported(refusing); }));
    EXPECT_TRUE(hold.holding()) << "the GUI thread waited for an audit write";
    hold.release();
    ASSERT_TRUE(qbtest::WaitForOperations());
    EXPECT_EQ(AuditDetails(db()),
              QStringList{"Unable to connect to config server " + refusing + " from 10.1.2.3"});
}

// The login window through real keys and clicks, against a real database.
#include "LoginFixture.h"
#include "qbtest/NextRun.h"
#include "qbtest/TestSession.h"

#include "qb/Forms.h"
#include "qb/LoginRules.h"
#include "qb/frmChangePassword.h"
#include "qb/frmLogin.h"
#include "qb/frmMain.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

using qbtest::TestSession;

using namespace qb;

namespace {

const QString kRules = QStringLiteral("The password must meet the following criteria: Is at least "
                                      "6 characters; contains at least 3 of the "
                                      "following 4 character groups: English uppercase characters "
                                      "(A-Z); English lower-case characters (a-z); "
                                      "numerals (0-9); non alphabetic characters (such as "
                                      "!,$,#,%).  Type a password which meets these "
                                      "requirements in both text boxes.");
// Must stay below kRules: constants of one source file are initialized in the order they are
// written, and this one copies kRules.
const QString kForced =
    QStringLiteral(
        "Security requires you to enter a new password.  Please create your password now.  ") +
    kRules;
const QString kInvalid = QStringLiteral("Invalid username or password.  Please try again.");
const QString kNoPrivileges =
    QStringLiteral("You do not have sufficient privileges to use this program.");
// Meets the rules above with 8 characters from all four groups, so a refusal in these tests has
// another cause than a weak password.
const QString kPassword = QStringLiteral("Good#pw1");

// Every test starts with ADM1, who has a valid password and two privileges. Tests then alter the
// database or the session to reach the other outcomes of a login.
class LoginWindowTest : public LoginTest {
protected:
    void SetUp() override {
        LoginTest::SetUp();
        addAdmin("ADM1", kPassword, {"Trader Accounts", "Administration"});
    }

    // Loads and shows the window and tracks it in `login`, which turns null by itself once the
    // window is deleted.
    frmLogin& open() {
        frmLogin& window = forms::Load<frmLogin>(TestSession());
        window.show();
        login = &window;
        return window;
    }

    // Types both boxes and presses OK.
    void tryLogin(const QString& user, const QString& password) {
        // A window left open by a refusal is used again, so several tries in a row act on the same
        // window; after an admission a new one is opened. Clearing the boxes keeps the texts of an
        // earlier try out of this one.
        frmLogin& window = login ? *login : open();
        window.txtUser->clear();
        window.txtPassword->clear();
        QTest::keyClicks(window.txtUser, user);
        QTest::keyClicks(window.txtPassword, password);
        QTest::mouseClick(window.cmdOK, Qt::LeftButton);
        // Waits for the password check that OK started. After an admission this also deletes the
        // window, so `window` must not be used past this point; callers look at `login`.
        flushDeletes();
    }

    // A plain insert: a test that sets the version more than once deletes the row first.
    void setLockedVersion(const QVariant& value) {
        db().exec("insert into CommonData (UserKey, UserValue) values ('UA_LockedVersion', ?)",
                  {value});
    }

    // The procedure answers `code` whatever it is given.
    void passwordProcedureAnswers(int code) {
        // Replaces the procedure under the same name and parameters, so the window calls it as
        // before. With code 4 the body becomes 'select 4'.
        db().exec(
            QString("create or replace function usp_GetPasswordAdmin(UserID varchar(15), "
                    "PassString varchar(32), out return_value integer) language sql as 'select %1'")
                .arg(code));
    }

    // `accepted` is false where a change is forced: the administrator is known to the session, but
    // not yet let in. The name is fixed to ADM1, so tests that log in someone else make their own
    // checks.
    void expectAdmittedTo(const char* window, bool accepted) {
        EXPECT_TRUE(login.isNull()) << "the login window is unloaded";
        EXPECT_NE(shownWindow(window), nullptr) << window;
        EXPECT_EQ(TestSession().bLoginAccepted, accepted);
        EXPECT_EQ(TestSession().sAdminUser, "ADM1");
        EXPECT_EQ(ends, 0);
    }

    // The state after a refusal: the window remains, no other one has opened, and the session
    // names no administrator, even if the password was right.
    void expectStillOpen() {
        // A fatal check, so that the next line does not follow a null pointer.
        ASSERT_FALSE(login.isNull());
        EXPECT_TRUE(login->isVisible());
        EXPECT_EQ(shownWindow("frmMain"), nullptr);
        EXPECT_EQ(shownWindow("frmChangePassword"), nullptr);
        EXPECT_TRUE(TestSession().sAdminUser.isEmpty());
        EXPECT_FALSE(TestSession().bLoginAccepted);
        EXPECT_EQ(ends, 0);
    }

    QPointer<frmLogin> login;
};

TEST_F(LoginWindowTest, LoadsWithVersionMutexAndBoxes) {
    frmLogin& window = open();
    EXPECT_EQ(window.windowTitle(), "Quellborne Admin");
    EXPECT_EQ(window.lblVersion->text(), "1.2.3");
    EXPECT_EQ(window.lblTitle->text(), "Quellborne Admin Login");
    // The mutex is held by the session and not by the window, so it outlasts the login window;
    // TearDown releases it.
    ASSERT_TRUE(TestSession().hAppMutex);
    EXPECT_TRUE(TestSession().hAppMutex->isValid());
    EXPECT_TRUE(window.cmdOK->isDefault());
    EXPECT_EQ(window.txtPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(window.txtPassword->maxLength(), 32);

    QTest::keyClicks(window.txtUser, "ab1c-dEFG");
    EXPECT_EQ(window.txtUser->text(), "AB1C-D"); // capitals, six characters at most

    // One key, one character: a capital outside the code page is not typed.
    window.txtUser->clear();
    // Full upper-casing would turn the sharp s into two letters and the micro sign into a Greek
    // capital. Both stay as typed, while the plain letter between them becomes a capital.
    QTest::keyClicks(window.txtUser, QString::fromUtf8("\u00dfa\u00b5"));
    EXPECT_EQ(window.txtUser->text(), QString::fromUtf8("\u00dfA\u00b5"));
}

TEST_F(LoginWindowTest, EmptyBoxesAreRefusedFirst) {
    // Each of the two tries leaves one box empty, so each message is tied to its own box.
    dialogs.expect("Please enter your username");
    tryLogin("", kPassword);
    dialogs.expect("Please enter your password");
    tryLogin("ADM1", "");
    for (const auto& box : dialogs.boxes())
        EXPECT_EQ(box.title, "Login");
    expectStillOpen();
    EXPECT_EQ(login->txtUser->text(), "ADM1"); // what was typed stays

    dialogs.expect(kInvalid); // blanks count as text
    tryLogin(" ", " ");
    expectStillOpen();
}

TEST_F(LoginWindowTest, ResultZeroOpensTheMainWindow) {
    // Typed in small letters; the user box makes capitals of them, which is why the session is
    // expected to hold ADM1.
    tryLogin("adm1", kPassword);
    EXPECT_TRUE(dialogs.boxes().empty());
    expectAdmittedTo("frmMain", true);
}

// The server restarted while the window waited: every session of the
// console ended, those kept for reuse too. The password check, a write, goes
// through at the first try.
TEST_F(LoginWindowTest, LoginAfterTheServerEndedEverySessionGoesThroughAtTheFirstTry) {
    // Starts the count at 1, so that the 0 read at the end proves that the check's write reached
    // the database.
    db().exec("update UA_AdminPassword set FailedLogins = 1 where adminUser = 'ADM1'");
    {
        // Left for reuse, as reads that ran together leave them.
        std::vector<ado::Connection> reads;
        // The vector holds all three at once, so no connection can be a reuse of the one before;
        // they are let go together when the block ends.
        for (int i = 0; i < 3; ++i)
            reads.push_back(db().connect());
        for (ado::Connection& read : reads)
            read.execute("select 1");
    }
    // Opened before the sessions are ended, so that the window lives through the break.
    open();
    // Limited to the console user's sessions in this database. The timeout lets the call wait up
    // to 10000 ms for each session to be gone, so the login below does not race with their end.
    db().cluster().adminExec("select pg_terminate_backend(pid, 10000) from pg_stat_activity "
                             "where datname = ? and usename = ?",
                             {db().name(), db().cluster().consoleUser});
    tryLogin("ADM1", kPassword);
    EXPECT_TRUE(dialogs.boxes().empty());
    expectAdmittedTo("frmMain", true);
    EXPECT_EQ(
        db().ownerColumn("select FailedLogins from UA_AdminPassword where adminUser = 'ADM1'"),
        QStringList{"0"});
}

TEST_F(LoginWindowTest, LoginIsTrimmedForTheSessionButPassedAsTyped) {
    // Puts a recorder in front of the real check: the procedure is renamed first to free its name,
    // then a new one under that name writes down the login it got and passes both values on.
    db().exec("create table test_seen (login text)");
    db().exec("alter function usp_GetPasswordAdmin(varchar, varchar) rename to test_real_check");
    db().exec("create function usp_GetPasswordAdmin(UserID varchar(15), PassString varchar(32), "
              "out return_value integer) language plpgsql as $$ begin "
              "insert into test_seen values (UserID); return_value := test_real_check(UserID, "
              "PassString); end $$");
    tryLogin("ADM1 ", kPassword);
    expectAdmittedTo("frmMain", true);
    // The brackets make the trailing blank visible in the result.
    ado::Recordset seen = cn().execute("select '[' || login || ']' as v from test_seen");
    EXPECT_EQ(seen["v"].text(), "[ADM1 ]");
}

TEST_F(LoginWindowTest, VersionLock) {
    struct Case {
        const char* locked; // nullptr: no row
        const char* running;
        bool obsolete;
    };
    // The running version is obsolete only if it is lower, compared from the first part on: 1.1.9
    // is below 1.2.3 because of its second part, whatever the third. A missing part counts as 0,
    // so 1.2 equals 1.2.0. Blanks around the locked version do not matter, and a text without
    // numbers or a missing row locks nobody out.
    const Case cases[] = {
        {"1.2.3", "1.2.2", true},  {"1.2.3", "1.1.9", true},  {"1.2.3", "0.9.9", true},
        {"1.2.3", "1.2.3", false}, {"1.2.3", "1.2.4", false}, {"1.2.3", "1.3.0", false},
        {"1.2", "1.2.0", false},   {"1.2", "1.1.9", true},    {" 1.2.3 ", "1.2.2", true},
        {"a.b.c", "0.0.0", false}, {nullptr, "0.0.0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locked ? c.locked : "(no row)") + " / " + c.running);
        // The row of the case before has to go first, because setLockedVersion only inserts.
        db().exec("delete from CommonData where UserKey = 'UA_LockedVersion'");
        if (c.locked)
            setLockedVersion(QString(c.locked));
        // Set while no login window exists, so the one that tryLogin opens for this case starts
        // with this version.
        TestSession().sAppVersion = c.running;
        TestSession().sAdminUser.clear();
        TestSession().bLoginAccepted = false;
        ends = 0;
        if (c.obsolete)
            dialogs.expect("This version of user admin is obsolete.\r\nPlease upgrade to version " +
                           QString(c.locked).trimmed() + " or higher.");
        tryLogin("ADM1", kPassword);
        if (c.obsolete) {
            EXPECT_EQ(ends, 1);
            EXPECT_EQ(dialogs.boxes().back().title, "QuellborneAdmin");
            EXPECT_EQ(shownWindow("frmMain"), nullptr);
        } else {
            EXPECT_EQ(ends, 0);
            ASSERT_NE(shownWindow("frmMain"), nullptr);
            delete shownWindow("frmMain"); // closing it would end the run
        }
        // An obsolete version leaves the window behind, as the recorded end does not stop the
        // process. It is deleted so that the next case gets a window of its own.
        if (login) {
            login->hide();
            delete login.data();
        }
    }
}

TEST_F(LoginWindowTest, VersionLockComesBeforeThePassword) {
    setLockedVersion("9.0.0");
    dialogs.expect(
        "This version of user admin is obsolete.\r\nPlease upgrade to version 9.0.0 or higher.");
    // Both the version and the password would be refused here, so the message shows which check
    // comes first.
    tryLogin("ADM1", "wrong");
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(
        db().ownerColumn("select FailedLogins from UA_AdminPassword where adminUser = 'ADM1'"),
        QStringList{"0"}); // the password was never checked
}

TEST_F(LoginWindowTest, ExpiringPasswordOffersAChange) {
    // Four days are left out, as they behave differently; the next test covers them.
    for (const int days : {1, 2, 3, 5}) {
        for (const int answer : {vbYes, vbNo}) {
            SCOPED_TRACE(days * 10 + answer);
            // A password lasts 90 days, so one changed 90 - 5 = 85 days ago has 5 days left.
            db().exec(
                "update UA_AdminPassword set PassChanged = now() - make_interval(days => 90 - ?)",
                {days});
            TestSession().sAdminUser.clear();
            TestSession().bLoginAccepted = false;
            dialogs.expect("Your password will expire in " + QString::number(days) +
                               " days.  Would you like to change your password now?",
                           answer);
            open();
            tryLogin("ADM1", kPassword);
            EXPECT_EQ(dialogs.boxes().back().title, "Login");
            EXPECT_EQ(dialogs.boxes().back().buttons(), vbYesNo);
            // The login counts as accepted with either answer, since the old password is still
            // valid; the answer just picks the window that opens.
            expectAdmittedTo(answer == vbYes ? "frmChangePassword" : "frmMain", true);
            // Both names are looked up, as the window depends on the answer. What was opened is
            // deleted so that the next round can't find it.
            for (QWidget* window : {shownWindow("frmChangePassword"), shownWindow("frmMain")})
                if (window)
                    delete window;
        }
    }
}

TEST_F(LoginWindowTest, FourDaysIsNoWarningFromTheDatabaseAndARefusalInTheWindow) {
    // Changed 86 days ago, the password has 90 - 86 = 4 days left, and the real procedure lets the
    // login pass without a message.
    db().exec("update UA_AdminPassword set PassChanged = now() - interval '86 days'");
    tryLogin("ADM1", kPassword);
    EXPECT_TRUE(dialogs.boxes().empty());
    expectAdmittedTo("frmMain", true);

    delete shownWindow("frmMain");
    TestSession().sAdminUser.clear();
    TestSession().bLoginAccepted = false;
    // Now the window is given the answer 4 itself. It does not read it as days left but refuses
    // the login like a wrong password.
    passwordProcedureAnswers(4);
    open();
    dialogs.expect(kInvalid);
    tryLogin("ADM1", kPassword);
    EXPECT_EQ(dialogs.boxes().back().title, "Login");
    expectStillOpen();
}

TEST_F(LoginWindowTest, RepeatedFailuresLockTheLoginOut) {
    // Four wrong passwords get the ordinary refusal; the fifth one, below, locks the account and
    // already shows the other message.
    for (int i = 0; i < 4; ++i) {
        dialogs.expect(kInvalid);
        tryLogin("ADM1", "Wrong#pw" + QString::number(i));
    }
    const QString locked = "Your account has been locked out.  Please contact your supervisor.";
    dialogs.expect(locked);
    tryLogin("ADM1", "Wrong#pw9");
    dialogs.expect(locked);
    tryLogin("ADM1", kPassword); // the right password no longer helps
    EXPECT_EQ(dialogs.boxes().back().title, "Login");
    expectStillOpen();
}

TEST_F(LoginWindowTest, LockOutNeedsNoPrivileges) {
    // Without privileges he would be refused anyway. The single box with the lock-out text shows
    // that the lock is reported before privileges are looked at.
    addAdmin("ADM2", kPassword, {});
    db().exec("update UA_AdminPassword set LockedOut = true where adminUser = 'ADM2'");
    dialogs.expect("Your account has been locked out.  Please contact your supervisor.");
    tryLogin("ADM2", kPassword);
    EXPECT_EQ(dialogs.boxes().size(), 1u);
    expectStillOpen();
}

TEST_F(LoginWindowTest, NewPasswordRequiredForcesTheChange) {
    // Marks the password as due for change though it is neither expired nor set by an
    // administrator, so the message has no extra sentence in front.
    db().exec("update UA_AdminPassword set MustChange = 1");
    dialogs.expect(kForced);
    tryLogin("ADM1", kPassword);
    EXPECT_EQ(dialogs.boxes().back().title, "Login");
    expectAdmittedTo("frmChangePassword", false);
}

TEST_F(LoginWindowTest, ExpiredPasswordForcesTheChange) {
    // 120 days is 30 past the 90 a password lasts, so the change is forced and no longer offered.
    db().exec("update UA_AdminPassword set PassChanged = now() - interval '120 days'");
    dialogs.expect(kForced);
    tryLogin("ADM1", kPassword);
    expectAdmittedTo("frmChangePassword", false);
}

TEST_F(LoginWindowTest, PasswordSetByAnAdministratorForcesTheChange) {
    // The password itself stays the same, so the login succeeds; what differs is that an
    // administrator set it, which adds the sentence in front of the usual text.
    db().exec("select ua_set_admin_password('ADM1', ?, 1)", {kPassword});
    dialogs.expect("Your password has been set by an administrator.  " + kForced);
    tryLogin("ADM1", kPassword);
    EXPECT_EQ(dialogs.boxes().back().title, "Login");
    expectAdmittedTo("frmChangePassword", false);
}

TEST_F(LoginWindowTest, PrivilegeCheckAdmitsOnePrivilegeAndRefusesNone) {
    // One privilege, and one that ADM1 does not have, is enough to be let in.
    addAdmin("ONE", kPassword, {"Trades and Reports"});
    addAdmin("NONE", kPassword, {});
    dialogs.expect(kNoPrivileges);
    tryLogin("NONE", kPassword);
    EXPECT_EQ(dialogs.boxes().back().title, "QuellborneAdmin");
    expectStillOpen();

    // Goes through the window that the refusal left open. The checks are written out because
    // expectAdmittedTo expects ADM1.
    tryLogin("ONE", kPassword);
    EXPECT_EQ(shownWindow("frmMain") != nullptr, true);
    EXPECT_EQ(TestSession().sAdminUser, "ONE");
}

TEST_F(LoginWindowTest, ForcedChangeWithoutPrivilegesStays) {
    addAdmin("NONE", kPassword, {});
    // His password is right but due for change. The one box is about privileges, so that check
    // comes before the change is asked for, and he is not led to a dialog he could not go on from.
    db().exec("update UA_AdminPassword set MustChange = 1 where adminUser = 'NONE'");
    dialogs.expect(kNoPrivileges);
    tryLogin("NONE", kPassword);
    EXPECT_EQ(dialogs.boxes().size(), 1u);
    expectStillOpen();
}

TEST_F(LoginWindowTest, InjectionTextsChangeNothingAndAreRefused) {
    // The user texts are capitals and at most six characters long, so the user box takes them
    // unchanged.
    const std::pair<QString, QString> tries[] = {
        {"'--", kPassword},
        {"A'OR'1", "x' or '1'='1"},
        {"ADM1", "' or '1'='1'; delete from tblAdministrator; --"},
    };
    for (const auto& [user, password] : tries) {
        dialogs.expect(kInvalid);
        tryLogin(user, password);
    }
    expectStillOpen();
    // The test's database holds ADM1 alone, so a count of 1 means that no administrator was
    // deleted or added.
    ado::Recordset admins = cn().execute("select count(*) as n from tblAdministrator");
    EXPECT_EQ(admins["n"].toInt(), 1);
    // The one wrong try against ADM1 is below the five that lock an account, so his real password
    // must still be accepted.
    EXPECT_EQ(db().ownerColumn("select ua_check_admin_password('ADM1', ?)", {kPassword}),
              QStringList{"0"});
}

TEST_F(LoginWindowTest, DatabaseFailureShowsTheErrorBoxAndEnds) {
    // The password check now fails as a database error, which is not shown as a refusal: the error
    // box appears and the program ends.
    db().exec("drop function usp_GetPasswordAdmin(varchar, varchar)");
    dialogs.answer();
    tryLogin("ADM1", kPassword);
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_TRUE(dialogs.boxes()[0].text.startsWith("The following Error occurred:"));
    EXPECT_EQ(ends, 1);
}

TEST_F(LoginWindowTest, ExitAndTheCloseBoxEndTheProgram) {
    frmLogin& window = open();
    // The end hook counts and returns, so the code after the end still runs and the window is
    // deleted by the flush.
    QTest::mouseClick(window.cmdExit, Qt::LeftButton);
    EXPECT_EQ(ends, 1);
    flushDeletes();
    EXPECT_TRUE(login.isNull());

    // A second window for the close box, which takes the same way out as the button and brings the
    // count to 2.
    open().close();
    EXPECT_EQ(ends, 2);
}

// The result is -1 when the running version is lower and 0 otherwise, so a newer version gives 0
// just like an equal one.
TEST(VersionCompare, ComparesPartByPart) {
    const std::tuple<const char*, const char*, int> cases[] = {
        {"1.2.2", "1.2.3", -1},   {"1.2.3", "1.2.3", 0},
        {"1.3.0", "1.2.3", 0},    {"2", "1.9.9", 0},
        {"1.10.0", "1.9.0", 0},   {"1.2", "1.2.0", 0},
        {"1.1.9", "1.2", -1},     {"5.6.91", "x.y.z", 0},
        {"0.0.0", "", 0},         {" 1 . 2 . 3 ", "1.2.4", -1},
        {"1.2.3.9", "1.2.4", -1},
    };
    for (const auto& [running, locked, expected] : cases)
        EXPECT_EQ(CompareVersionRunning(running, locked), expected) << running << " vs " << locked;

    // Three different starting values, so that a part left untouched can be told from one set to
    // 0.
    int32_t major = 7, minor = 8, revision = 9;
    TokenizeVersion("3.x", major, minor, revision);
    EXPECT_EQ(major, 3);
    EXPECT_EQ(minor, 8); // not a number: left as it was
    EXPECT_EQ(revision, 9);
    // The first part does not fit 32 bits, so `major` keeps the 3 from the call before. The parts
    // after it are still read, and the fourth, 6, is dropped.
    TokenizeVersion("99999999999.4.5.6", major, minor, revision);
    EXPECT_EQ(major, 3); // out of range
    EXPECT_EQ(minor, 4);
    EXPECT_EQ(revision, 5);
}

} // namespace

TEST_F(LoginWindowTest, TheNextRunProposesTheLastAdministratorAndAsksOnlyHisPassword) {
    EXPECT_TRUE(open().txtUser->text().isEmpty()); // nobody admitted here yet
    dialogs.expect(kInvalid);
    // Shows that the name is kept on admission and not when it is typed; the refused window then
    // serves the next try.
    tryLogin("NOONE", "Wrong#pw1"); // a refusal proposes nobody
    tryLogin("adm1", kPassword);
    expectAdmittedTo("frmMain", true);

    // Stays alive to the end of the test, so the window opened below belongs to the new run.
    const qbtest::NextRun nextRun;
    ASSERT_TRUE(nextRun.ok());
    login = nullptr;
    frmLogin& next = open();
    EXPECT_EQ(next.txtUser->text(), "ADM1");
    // With the name filled in, the cursor waits in the password box.
    EXPECT_EQ(next.focusWidget(), next.txtPassword);
    // What is kept names him only: no password, typed or refused, is stored.
    QFile hive(QString::fromLocal8Bit(qgetenv("QUELLBORNE_REGISTRY")) + "/HKEY_CURRENT_USER.reg");
    ASSERT_TRUE(hive.open(QIODevice::ReadOnly));
    // The whole file is searched and not just one value, so a password stored under another key
    // would be found too.
    const QString settings = QString::fromUtf8(hive.readAll());
    EXPECT_TRUE(settings.contains("\"LastAdministrator\"=\"ADM1\"")) << settings.toStdString();
    EXPECT_FALSE(settings.contains(kPassword));
    EXPECT_FALSE(settings.contains("Wrong#pw1"));
    EXPECT_FALSE(settings.contains("NOONE"));
}

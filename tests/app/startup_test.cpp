/*
 * Runs the program's start-up against a test database and a registry kept in a temporary folder,
 * then checks the connection strings, open connections, message boxes and end codes it leaves
 * behind. A test writes its settings and rows first, queues an answer for the boxes it expects,
 * calls start() and then reads the outcome from TestSession(), dialogs_ and endCodes_. The session
 * is shared by the tests, so the fixture resets it before and after each one, and a test that
 * starts up more than once has to separate its passes itself. Most cases break one setting and
 * check how far start-up got.
 */
#include "CoreDbFixture.h"
#include "Maskweave/MaskweaveIds.h"
#include "Maskweave/MaskweaveSeed.h"
#include "TextScrambler.h"
#include "qb/Access.h"
#include "qb/Forms.h"
#include "qb/Registry.h"
#include "qb/Settings.h"
#include "qb/Startup.h"
#include "qb/cRegistry.h"
#include "qb/frmLogin.h"
#include "qbtest/CaughtWarnings.h"
#include "qbtest/Operations.h"
#include "qbtest/ProgramFolder.h"
#include "qbtest/TestSession.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using qbtest::TestSession;

using namespace qb;

namespace {

// Gives a password in the form the settings hold it. A test that stores another seed in the
// registry must pass that seed here too, or start-up would read the password back with a different
// one.
QString scrambled(const QString& text, int32_t seed = kMaskweaveBuiltInSeed) {
    return QString::fromStdString(maskweave::ScrambleText(
        reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()), seed));
}

// Gives each test its own registry folder, a registered scrambler, scripted dialogs and a record
// of end codes.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        // Set before the reset and the first registry write, so that what follows works on this
        // test's folder and no setting carries over from an earlier test.
        qputenv("QUELLBORNE_REGISTRY", folder_.path().toUtf8());
        ResetSharedState();
        // Start-up reports its end code here, where the tests can count and compare the codes. The
        // lambda holds this fixture's address, so TearDown has to take the hook out again.
        SetEndHook([this](int code) { endCodes_.push_back(code); });
        registerScrambler();
    }
    void TearDown() override {
        // A start that succeeded leaves the login window showing, so it is hidden before the
        // session is reset.
        forms::Load<frmLogin>(TestSession()).hide();
        // Cleared while the fixture still exists; a later end would otherwise write to an
        // endCodes_ that is gone.
        SetEndHook({});
        ResetSharedState();
    }

    // Enters the library's path under the scrambler's class id, the place where COM looks for an
    // in-process server. The entry is the user's own, so tests can delete or replace it under
    // HKEY_CURRENT_USER.
    void registerScrambler() {
        const std::string key = "Software\\Classes\\CLSID\\" +
                                qb::com::guidToString(CLSID_Scrambler) + "\\InprocServer32";
        SetRegistryText(HKEY_CURRENT_USER, key.c_str(), "",
                        qbtest::NextToProgram(QB_MASKWEAVE_PATH));
    }
    void setUserSetting(const char* name, const QString& value) {
        SetRegistryText(HKEY_CURRENT_USER, kUserAdminSection, name, value);
    }
    // The test database with a scrambled password item spelled "PASSWORD" first.
    QString storedString(const QString& password = "secret") const {
        // The odd spelling and early place of the password item matter: the first test expects
        // start-up to find it in any case, unscramble it and put it back as "Password=" at the end
        // of the string.
        return "Provider=SQLOLEDB;PASSWORD=" + scrambled(password) +
               ";Data Source=" + dataSource() + ";Initial Catalog=" + db_.name() +
               ";User Id=" + db_.cluster().user + ";";
    }
    QString dataSource() const {
        return db_.cluster().host + "," + QString::number(db_.cluster().port);
    }
    // All three point at one database, so a test can then overwrite a single setting and have only
    // that connection fail.
    void setAllThree(const QString& text) {
        setUserSetting("ProductionDB", text);
        setUserSetting("ReplicationDB", text);
        setUserSetting("HistoricDB", text);
    }

    // Start-up to its end: true when the login window is up.
    bool start() {
        // The result of Main alone does not tell whether start-up succeeded, because operations
        // may still be running when it returns. They are waited for even when it returned false,
        // so the caller sees a finished state.
        const bool settingsRead = Main(TestSession());
        EXPECT_TRUE(qbtest::WaitForOperations());
        // Looks the window up without loading it and allows for its absence, as a failed start may
        // never have made one.
        const QWidget* login = forms::Find(TestSession(), QStringLiteral("frmLogin"));
        return settingsRead && login && login->isVisible();
    }

    QTemporaryDir folder_;
    qbtest::TestDatabase db_{"trading"};
    // Answers are queued before start(), one for each box expected; the boxes shown are recorded
    // in order and pile up until clearRecords().
    test::ScriptedDialogs dialogs_;
    std::vector<int> endCodes_;
};

// Port 1 of the local machine, where normally nothing listens, so the connection is refused
// quickly and no network is needed.
const QString kRefused = "Provider=SQLOLEDB;Data Source=127.0.0.1,1;Initial Catalog=Marrowvale;"
                         "User Id=x;Password=;";

// Builds the text expected in the second box of a failed connection. The entries follow each other
// without a line break, so with two errors the second "Error #" comes straight after the first
// one's "shutdown".
QString errorListText(const QList<ado::Error>& errors) {
    QString text;
    for (const ado::Error& e : errors)
        text += "Error #" + QString::number(e.number) + " " + e.description +
                "\r\nNativeError: " + QString::number(e.nativeError) +
                "\r\nSQLState: " + e.sqlState + "\r\nReported by: " + e.source +
                "\r\nHelp file: " + e.helpFile +
                "\r\nHelp Context ID: " + QString::number(e.helpContext) +
                "\r\nApplication will be shutdown";
    return text;
}

} // namespace

TEST_F(StartupTest, OpensTheConnectionsReadsTheRowsAndShowsTheLogin) {
    QB_REQUIRE_DATABASE();
    setAllThree(storedString());
    // Has no password item, and is expected to come through start-up unchanged.
    setUserSetting("CorpActionsDB",
                   "Provider=SQLOLEDB;Data Source=ca;Initial Catalog=CorporateActions;");
    setUserSetting("WebDB", "Provider=SQLOLEDB;Data Source=web;Initial Catalog=Web;Password=" +
                                scrambled("webpw") + ";");
    setUserSetting("ChartingDBName", "ChartDB");
    setUserSetting("ChartingDBUsername", "charter");
    setUserSetting("ChartingDBPassword", scrambled("chartpw"));
    // The blanks and the closing bar are there on purpose, to show what is trimmed and what is
    // kept; see the two checks on the session below.
    db_.exec("insert into CommonData (UserKey, UserValue) values "
             "('ConfigServers', ' 127.0.0.2|127.0.0.3 '), ('ChartingDatabases', ' h1| h2 |')");

    ASSERT_TRUE(start());
    EXPECT_TRUE(dialogs_.boxes().empty());
    // The same items as storedString(), but with the password in plain text and moved to the end.
    const QString expected = "Provider=SQLOLEDB;Data Source=" + dataSource() +
                             ";Initial Catalog=" + db_.name() + ";User Id=" + db_.cluster().user +
                             ";Password=secret;";
    EXPECT_EQ(TestSession().sProductionDB, expected);
    EXPECT_EQ(TestSession().sReplicationDB, expected);
    EXPECT_EQ(TestSession().sHistoricDB, expected);
    EXPECT_EQ(TestSession().sCorpActionsDB,
              "Provider=SQLOLEDB;Data Source=ca;Initial Catalog=CorporateActions;");
    EXPECT_EQ(TestSession().sWebDB,
              "Provider=SQLOLEDB;Data Source=web;Initial Catalog=Web;Password=webpw;");
    EXPECT_EQ(TestSession().sChartingDBName, "ChartDB");
    EXPECT_EQ(TestSession().sChartingDBUsername, "charter");
    EXPECT_EQ(TestSession().sChartingDBPassword, "chartpw");
    EXPECT_TRUE(TestSession().cnCurrent.isOpen());
    EXPECT_TRUE(TestSession().cnBackup.isOpen());
    EXPECT_TRUE(TestSession().cnHistoric.isOpen());
    // The strings are equal, yet the session must hold two separate connections.
    EXPECT_NE(TestSession().cnCurrent, TestSession().cnBackup);
    EXPECT_EQ(TestSession().sConfigServers, "127.0.0.2|127.0.0.3");
    // Only the ends of the whole value are trimmed before it is split at the bars: " h1| h2 |"
    // becomes "h1| h2 |" and then "h1", " h2 " and an empty last entry.
    EXPECT_EQ(TestSession().aChartingDatabases, QStringList({"h1", " h2 ", ""}));
    EXPECT_EQ(TestSession().sAppVersion, "5.6.91");
    EXPECT_TRUE(forms::Load<frmLogin>(TestSession()).isVisible());
    EXPECT_EQ(forms::Load<frmLogin>(TestSession()).windowTitle(), "Quellborne Admin");
    EXPECT_TRUE(endCodes_.empty());
}

// Shows that a seed stored in the registry replaces the built-in one, for the charting password
// and for those inside the connection strings.
TEST_F(StartupTest, ChartingPasswordUsesTheSeedOfTheScramblersSetting) {
    QB_REQUIRE_DATABASE();
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kMaskweaveSettingsKey, 0, nullptr, 0,
                             KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const uint32_t seed = 4242;
    RegSetValueEx(key, kMaskweaveSeedValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&seed), 4);
    RegCloseKey(key);
    // Scrambled with 4242 as well, since start() needs this password to read back correctly before
    // it can connect.
    setAllThree("Provider=SQLOLEDB;Data Source=" + dataSource() + ";Initial Catalog=" + db_.name() +
                ";User Id=" + db_.cluster().user + ";Password=" + scrambled("pw", 4242) + ";");
    setUserSetting("ChartingDBPassword", scrambled("chart", 4242));
    ASSERT_TRUE(start());
    EXPECT_EQ(TestSession().sChartingDBPassword, "chart");
    EXPECT_TRUE(TestSession().sProductionDB.endsWith(";Password=pw;"));
}

// There is no ConfigServers row at all, and the ChartingDatabases row holds only blanks. Blanks
// must give an empty list, not a list with one empty host.
TEST_F(StartupTest, MissingRowsGiveNoServersAndNoChartingHosts) {
    QB_REQUIRE_DATABASE();
    setAllThree(storedString());
    db_.exec("insert into CommonData (UserKey, UserValue) values ('ChartingDatabases', '   ')");
    ASSERT_TRUE(start());
    EXPECT_EQ(TestSession().sConfigServers, "");
    EXPECT_TRUE(TestSession().aChartingDatabases.isEmpty());
}

// Nothing is written to the user's section, so start-up falls back on its default strings and
// takes the passwords from the same section of HKEY_LOCAL_MACHINE. The default servers cannot be
// reached from here, so the start itself is expected to fail.
TEST_F(StartupTest, EmptySectionUsesTheDefaultsWithTheMachinesPasswords) {
    QB_REQUIRE_DATABASE();
    SetRegistryText(HKEY_LOCAL_MACHINE, kUserAdminSection, "ProductionDBPassword", scrambled("p1"));
    SetRegistryText(HKEY_LOCAL_MACHINE, kUserAdminSection, "ReplicationDBPassword",
                    scrambled("p2"));
    SetRegistryText(HKEY_LOCAL_MACHINE, kUserAdminSection, "HistoricDBPassword", scrambled("p3"));
    SetRegistryText(HKEY_LOCAL_MACHINE, kUserAdminSection, "ChartingDBPassword", scrambled("p5"));
    SetRegistryText(HKEY_LOCAL_MACHINE, kUserAdminSection, "WebDBPassword", scrambled("p6"));
    // Accepts either of the two boxes that a failed current connection brings up: the connection
    // error, then the list of provider errors.
    dialogs_.onBox = [](const test::RecordedBox& box) {
        EXPECT_TRUE(box.text.startsWith("Connection error to current database.\r\n") ||
                    box.text.endsWith("Application will be shutdown"))
            << box.text.toStdString();
    };
    dialogs_.answer().answer();
    EXPECT_FALSE(start());

    // The three values go in with a single arg() call, which replaces all the places in one pass,
    // so a percent sign in a value is not taken for another place.
    auto defaultString = [](const char* host, const char* catalog, const char* password) {
        return QString("Provider=SQLOLEDB;Network Library=DBMSSOCN;Data Source=%1;Initial "
                       "Catalog=%2;User Id=UserAdmin;Password=%3;")
            .arg(host, catalog, password);
    };
    // The session holds every string although the first connection failed, so they can be checked
    // after the failed start.
    EXPECT_EQ(TestSession().sProductionDB,
              defaultString(QB_DEFAULT_PRODUCTION_HOST, "Marrowvale", "p1"));
    EXPECT_EQ(TestSession().sReplicationDB,
              defaultString(QB_DEFAULT_REPLICATION_HOST, "Marrowvale", "p2"));
    EXPECT_EQ(TestSession().sHistoricDB,
              defaultString(QB_DEFAULT_HISTORIC_HOST, "BackOffice", "p3"));
    EXPECT_EQ(TestSession().sCorpActionsDB,
              defaultString(QB_DEFAULT_CORPACTIONS_HOST, "CorporateActions", ""));
    EXPECT_EQ(TestSession().sWebDB, defaultString(QB_DEFAULT_WEB_HOST ",1433", "BackOffice", "p6"));
    EXPECT_EQ(TestSession().sChartingDBName, QB_DEFAULT_CHARTING_DB);
    EXPECT_EQ(TestSession().sChartingDBUsername, QB_DEFAULT_CHARTING_LOGIN);
    EXPECT_EQ(TestSession().sChartingDBPassword, "p5");
    EXPECT_FALSE(TestSession().cnBackup.isOpen());
}

// Breaks one of the three connections at a time. They are opened in the order current, backup,
// historic, and a failure must stop start-up before the next one.
TEST_F(StartupTest, EachUnreachableConnectionGivesItsTwoBoxesAndEndsTheProgram) {
    QB_REQUIRE_DATABASE();
    const struct {
        const char* setting;
        const char* name;
    } cases[] = {
        {"ProductionDB", "current"}, {"ReplicationDB", "backup"}, {"HistoricDB", "historic"}};
    db_.exec("insert into CommonData (UserKey, UserValue) values ('ConfigServers', '127.0.0.2')");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole test, so each pass clears the session, the end codes and
        // the recorded boxes itself. All three settings are then made good again before one is
        // broken.
        ResetSharedState();
        endCodes_.clear();
        dialogs_.clearRecords();
        setAllThree(storedString());
        setUserSetting(c.setting, kRefused);
        // Compared as QString, because two char pointers would be compared by address.
        ado::Connection* failing = c.name == QString("current")  ? &TestSession().cnCurrent
                                   : c.name == QString("backup") ? &TestSession().cnBackup
                                                                 : &TestSession().cnHistoric;
        QList<ado::Error> errors;
        // Copies the provider's errors while a box is up, so the comparisons below do not depend
        // on the connection keeping them after the program's end.
        dialogs_.onBox = [&](const test::RecordedBox&) { errors = failing->errors(); };
        dialogs_.answer().answer();
        EXPECT_FALSE(start());
        ASSERT_EQ(dialogs_.boxes().size(), 2u);
        ASSERT_FALSE(errors.isEmpty());
        EXPECT_EQ(dialogs_.boxes()[0].text,
                  "Connection error to " + QString(c.name) + " database.\r\n" +
                      QString::number(errors[0].number) + "\r\n" + errors[0].description);
        EXPECT_EQ(dialogs_.boxes()[0].style, vbOKOnly + vbCritical);
        EXPECT_EQ(dialogs_.boxes()[0].title, "QuellborneAdmin");
        EXPECT_EQ(dialogs_.boxes()[1].text, errorListText(errors));
        EXPECT_EQ(dialogs_.boxes()[1].style, vbOKOnly);
        EXPECT_EQ(endCodes_.size(), 1u);
        // Nothing after the failing connection was tried.
        if (failing == &TestSession().cnCurrent) {
            EXPECT_FALSE(TestSession().cnBackup.isOpen());
        }
        if (failing != &TestSession().cnHistoric) {
            EXPECT_FALSE(TestSession().cnHistoric.isOpen());
        }
        // The ConfigServers row does exist, but it is read over the backup connection, so it must
        // not have reached the session.
        if (failing == &TestSession().cnBackup) {
            EXPECT_EQ(TestSession().sConfigServers, "");
        }
        EXPECT_FALSE(forms::Load<frmLogin>(TestSession()).isVisible());
    }
}

// A database the operations cannot reach is logged with the setting its
// connection string came from, and where it goes, never the password.
TEST_F(StartupTest, ADatabaseThatCannotBeReachedIsLoggedWithItsSetting) {
    QB_REQUIRE_DATABASE();
    setAllThree(storedString());
    const struct {
        const char* setting;
        Db which;
        const char* name;
    } cases[] = {{"WebDB", Db::Web, "web"},
                 {"CorpActionsDB", Db::CorpActions, "corporate actions"}};
    for (const auto& c : cases)
        setUserSetting(c.setting, "Provider=SQLOLEDB;Data Source=127.0.0.1,1;Initial Catalog=Far;"
                                  "User Id=faraway;Password=" +
                                      scrambled("farpw") + ";");
    // Start-up succeeds although neither database can be reached: it only prepares their strings,
    // and the connection is first tried by an operation.
    ASSERT_TRUE(start());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        // Made anew in each pass, so that it holds only the one line this database's failure
        // writes.
        qbtest::CaughtWarnings warnings;
        EXPECT_TRUE(Attempt([&] {
                        return OnDatabase(Access::Of(TestSession()), c.which,
                                          [](ado::Connection&) {});
                    }).isFailed());
        ASSERT_EQ(warnings.lines().size(), 1) << warnings.lines().join('\n').toStdString();
        const QString line = warnings.lines()[0];
        // Takes the part before the first " (", so the wording is checked without whatever stands
        // in the brackets.
        EXPECT_EQ(line.section(" (", 0, 0),
                  QString("QuellborneAdmin: the %1 database could not be reached with the setting "
                          "%2 of HKEY_CURRENT_USER\\Software\\Quellborne Trading\\UserAdmin")
                      .arg(c.name, c.setting));
        EXPECT_TRUE(line.endsWith(": server 127.0.0.1, port 1, database Far, login faraway, "
                                  "encryption when the server offers it"))
            << line.toStdString();
        // The session's string holds the password unscrambled by now, so this checks that the
        // plain text does not reach the log.
        EXPECT_FALSE(line.contains("farpw"));
    }
}

// A provider other than SQLOLEDB is turned down without any entry in the connection's error list.
// The second box would show that list, so only the first appears, and one answer is enough.
TEST_F(StartupTest, ConnectionRefusedWithoutProviderErrorsGivesOneBox) {
    QB_REQUIRE_DATABASE();
    setAllThree(storedString());
    setUserSetting("ProductionDB", "Provider=MSDASQL;Data Source=127.0.0.1;");
    dialogs_.answer();
    EXPECT_FALSE(start());
    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    // The minus sign at the end is the start of the error number, which is negative here.
    EXPECT_TRUE(dialogs_.boxes()[0].text.startsWith("Connection error to current database.\r\n-"));
    EXPECT_TRUE(TestSession().cnCurrent.errors().isEmpty());
    EXPECT_EQ(endCodes_, std::vector<int>{1});
    EXPECT_FALSE(TestSession().cnBackup.isOpen());
}

// The current connection opens, then reading the null from CommonData fails with 94, Visual
// Basic's "Invalid use of Null". It is reported as an error of the backup database, over which the
// rows are read, and the historic connection is never tried.
TEST_F(StartupTest, NullUserValueIsAFailureOfTheBackupDatabase) {
    QB_REQUIRE_DATABASE();
    setAllThree(storedString());
    db_.exec("insert into CommonData (UserKey, UserValue) values ('ChartingDatabases', null)");
    dialogs_.answer();
    EXPECT_FALSE(start());
    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_TRUE(
        dialogs_.boxes()[0].text.startsWith("Connection error to backup database.\r\n94\r\n"))
        << dialogs_.boxes()[0].text.toStdString();
    EXPECT_EQ(endCodes_, std::vector<int>{1});
    EXPECT_FALSE(TestSession().cnHistoric.isOpen());
}

// Needs no database, since start-up ends before it opens a connection. Deleting the classes undoes
// the registration made by SetUp.
TEST_F(StartupTest, UnregisteredScramblerEndsTheProgramWithTheRunTimeError) {
    RegDeleteTree(HKEY_CURRENT_USER, "Software\\Classes");
    dialogs_.expect("Run-time error '429':\r\n\r\nActiveX component can't create object");
    EXPECT_FALSE(start());
    EXPECT_EQ(dialogs_.boxes()[0].icon(), vbCritical);
    EXPECT_FALSE(TestSession().cnCurrent.isOpen());
}

// A settings file that cannot be read stops start-up with one box that names
// the file, where it is damaged and what to do; the file stays as it was.
TEST_F(StartupTest, ADamagedSettingsFileIsNamedWithWhereAndWhatToDo) {
    // The file behind HKEY_CURRENT_USER, inside this test's folder; each case replaces it as a
    // whole.
    const QString hive = QString::fromStdString(reg::hiveFilePath(HKEY_CURRENT_USER));
    const QByteArray header = "Windows Registry Editor Version 5.00\r\n\r\n";
    QByteArray deep = header + "[HKEY_CURRENT_USER";
    for (int i = 0; i < 600; ++i) // deeper than a hive holds
        deep += "\\k";
    deep += "]\r\n";
    struct Case {
        const char* kind;
        QByteArray bytes;
        const char* where; // after the file's name
    };
    // The "binary" bytes need their length given, because they contain zeros that would end a
    // plain string. Their literal is split after the first byte, as the E that follows would
    // otherwise be read as part of the hex escape.
    const Case cases[] = {
        {"empty", "", ", line 1: "},
        {"truncated", header + "[HKEY_CURRENT_USER\\Software\\Quel", ", line 3: "},
        {"binary",
         QByteArray("\x7f"
                    "ELF\x02\x01\x01\x00\xfe\x00\x00\x01",
                    12),
         ", line 1: "},
        {"deep keys", deep, ", line 3: key nested deeper than"},
        {"a pipe", {}, " is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Clears away the registration from SetUp or the file of the case before; mkfifo fails
        // when the name is already taken.
        QFile::remove(hive);
        if (QLatin1String(c.kind) == QLatin1String("a pipe")) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(hive).constData(), 0600), 0);
        } else {
            // Closed at the end of this block, so the bytes are on disk before start() reads them.
            QFile file(hive);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        }
        // Boxes from earlier cases stay recorded, so each case checks that exactly one was added.
        const size_t before = dialogs_.boxes().size();
        dialogs_.answer();
        EXPECT_FALSE(start());
        ASSERT_EQ(dialogs_.boxes().size(), before + 1);
        const auto& box = dialogs_.boxes().back();
        EXPECT_TRUE(box.text.startsWith("The console's settings cannot be read:\r\n"))
            << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(hive + c.where)) << box.text.toStdString();
        EXPECT_TRUE(box.text.endsWith("register the Maskweave library again with regsvr; then "
                                      "start the console again."))
            << box.text.toStdString();
        EXPECT_EQ(box.icon(), vbCritical);
        EXPECT_FALSE(TestSession().cnCurrent.isOpen());
        // Leaves out the pipe, which has no bytes to compare and would block a reader that waits
        // for a writer. The "empty" case also has no bytes, so it is let in by name.
        if (c.bytes.size() > 0 || QLatin1String(c.kind) == QLatin1String("empty")) {
            QFile file(hive);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), c.bytes); // never written over
        }
    }
    // Takes the pipe away before TearDown, which works on the shared state again.
    QFile::remove(hive);
}

// A registration that names a library that is not the scrambler's: the box
// names the library and says to register it again.
TEST_F(StartupTest, ARegistrationOfTheWrongLibraryIsNamedWithWhatToDo) {
    // The key that registerScrambler() filled in; each pass below overwrites its path.
    const std::string key =
        "Software\\Classes\\CLSID\\" + qb::com::guidToString(CLSID_Scrambler) + "\\InprocServer32";
    const QString text = folder_.filePath("notes.txt");
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a library\n");
    }
    // One path leads to a file that does not exist, the other to a text file that does. Both must
    // be reported in the same way, with the path that could not be loaded.
    for (const QString& library : {folder_.filePath("gone/libMaskweave.so"), text}) {
        SCOPED_TRACE(library.toStdString());
        SetRegistryText(HKEY_CURRENT_USER, key.c_str(), "", library);
        const size_t before = dialogs_.boxes().size();
        dialogs_.answer();
        EXPECT_FALSE(start());
        ASSERT_EQ(dialogs_.boxes().size(), before + 1);
        const auto& box = dialogs_.boxes().back();
        EXPECT_TRUE(box.text.startsWith("The password scrambler Maskweave cannot be made:\r\n"))
            << box.text.toStdString();
        EXPECT_TRUE(box.text.contains("cannot load " + library)) << box.text.toStdString();
        EXPECT_TRUE(box.text.endsWith("Register the Maskweave library again with regsvr "
                                      "(regsvr libMaskweave.so), then start the console again."));
        EXPECT_EQ(box.icon(), vbCritical);
    }
}

/*
 * Checks the services that run bound statements, write audit records, show database errors and
 * open the web database. They work on the one session that TestSession() gives, so a test sets its
 * fields first and reads its connection afterwards. Failures inside them surface as recorded
 * boxes, whose text is compared with the errors of the connection concerned. The fixed clock and
 * the web database setting outlast a call, so they are reset after use.
 */
#include "CoreDbFixture.h"
#include "qb/Clock.h"
#include "qb/Registry.h"
#include "qb/Settings.h"
#include "qb/cRegistry.h"
#include "qbtest/TestSession.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using qbtest::TestSession;

using namespace qb;

namespace {

class ServicesTest : public CoreDbTest {};

} // namespace

TEST_F(ServicesTest, ExecuteSqlBindsItsValuesAndKeepsTheLongTimeout) {
    // ExecuteSQL returns true on failure, so false means the insert ran. The quote in the value
    // would end a literal if it were spliced into the statement; bound, the whole text is stored
    // as data, as the read below shows.
    EXPECT_FALSE(ExecuteSQL(TestSession().cnCurrent,
                            "insert into CommonData (UserKey, UserValue) values (?, ?)",
                            {QString("Motto"), QString("O'Brien'); drop table tblUser; --")}));
    ado::Recordset rs = cn().execute("select UserValue from CommonData where UserKey = 'Motto'");
    EXPECT_EQ(rs.field("UserValue").text(), "O'Brien'); drop table tblUser; --");
    EXPECT_EQ(TestSession().cnCurrent.commandTimeout(), 600);
    EXPECT_EQ(MousePointer(), vbDefault);
}

TEST_F(ServicesTest, ExecuteSqlFailureShowsTheErrorBoxWithTheDatabaseErrors) {
    QList<ado::Error> errors;
    // Copies the errors at the moment the box shows, before later work on the connection can
    // replace them.
    dialogs.onBox = [&](const test::RecordedBox&) { errors = TestSession().cnCurrent.errors(); };
    dialogs.answer();
    EXPECT_TRUE(ExecuteSQL(TestSession().cnCurrent, "update NoSuchTable set x = ?", {1}));
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    ASSERT_FALSE(errors.isEmpty());
    // The heading of the box comes from the first error, and the whole list follows under
    // "Database Errors".
    EXPECT_EQ(dialogs.boxes()[0].text,
              errorBoxText(errors[0].number, errors[0].description, errors));
    EXPECT_TRUE(dialogs.boxes()[0].text.contains("\r\n\r\nDatabase Errors\r\n\r\nNumber: "));
    EXPECT_EQ(dialogs.boxes()[0].title, "QuellborneAdmin");
    EXPECT_EQ(dialogs.boxes()[0].style, vbOKOnly);
    EXPECT_EQ(dialogs.beeps(), 1);
    EXPECT_EQ(MousePointer(), vbDefault);
}

TEST_F(ServicesTest, ErrorBoxShowsNoStaleDatabaseErrorsOfAnEarlierFailure) {
    dialogs.answer();
    ExecuteSQL(TestSession().cnCurrent, "update NoSuchTable set x = 1");
    // Without errors left over on cnCurrent, the checks below would pass without proving anything.
    ASSERT_FALSE(TestSession().cnCurrent.errors().isEmpty());

    // With no error list given, the expected text has no database section, although cnCurrent
    // still holds errors.
    dialogs.expect(errorBoxText(13, "Type mismatch"));
    ShowDBError(VbRuntimeError(13));

    // Another connection's failure, with the same number as the one cnCurrent
    // still holds, shows the errors of the connection that failed.
    ado::Connection other;
    other.open(db().connectionString());
    try {
        other.execute("select * from NoOtherTable");
        FAIL() << "statement on a missing table ran";
    } catch (const RuntimeError& error) {
        // Both failures carry the same number, so the number alone cannot tell whose errors belong
        // in the box. The expected text takes them from the connection that failed.
        ASSERT_EQ(error.number(), TestSession().cnCurrent.errors().last().number);
        dialogs.expect(errorBoxText(error.number(), error.description(), other.errors()));
        ShowDBError(error);
    }

    // A failure of the layer itself (no current record) has no provider errors either.
    ado::Recordset empty = cn().execute("select 1 where false");
    try {
        empty.moveNext();
        FAIL() << "moveNext at EOF";
    } catch (const RuntimeError& error) {
        dialogs.expect(errorBoxText(error.number(), error.description()));
        ShowDBError(error);
    }
}

TEST_F(ServicesTest, AuditRecordCarriesSourceDateUserCodeCutDetailsAndAddress) {
    // The hour 21 shows the 24-hour form, and the single digits of the month, day, minute and
    // second show the padding with zeros.
    setFixedNow(QDateTime(QDate(2026, 3, 7), QTime(21, 5, 3)));
    TestSession().sAdminUser = "ADM1";
    TestSession().sLocalIP = "10.1.2.3";
    // 3500 characters go in and 2999 are stored, as the length read below shows.
    WriteAudit(TestSession(), AuditLogin, QString(3500, QLatin1Char('d')));
    // Released before the assertions, because a failing ASSERT leaves the test at once and the
    // fixed time would carry over into later tests.
    setFixedNow(std::nullopt);

    ado::Recordset rs = cn().execute(
        "select to_char(auditDate, 'MM/DD/YYYY HH24:MI:SS') as d, auditSource, auditMachine, "
        "auditUser, auditCode, length(auditDetails) as n from tblAudit");
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.field("d").text(), "03/07/2026 21:05:03");
    EXPECT_EQ(rs.field("auditSource").text(), "ADM");
    EXPECT_EQ(rs.field("auditMachine").text(), "10.1.2.3");
    EXPECT_EQ(rs.field("auditUser").text().trimmed(), "ADM1");
    EXPECT_EQ(rs.field("auditCode").toInt(), 92);
    EXPECT_EQ(rs.field("n").toInt(), 2999);

    EXPECT_EQ(AuditDateText(QDateTime(QDate(2026, 3, 7), QTime(9, 5, 3))), "03/07/2026 09:05:03");
}

TEST_F(ServicesTest, FailingAuditInsertIsReportedOnceAndTheCallerGoesOn) {
    // Without this function the audit insert fails on the server, while the connection itself
    // stays usable.
    db().exec("drop function usp_INStblAudit");
    dialogs.answer();
    WriteAudit(TestSession(), AuditTraderChange, "changed");
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_TRUE(dialogs.boxes()[0].text.startsWith("The following Error occurred:\r\n\r\n"));
    EXPECT_TRUE(dialogs.boxes()[0].text.contains("Database Errors"));
    // The connection still serves the caller.
    EXPECT_FALSE(
        ExecuteSQL(TestSession().cnCurrent, "update CommonData set UserValue = UserValue"));
}

namespace {

class WebDbTest : public CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        // A fatal failure in SetUp keeps gtest from running the test body, so no test goes on with
        // a folder that could not be made.
        ASSERT_TRUE(folder_.isValid());
        qputenv("QUELLBORNE_REGISTRY", folder_.path().toUtf8());
    }
    void TearDown() override {
        // The session is shared, so a setting left here would reach the next test.
        TestSession().sWebDB.clear();
        CoreDbTest::TearDown();
    }
    void setWebDB(const QString& text) { TestSession().sWebDB = text; }
    QTemporaryDir folder_;
};

} // namespace

TEST_F(WebDbTest, OpensTheUnscrambledSetting) {
    // The setting names the test's own database, so the catalog checked below shows that the
    // connection was opened from it.
    setWebDB(db().connectionString());
    ado::Connection web;
    OpenWebDB(TestSession(), web);
    EXPECT_TRUE(web.isOpen());
    EXPECT_EQ(web.catalog(), db().name());
}

TEST_F(WebDbTest, UnreachableServerShowsTheWebDatabaseBoxAndLeavesItClosed) {
    // The number after the comma is the port. Nothing is expected to listen on port 1 of the local
    // machine, so the attempt fails without a remote server.
    setWebDB("Provider=SQLOLEDB;Data Source=127.0.0.1,1;Initial Catalog=Web;User Id=x;Password=y;");
    ado::Connection web;
    QList<ado::Error> errors;
    dialogs.onBox = [&](const test::RecordedBox&) { errors = web.errors(); };
    dialogs.answer();
    OpenWebDB(TestSession(), web);
    EXPECT_FALSE(web.isOpen());
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_EQ(dialogs.boxes()[0].text, "Connection error to web database.\r\n" +
                                           QString::number(errors[0].number) + "\r\n" +
                                           errors[0].description);
    EXPECT_EQ(dialogs.boxes()[0].icon(), vbCritical);
}

TEST(Settings, DefaultWebDatabaseHasThePortAndTheMachinePassword) {
    QTemporaryDir folder;
    // The new folder holds no stored password, so the first default text ends with an empty one.
    qputenv("QUELLBORNE_REGISTRY", folder.path().toUtf8());
    EXPECT_TRUE(
        DefaultWebDB().endsWith(",1433;Initial Catalog=BackOffice;User Id=UserAdmin;Password=;"))
        << DefaultWebDB().toStdString();
    // A bare semicolon would end the password after "se", so a value that contains one has to
    // appear in quotes.
    SetRegistryText(HKEY_LOCAL_MACHINE, kUserAdminSection, "WebDBPassword", "se;cret");
    EXPECT_TRUE(DefaultWebDB().endsWith("Password=\"se;cret\";")) << DefaultWebDB().toStdString();
    EXPECT_TRUE(
        DefaultWebDB().startsWith("Provider=SQLOLEDB;Network Library=DBMSSOCN;Data Source="));
}

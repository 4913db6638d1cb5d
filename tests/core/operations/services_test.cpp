/*
 * Runs failing statements, audit writes and the default web connection string, and checks what the
 * user or the table gets to see. Database errors stay listed on the connection that raised them,
 * so the error box tests turn on which connection failed and whether its list is left over from
 * before. The fixture's scripted dialogs stand in for real boxes: a test queues an answer or the
 * expected text first, then triggers the failure. Audit tests write through the library and read
 * the rows back by SQL.
 */
#include "CoreDbFixture.h"
#include "qb/Access.h"
#include "qb/Clock.h"
#include "qb/Registry.h"
#include "qb/Settings.h"
#include "qb/ShowOutcome.h"
#include "qb/cRegistry.h"
#include "qbtest/TestSession.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using qbtest::TestSession;

using namespace qb;

namespace {

class ServicesTest : public CoreDbTest {};

} // namespace

namespace {

// Returns true only when the statement ran. The failure is built from both the exception and the
// connection, since the provider's error list is kept on the connection and not in the exception
// alone.
bool RunShowingError(ado::Connection& cn, const QString& statement,
                     const QVariantList& values = {}) {
    try {
        cn.execute(statement, values, nullptr, ado::adExecuteNoRecords);
        return true;
    } catch (const std::exception& error) {
        ShowDBError(DbFailure::Of(error, cn));
        return false;
    }
}

} // namespace

TEST_F(ServicesTest, FailedStatementShowsTheErrorBoxWithTheDatabaseErrors) {
    QList<ado::Error> errors;
    // Copies the list while the box is up, so the text is compared with the errors present at that
    // moment.
    dialogs.onBox = [&](const test::RecordedBox&) { errors = TestSession().cnCurrent.errors(); };
    dialogs.answer();
    EXPECT_FALSE(RunShowingError(TestSession().cnCurrent, "update NoSuchTable set x = ?", {1}));
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_EQ(dialogs.boxes()[0].text,
              errorBoxText(errors[0].number, errors[0].description, errors));
    // Spells out the heading and its blank lines, so the layout is checked apart from
    // errorBoxText.
    EXPECT_TRUE(dialogs.boxes()[0].text.contains("\r\n\r\nDatabase Errors\r\n\r\nNumber: "));
    EXPECT_EQ(dialogs.boxes()[0].title, "QuellborneAdmin");
    EXPECT_EQ(dialogs.boxes()[0].style, vbOKOnly);
    EXPECT_EQ(dialogs.beeps(), 1);
    EXPECT_EQ(MousePointer(), vbDefault);
}

TEST_F(ServicesTest, ErrorBoxShowsNoStaleDatabaseErrorsOfAnEarlierFailure) {
    dialogs.answer();
    RunShowingError(TestSession().cnCurrent, "update NoSuchTable set x = 1");
    // Without a leftover error here, the next box would prove nothing about stale ones.
    ASSERT_FALSE(TestSession().cnCurrent.errors().isEmpty());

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
        // Equal numbers are the premise: the number alone must not be enough to pick the
        // connection.
        ASSERT_EQ(error.number(), TestSession().cnCurrent.errors().last().number);
        dialogs.expect(errorBoxText(error.number(), error.description(), other.errors()));
        ShowDBError(error);
    }

    // A failure of the layer itself (no current record) has no provider errors either.
    ado::Recordset empty = cn().execute("select 1 where false");
    try {
        // The query yields no row, so the recordset starts at its end and the first move throws.
        empty.moveNext();
        FAIL() << "moveNext at EOF";
    } catch (const RuntimeError& error) {
        dialogs.expect(errorBoxText(error.number(), error.description()));
        ShowDBError(error);
    }
}

TEST_F(ServicesTest, AuditRecordCarriesSourceDateUserCodeCutDetailsAndAddress) {
    // A clock pinned for the date rules does not date the record.
    setFixedNow(QDateTime(QDate(2026, 3, 7), QTime(21, 5, 3)));
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    InsertAudit(TestSession().cnCurrent, "ADM1", "10.1.2.3", AuditLogin,
                QString(3500, QLatin1Char('d')));
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    // Unpinned ahead of the first ASSERT, which could otherwise leave the test with the clock
    // still fixed.
    setFixedNow(std::nullopt);

    ado::Recordset rs = cn().execute(
        "select to_char(auditDate, 'MM/DD/YYYY HH24:MI:SS') as d, auditSource, auditMachine, "
        "auditUser, auditCode, length(auditDetails) as n from tblAudit");
    ASSERT_FALSE(rs.eof());
    const QDateTime stamp =
        QDateTime::fromString(rs.field("d").text(), QStringLiteral("MM/dd/yyyy HH:mm:ss"));
    // The stored text has whole seconds only, so the lower bound drops its milliseconds. Written
    // at 12:00:05.700, the record reads 12:00:05, and the bound is 12:00:04.700 cut to 12:00:04.
    EXPECT_TRUE(stamp >= before.addMSecs(-before.time().msec()) && stamp <= after)
        << rs.field("d").text().toStdString();
    EXPECT_EQ(rs.field("auditSource").text(), "ADM");
    EXPECT_EQ(rs.field("auditMachine").text(), "10.1.2.3");
    EXPECT_EQ(rs.field("auditUser").text().trimmed(), "ADM1");
    EXPECT_EQ(rs.field("auditCode").toInt(), 92);
    // Of the 3500 characters passed in, 2999 are kept; long details are cut, not refused.
    EXPECT_EQ(rs.field("n").toInt(), 2999);

    // The two times differ by twelve hours, which shows a zero-padded 24-hour clock.
    EXPECT_EQ(AuditDateText(QDateTime(QDate(2026, 3, 7), QTime(9, 5, 3))), "03/07/2026 09:05:03");
    EXPECT_EQ(AuditDateText(QDateTime(QDate(2026, 3, 7), QTime(21, 5, 3))), "03/07/2026 21:05:03");
}

// One round trip for all, yet each record stands alone: one refused leaves
// the others written and is the outcome's failed part.
TEST_F(ServicesTest, AuditEntriesNotWrittenAreFailedPartsAndTheOthersStay) {
    db().exec("create function test_refuse() returns trigger language plpgsql as $$ "
              "begin if new.auditDetails = 'refused' then "
              "raise exception 'refused for the test'; end if; return new; end $$");
    db().exec("create trigger test_refuse before insert on tblAudit for each row execute "
              "function test_refuse()");
    TestSession().sProductionDB = db().connectionString();
    const Outcome<Nothing> written =
        WriteAuditEntries(Access::Of(TestSession()),
                          {{AuditLogin, "first"}, {AuditLogin, "refused"}, {AuditLogin, "last"}});
    // Cleared before the first ASSERT, so an early return cannot leave the setting behind in the
    // session.
    TestSession().sProductionDB.clear();
    ASSERT_TRUE(written.isDone());
    ASSERT_EQ(written.failedParts().size(), 1);
    EXPECT_TRUE(written.failedParts().first().description.contains("refused for the test"));
    EXPECT_EQ(auditTrail(), QStringList({"92 first", "92 last"}));
}

TEST(Settings, DefaultWebDatabaseHasThePortAndTheMachinePassword) {
    QTemporaryDir folder;
    // Must come before the first DefaultWebDB call; the new folder holds no password, hence the
    // empty one expected next.
    qputenv("QUELLBORNE_REGISTRY", folder.path().toUtf8());
    EXPECT_TRUE(
        DefaultWebDB().endsWith(",1433;Initial Catalog=BackOffice;User Id=UserAdmin;Password=;"))
        << DefaultWebDB().toStdString();
    // A bare semicolon would end the value after "se", so the password has to come back quoted.
    // The second call sees it, so the text is not kept from the first.
    SetRegistryText(HKEY_LOCAL_MACHINE, kUserAdminSection, "WebDBPassword", "se;cret");
    EXPECT_TRUE(DefaultWebDB().endsWith("Password=\"se;cret\";")) << DefaultWebDB().toStdString();
    EXPECT_TRUE(
        DefaultWebDB().startsWith("Provider=SQLOLEDB;Network Library=DBMSSOCN;Data Source="));
}

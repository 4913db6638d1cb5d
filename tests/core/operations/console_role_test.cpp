// The console's own database role: the audit trail only grows and the
// password hashes stay inside the database, while what the console calls
// still works. The console's connection here is that role (cn()).
#include "CoreDbFixture.h"
#include "qb/AuditCode.h"
#include "qbtest/ProgramFolder.h"
#include "qbtest/TestSession.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using qbtest::TestSession;

using namespace qb;

namespace {

class ConsoleRoleTest : public CoreDbTest {
protected:
    // Runs the statement as the console; true when the server refused it for
    // want of a right.
    bool refused(const QString& sql, const QVariantList& values = {}) {
        try {
            cn().execute(sql, values);
        } catch (const RuntimeError& error) {
            return error.description().contains("permission denied");
        }
        return false;
    }
    // Runs the statement as the console; true when it failed with `text`.
    bool raises(const QString& sql, const QVariantList& values, const QString& text) {
        try {
            cn().execute(sql, values);
        } catch (const RuntimeError& error) {
            return error.description().contains(text);
        }
        return false;
    }
    QString asOwner(const QString& sql) {
        ado::Recordset rs = db().ownerConnect().execute(sql);
        return rs.eof() || rs.field(0).isNull() ? QString() : rs.field(0).text();
    }
    // ADMIN (of seedOffices) holds every right and acts on the test's connection.
    void actAsAdmin() {
        db().exec("insert into UA2_UserObject (UserID, ObjectID, Rights) "
                  "select 'ADMIN', ObjectID, 'F' from UA2_PrivilegeObject on conflict do nothing");
        db().actAs(cn(), "ADMIN");
    }
    int call(const QString& procedure, const QList<std::pair<QString, QVariant>>& inputs) {
        ado::Command cmd(cn());
        cmd.setCommandText(procedure);
        cmd.setCommandType(ado::adCmdStoredProc);
        cmd.addParameter("@RETURN_VALUE", ado::adInteger, ado::adParamReturnValue);
        for (const auto& [name, value] : inputs)
            cmd.addParameter(name,
                             value.typeId() == QMetaType::Int ? ado::adInteger : ado::adVarChar,
                             ado::adParamInput, 32, value);
        cmd.execute(nullptr, ado::adExecuteNoRecords);
        return cmd.returnValue().toInt();
    }
};

} // namespace

TEST_F(ConsoleRoleTest, TheConsoleIsNoSuperuser) {
    EXPECT_EQ(scalar("select rolsuper::text from pg_roles where rolname = current_user"), "false");
    EXPECT_EQ(scalar("select pg_has_role(current_user, 'qb_console', 'usage')::text"), "true");
}

// Records come only through the audit writer, which keeps the server's own
// time of each insert beside the time its caller gives: a record dated hours
// back by its writer still shows when it was written; one dated years back
// is refused.
TEST_F(ConsoleRoleTest, TheAuditTrailIsAddedToOnlyByItsWriterAndNeverChanged) {
    const QString before = asOwner("select clock_timestamp()::text");
    InsertAudit(TestSession().cnCurrent, TestSession().sAdminUser, TestSession().sLocalIP,
                AuditTraderChange, "T1, Order Capacity = P\r\n");
    const auto write = [&](const QString& date) {
        ado::Command writer(cn());
        writer.setCommandText("usp_INStblAudit");
        writer.setCommandType(ado::adCmdStoredProc);
        for (const auto& [name, value] :
             QList<std::pair<QString, QVariant>>{{"@auditSource", "ADM"},
                                                 {"@Date", date},
                                                 {"@User", "OPS"},
                                                 {"@Code", 10},
                                                 {"@Details", "back-dated"},
                                                 {"@IP", "10.1.1.1"}})
            writer.addParameter(name,
                                value.typeId() == QMetaType::Int ? ado::adInteger : ado::adVarChar,
                                ado::adParamInput, 3000, value);
        writer.execute(nullptr, ado::adExecuteNoRecords);
    };
    write(scalar("select to_char(localtimestamp - interval '20 hours', 'MM/DD/YYYY HH24:MI:SS')"));
    EXPECT_THROW(write("01/01/2001 00:00:00"), RuntimeError);
    const QString after = asOwner("select clock_timestamp()::text");

    for (const char* sql :
         {"insert into tblAudit (auditDate, auditSource, auditUser, auditCode, auditDetails) "
          "values ('2001-01-01', 'ADM', 'OPS', 10, 'forged')",
          "delete from tblAudit", "delete from tblAudit where auditDetails = 'back-dated'",
          "update tblAudit set auditDetails = 'changed'",
          "update tblAudit set auditWritten = '2001-01-01'", "truncate tblAudit"})
        EXPECT_TRUE(refused(sql)) << sql;
    EXPECT_EQ(
        column("select auditDetails || ' ' || auditUser || ' ' || "
               "(auditDate < localtimestamp - interval '19 hours')::text || ' ' || "
               "(auditWritten between ?::timestamptz and ?::timestamptz)::text "
               "from tblAudit order by auditID",
               {before, after}),
        (QStringList{"T1, Order Capacity = P\r\n ADMIN false true", "back-dated OPS true true"}));
}

TEST_F(ConsoleRoleTest, PasswordsAreSetAndCheckedInsideTheDatabaseAndNoHashIsRead) {
    seedOffices();
    actAsAdmin();
    db().exec("insert into tblUser (TraderID, AccountCode) values ('T1', 'NYC01')");
    db().exec("select ua_set_admin_password('ADMIN', 'Good#pw1', 1, 0)");

    // What the console calls: the login check, the changes, a new gateway.
    EXPECT_EQ(call("usp_GetPasswordAdmin", {{"@UserID", "ADMIN"}, {"@PassString", "Good#pw1"}}), 0);
    EXPECT_EQ(call("usp_GetPasswordAdmin", {{"@UserID", "ADMIN"}, {"@PassString", "wrong"}}), -1);
    EXPECT_EQ(call("usp_UPDPasswordAdmin", {{"@UserID", "ADMIN"}, {"@newPassword", "Next#pw22"}}),
              0);
    EXPECT_EQ(call("usp_UPDPasswordTrader",
                   {{"@UserID", "T1"}, {"@newPassword", "Trade#2026"}, {"@isAdminReset", 1}}),
              0);
    cn().execute("exec UA_Gateway_CreateNewGateway ?, ?", {"GW1", "Gate#2026"});
    EXPECT_EQ(column("exec UA_Gateway_GetListOfGateways"), QStringList{"GW1"});

    // No hash is read or written directly.
    for (const char* sql :
         {"select PassHash from UA_AdminPassword", "select * from UA_AdminPassword",
          "update UA_AdminPassword set PassHash = PassHash",
          "select PassHash from tblTraderPassword", "delete from tblTraderPassword",
          "select PassHash from tblGateway", "select * from tblGateway",
          "select ua_trader_password_matches('T1', 'Trade#2026')"})
        EXPECT_TRUE(refused(sql)) << sql;

    // Nor are the rules of those procedures gone round by calling the helpers
    // they use: a one-character password, one with the messages' "|", a reset
    // without the change it must force.
    for (const char* sql : {"select ua_store_trader_password('T1', 'a', 0::smallint)",
                            "select ua_store_trader_password('T1', 'x|@%y', 0::smallint)",
                            "select ua_set_admin_password('ADMIN', 'Other#pw3', 1, 0)",
                            "select ua_check_admin_password('ADMIN', 'Next#pw22')"})
        EXPECT_TRUE(refused(sql)) << sql;
    EXPECT_EQ(asOwner("select MustChange::text from UA_AdminPassword where adminUser = 'ADMIN'"),
              "0");
    EXPECT_EQ(asOwner("select MustChange::text from tblTraderPassword where TraderID = 'T1'"), "2");

    EXPECT_EQ(asOwner("select (crypt('Next#pw22', PassHash) = PassHash)::text from "
                      "UA_AdminPassword where adminUser = 'ADMIN'"),
              "true");
    EXPECT_EQ(asOwner("select ua_trader_password_matches('T1', 'Trade#2026')::text"), "true");
    EXPECT_EQ(asOwner("select (crypt('Gate#2026', PassHash) = PassHash)::text from tblGateway"),
              "true");
}

// The role reaches a trader's password through every procedure that stores
// one, and each refuses what the reset refuses, with the reset's answers.
TEST_F(ConsoleRoleTest, EveryProcedureThatStoresATradersPasswordKeepsTheResetsRules) {
    seedOffices();
    actAsAdmin();
    db().exec("insert into tblUser (TraderID, AccountCode) values ('T1', 'NYC01')");
    db().exec("select usp_UPDPasswordTrader('T1', 'Kept#2026', 1::smallint)");
    const QString kept = "select ua_trader_password_matches('T1', 'Kept#2026')::text";
    const struct {
        const char* password;
        int refusal; // 0: accepted
    } cases[] = {{"a", -2}, {"abcdefgh", -2}, {"x|@%y", -4}, {"Good#2026|", -4}, {"Good#2026", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password);
        EXPECT_EQ(call("usp_UpdateTraderInfo_V4", {{"@TraderID", "T1"},
                                                   {"@Password", c.password},
                                                   {"@Name", "Renamed"},
                                                   {"@traderAccount", ""},
                                                   {"@AccountCode", "NYC01"},
                                                   {"@BrSeq", ""},
                                                   {"@Firm", ""},
                                                   {"@NYSE_Van", ""}}),
                  c.refusal);
        EXPECT_EQ(call("usp_UPDPasswordTrader",
                       {{"@UserID", "T1"}, {"@newPassword", c.password}, {"@isAdminReset", 1}}),
                  c.refusal);
        if (c.refusal != 0) {
            EXPECT_EQ(asOwner(kept), "true");
            EXPECT_EQ(scalar("select coalesce(Name, '') from tblUser where TraderID = 'T1'"), "");
            EXPECT_TRUE(raises("exec UA_Gateway_CreateNewGateway ?, ?", {"GW1", c.password},
                               "does not meet the password rules"));
        }
    }
    EXPECT_EQ(asOwner("select ua_trader_password_matches('T1', 'Good#2026')::text"), "true");
    cn().execute("exec UA_Gateway_CreateNewGateway ?, ?", {"GW1", "Good#2026"});
}

// The password rules with the lock-out, and the names the audit viewer
// gives the records, are read by their procedures and changed by no one of
// the console.
TEST_F(ConsoleRoleTest, ThePasswordRulesAndTheAuditCodesAreReadOnly) {
    seedOffices();
    actAsAdmin();
    db().exec("insert into tblUser (TraderID, AccountCode) values ('T1', 'NYC01')");
    for (const char* sql :
         {"update UA_PasswordPolicy set MinLength = 1, MinGroups = 1, MaxFailedLogins = 1000000",
          "delete from UA_PasswordPolicy", "insert into UA_PasswordPolicy (PolicyID) values (1)",
          "update tblAuditCode set AuditAction = 'Password Reset' where auditCode = 1",
          "delete from tblAuditCode where auditCode = 2",
          "insert into tblAuditCode (auditCode, AuditAction) values (99, 'Forged')"})
        EXPECT_TRUE(refused(sql)) << sql;

    EXPECT_EQ(call("usp_UPDPasswordTrader",
                   {{"@UserID", "T1"}, {"@newPassword", "b"}, {"@isAdminReset", 1}}),
              -2);
    EXPECT_EQ(call("usp_UPDPasswordTrader",
                   {{"@UserID", "T1"}, {"@newPassword", "Good#2026"}, {"@isAdminReset", 1}}),
              0);
    const QStringList codes = column("select \"auditCode\" || ' ' || \"AuditAction\" "
                                     "from UAD_GetAuditCode() where \"auditCode\" in (1, 2)");
    EXPECT_EQ(codes, (QStringList{"1 Logoff", "2 Trade Break/Cancel"}));
}

namespace {

// The console's sources: the folders of the repository that build the
// console, not its tests, benchmarks, databases or build folders. Adjacent
// string literals are joined, as the compiler joins them.
const QStringList& ConsoleSources() {
    static const QStringList sources = [] {
        static const QSet<QString> notConsole{"tests", "bench", "database", "scripts", "cmake"};
        static const QRegularExpression adjacent(QStringLiteral("\"\\s*\""));
        QStringList texts;
        const QDir root(qbtest::NextToProgram(QB_SOURCE_DIR));
        for (const QString& folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (notConsole.contains(folder) || QDir(root.filePath(folder)).exists("CMakeCache.txt"))
                continue;
            QDirIterator it(root.filePath(folder), {"*.cpp", "*.h"}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile file(it.next());
                if (file.open(QIODevice::ReadOnly))
                    texts << QString::fromUtf8(file.readAll()).remove(adjacent);
            }
        }
        return texts;
    }();
    return sources;
}

// Every name the console's sources spell (procedure names, SQL texts, code),
// in lower case, as the databases fold them: a procedure the console calls
// is named there.
QSet<QString> NamesInConsoleSources() {
    static const QRegularExpression name(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
    QSet<QString> names;
    for (const QString& source : ConsoleSources())
        for (auto match = name.globalMatch(source); match.hasNext();)
            names.insert(match.next().captured().toLower());
    return names;
}

// The writes a text of SQL (or of code holding SQL texts) makes, each as
// "table:insert", "table:update" or "table:delete" in lower case: inserts
// (an upsert also updates), updates, deletes, and row locks, which need the
// right to update.
QSet<QString> WritesIn(const QString& text) {
    using RE = QRegularExpression;
    static const QString table = QStringLiteral("([A-Za-z_]\\w*(?:\\.[A-Za-z_]\\w*)?)");
    static const RE insert("\\binsert\\s+into\\s+" + table, RE::CaseInsensitiveOption);
    static const RE upsert("on\\s+conflict.*do\\s+update",
                           RE::CaseInsensitiveOption | RE::DotMatchesEverythingOption);
    static const RE update("\\bupdate\\s+(?:only\\s+)?" + table +
                               "(?:\\s+(?:as\\s+)?\\w+)?\\s+set\\b",
                           RE::CaseInsensitiveOption);
    static const RE remove("\\bdelete\\s+from\\s+(?:only\\s+)?" + table, RE::CaseInsensitiveOption);
    static const RE lock("\\bfor\\s+(?:no\\s+key\\s+update|update|share|key\\s+share)\\b",
                         RE::CaseInsensitiveOption);
    static const RE lockedFrom("\\bfrom\\s+" + table, RE::CaseInsensitiveOption);
    QSet<QString> writes;
    const auto add = [&writes](const QString& name, const char* verb) {
        writes.insert(name.toLower() + QLatin1Char(':') + QLatin1String(verb));
    };
    for (const QString& statement : text.split(QLatin1Char(';'))) {
        for (auto m = insert.globalMatch(statement); m.hasNext();) {
            const QRegularExpressionMatch match = m.next();
            add(match.captured(1), "insert");
            if (upsert.match(statement, match.capturedEnd()).hasMatch())
                add(match.captured(1), "update");
        }
        for (auto m = update.globalMatch(statement); m.hasNext();)
            add(m.next().captured(1), "update");
        for (auto m = remove.globalMatch(statement); m.hasNext();)
            add(m.next().captured(1), "delete");
        if (lock.match(statement).hasMatch()) {
            const QRegularExpressionMatch from = lockedFrom.match(statement);
            if (from.hasMatch())
                add(from.captured(1), "update");
        }
    }
    return writes;
}

// The helpers every catalogue holds for the console's SQL texts (qb_like,
// database/common), and the tests' own procedures (qb_test_...): runnable
// though nothing of a catalogue may use them.
bool SharedOrTestHelper(const QString& name) {
    static const QSet<QString> shared = [] {
        static const QRegularExpression created(QStringLiteral("create\\s+function\\s+(\\w+)"),
                                                QRegularExpression::CaseInsensitiveOption);
        QSet<QString> names;
        const QDir common(qbtest::NextToProgram(QB_SOURCE_DIR "/database/common"));
        for (const QString& file : common.entryList({"*.sql"}, QDir::Files)) {
            QFile sql(common.filePath(file));
            if (!sql.open(QIODevice::ReadOnly))
                continue;
            for (auto match = created.globalMatch(QString::fromUtf8(sql.readAll()));
                 match.hasNext();)
                names.insert(match.next().captured(1).toLower());
        }
        return names;
    }();
    return shared.contains(name) || name.startsWith(QLatin1String("qb_test_"));
}

} // namespace

// The console's role may run what the console calls and what those
// procedures and its SQL texts use that runs with the caller's own rights;
// a procedure that runs with its owner's rights only where the console calls
// it; no one else may run anything. Checked in every catalogue against the
// names the console's sources spell.
TEST(ConsoleRoleRights, TheRoleRunsWhatTheConsoleCallsAndNoOwnerRightsHelper) {
    QB_REQUIRE_DATABASE();
    const QSet<QString> named = NamesInConsoleSources();
    ASSERT_TRUE(named.contains("usp_instblaudit")) << "the sources were not found";
    for (const char* catalogue : {"trading", "backoffice", "corpactions", "webperms", "charting"}) {
        SCOPED_TRACE(catalogue);
        qbtest::TestDatabase db(QString::fromLatin1(catalogue));
        ado::Connection owner = db.ownerConnect();
        QStringList notRunnable, ownerRights, everyone, unused;
        ado::Recordset rs = owner.execute(R"(
            with routine as (
                select p.oid, p.proname::text as name, p.prosecdef as definer,
                       has_function_privilege('qb_console', p.oid, 'execute') as runs,
                       exists (select 1 from aclexplode(coalesce(p.proacl,
                                                                 acldefault('f', p.proowner))) a
                                where a.grantee = 0) as public
                  from pg_proc p join pg_namespace n on n.oid = p.pronamespace
                 where n.nspname not like 'pg\_%' and n.nspname <> 'information_schema')
            select r.name, r.definer, r.runs, r.public,
                   exists (select 1 from routine o join pg_proc p on p.oid = o.oid
                            where o.runs and o.oid <> r.oid
                              and p.prosrc ~* ('\m' || r.name || '\M'))
                   or exists (select 1 from pg_attrdef d
                               where pg_get_expr(d.adbin, d.adrelid) ~* ('\m' || r.name || '\M'))
                       as used,
                   exists (select 1 from pg_depend e where e.objid = r.oid and e.deptype = 'e')
                       as extension
              from routine r order by r.name)");
        for (; !rs.eof(); rs.moveNext()) {
            const QString name = rs.field(0).text();
            const bool definer = rs.field(1).toBool(), runs = rs.field(2).toBool(),
                       called = named.contains(name);
            // An extension's own routine (pgcrypto's "encrypt") is named by
            // the sources only as a word of their own, never called.
            if (called && !runs && !rs.field(5).toBool())
                notRunnable << name;
            if (runs && definer && !called)
                ownerRights << name;
            if (rs.field(3).toBool())
                everyone << name;
            if (runs && !called && !rs.field(4).toBool() && !SharedOrTestHelper(name))
                unused << name;
        }
        EXPECT_EQ(notRunnable.join(' ').toStdString(), "")
            << "called by the console, not runnable by its role";
        EXPECT_EQ(ownerRights.join(' ').toStdString(), "")
            << "owner's rights the console never calls";
        EXPECT_EQ(everyone.join(' ').toStdString(), "") << "runnable by everyone";
        EXPECT_EQ(unused.join(' ').toStdString(), "") << "runnable, but neither called nor used";
    }
}

// The role may write (insert, update, delete) exactly what the console
// writes: through its SQL texts and through the procedures it runs with its
// own rights. Checked in every catalogue, table by table and, where a right
// is granted on columns only, column by column.
TEST(ConsoleRoleRights, TheRoleWritesWhatTheConsoleWritesAndNothingElse) {
    QB_REQUIRE_DATABASE();
    QSet<QString> inSources;
    for (const QString& source : ConsoleSources())
        inSources += WritesIn(source);
    ASSERT_TRUE(inSources.contains("configuration:update")) << "the sources were not found";
    for (const char* catalogue : {"trading", "backoffice", "corpactions", "webperms", "charting"}) {
        SCOPED_TRACE(catalogue);
        qbtest::TestDatabase db(QString::fromLatin1(catalogue));
        ado::Connection owner = db.ownerConnect();
        QSet<QString> written = inSources;
        for (ado::Recordset rs = owner.execute(R"(
                 select p.prosrc from pg_proc p join pg_namespace n on n.oid = p.pronamespace
                  where n.nspname not like 'pg\_%' and n.nspname <> 'information_schema'
                    and not p.prosecdef and has_function_privilege('qb_console', p.oid, 'execute'))");
             !rs.eof(); rs.moveNext())
            written += WritesIn(rs.field(0).text());

        // Each right as "table:verb", or "table.column:verb" when granted on
        // the column alone; with the table's name as a write names it.
        QStringList writableNotWritten, writtenNotWritable;
        for (ado::Recordset rs = owner.execute(R"(
                 with tbl as (
                     select c.oid, lower(case when n.nspname = 'public' then c.relname::text
                                              else n.nspname || '.' || c.relname end) as name
                       from pg_class c join pg_namespace n on n.oid = c.relnamespace
                      where c.relkind in ('r', 'p', 'v')
                        and n.nspname not like 'pg\_%' and n.nspname <> 'information_schema')
                 select t.name, null, v.verb,
                        has_table_privilege('qb_console', t.oid, v.verb) as granted
                   from tbl t cross join (values ('insert'), ('update'), ('delete')) v(verb)
                 union all
                 select t.name, a.attname::text, v.verb, true
                   from tbl t join pg_attribute a on a.attrelid = t.oid
                        cross join (values ('insert'), ('update')) v(verb)
                  where a.attnum > 0 and not a.attisdropped
                    and not has_table_privilege('qb_console', t.oid, v.verb)
                    and has_column_privilege('qb_console', t.oid, a.attnum, v.verb)
                 order by 1, 2, 3)");
             !rs.eof(); rs.moveNext()) {
            const QString table = rs.field(0).text(), verb = rs.field(2).text();
            const bool granted = rs.field(3).toBool(),
                       writes = written.contains(table + QLatin1Char(':') + verb);
            const QString right =
                rs.field(1).isNull()
                    ? table + QLatin1Char(':') + verb
                    : table + QLatin1Char('.') + rs.field(1).text() + QLatin1Char(':') + verb;
            if (granted && !writes)
                writableNotWritten << right;
            if (!granted && writes && rs.field(1).isNull())
                writtenNotWritable << right;
        }
        EXPECT_EQ(writableNotWritten.join(' ').toStdString(), "")
            << "writable by the console's role, but the console never writes it";
        EXPECT_EQ(writtenNotWritable.join(' ').toStdString(), "")
            << "written by the console, but not writable by its role";
    }
}

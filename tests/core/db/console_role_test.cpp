// The console's own database role: the audit trail only grows and the
// password hashes stay inside the database, while what the console calls
// still works. The console's connection here is that role (cn()).
#include "CoreDbFixture.h"
#include "qb/AuditCode.h"
#include "qbtest/TestSession.h"

#include <gtest/gtest.h>

using qbtest::TestSession;

using namespace qb;

namespace {

// cn() runs with the console's rights, while db().ownerConnect() sees what those rights hide. A
// refusal is therefore tested on the first connection and the stored result is checked on the
// second.
class ConsoleRoleTest : public CoreDbTest {
protected:
    // Runs the statement as the console; true when the server refused it for
    // want of a right.
    bool refused(const QString& sql, const QVariantList& values = {}) {
        // Success and a failure for another reason, such as a misspelled table, both give false,
        // so a wrong statement cannot pass for a refusal. The match is on the message text and
        // needs a server that reports in English.
        try {
            cn().execute(sql, values);
        } catch (const RuntimeError& error) {
            return error.description().contains("permission denied");
        }
        return false;
    }
    // Gives only the first field of the first row. No row and a null both become a null string, so
    // a caller expecting text fails in either case.
    QString asOwner(const QString& sql) {
        ado::Recordset rs = db().ownerConnect().execute(sql);
        return rs.eof() || rs.field(0).isNull() ? QString() : rs.field(0).text();
    }
    // Runs a stored procedure and gives its return code. That parameter is added ahead of the
    // inputs, the order ADO expects. An int input goes as adInteger and every other type as
    // adVarChar of size 32, so longer text or another type needs a change here.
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
    // A superuser passes every permission check, so the refusals tested below would mean nothing
    // for one. The cast to text makes PostgreSQL spell the boolean out as "true" or "false".
    EXPECT_EQ(scalar("select rolsuper::text from pg_roles where rolname = current_user"), "false");
    // 'usage' asks whether the rights of qb_console apply at once, without a SET ROLE first.
    EXPECT_EQ(scalar("select pg_has_role(current_user, 'qb_console', 'usage')::text"), "true");
}

TEST_F(ConsoleRoleTest, TheAuditTrailIsReadAndAddedToButNeverChanged) {
    WriteAudit(TestSession(), AuditTraderChange, "T1, Order Capacity = P\r\n");
    cn().execute("insert into tblAudit (auditDate, auditSource, auditCode, auditDetails) "
                 "values (localtimestamp, 'ADM', 10, 'direct')");
    // PostgreSQL grants delete, update and truncate separately, so each is tried on its own.
    for (const char* sql :
         {"delete from tblAudit", "delete from tblAudit where auditDetails = 'direct'",
          "update tblAudit set auditDetails = 'changed'", "truncate tblAudit"})
        EXPECT_TRUE(refused(sql)) << sql;
    EXPECT_EQ(column("select auditDetails from tblAudit order by auditID"),
              (QStringList{"T1, Order Capacity = P\r\n", "direct"}));
    // asOwner gives one value only, so string_agg joins both rows in auditID order.
    EXPECT_EQ(asOwner("select string_agg(auditDetails, '|' order by auditID) from tblAudit"),
              "T1, Order Capacity = P\r\n|direct");
}

TEST_F(ConsoleRoleTest, PasswordsAreSetAndCheckedInsideTheDatabaseAndNoHashIsRead) {
    seedOffices();
    db().exec("insert into tblUser (TraderID, AccountCode) values ('T1', 'NYC01')");
    db().exec("select ua_set_admin_password('ADMIN', 'Good#pw1', 1, 0)");

    // What the console calls: the login check, the changes, a new gateway.
    EXPECT_EQ(call("usp_GetPasswordAdmin", {{"@UserID", "ADMIN"}, {"@PassString", "Good#pw1"}}), 0);
    // The procedure answers 0 for a match and -1 for a wrong password.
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

    // crypt() takes the salt from the stored hash, so hashing the right password again gives the
    // same hash. Testing with Next#pw22 also shows that the change replaced Good#pw1.
    EXPECT_EQ(asOwner("select (crypt('Next#pw22', PassHash) = PassHash)::text from "
                      "UA_AdminPassword where adminUser = 'ADMIN'"),
              "true");
    EXPECT_EQ(asOwner("select ua_trader_password_matches('T1', 'Trade#2026')::text"), "true");
    // No where clause is needed, because GW1 was the only gateway listed above.
    EXPECT_EQ(asOwner("select (crypt('Gate#2026', PassHash) = PassHash)::text from tblGateway"),
              "true");
}

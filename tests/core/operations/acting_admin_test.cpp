// The database knows which administrator acts: the console's login alone
// changes no password, makes or removes no administrator, office or right,
// and an administrator acts only within his rights. The console's
// connection here is its role (cn()), on the demo's rows: ADMIN holds every
// right, WEBADM none.
#include "qbtest/TestDatabase.h"

#include "qb/CurrentError.h"

#include <gtest/gtest.h>

namespace {

// Tries statements on the console's connection and tells from the error text, or from the audit
// records, how the database judged them. Which administrator acts depends on the session's acting
// token, so a test sets that before calling attempt.
class ActingAdminTest : public qbtest::DatabaseTest {
protected:
    // The tests rely on this catalogue's administrators ADMIN, SUPER, OPSADM and WEBADM and its
    // trader ALICE.
    QString catalogue() const override { return QStringLiteral("demo_trading"); }

    // Runs the statement as the console in a transaction rolled back after:
    // "done" and the records the database wrote meanwhile, or the refusal.
    QString attempt(const QString& sql, QStringList* recorded) {
        // Marks where the audit stands before the statement runs: if the highest AuditID is 40,
        // only records from 41 up are collected. An empty table gives 0.
        const QString last =
            db().ownerColumn("select coalesce(max(AuditID), 0) from UA_AdminAudit").value(0);
        cn().beginTrans();
        QString outcome = QStringLiteral("done");
        try {
            cn().execute(sql);
            // Read inside the same transaction, because the new records are not yet committed and
            // go with the rollback. A record without an administrator shows "-", and one dated a
            // minute or more back gets a suffix that makes the comparison with the expected text
            // fail.
            for (ado::Recordset rs = cn().execute(
                     "select coalesce(ActingAdmin, '-') || ' ' || Action || ' ' || Target || "
                     "case when Written > clock_timestamp() - interval '1 minute' then '' "
                     "else ' (not the server''s time)' end "
                     "from UA_AdminAudit where AuditID > ? order by AuditID",
                     {last});
                 !rs.eof(); rs.moveNext())
                *recorded << rs.field(0).text();
        } catch (const qb::RuntimeError& error) {
            // Reached from either statement. When the attempted one is refused, nothing has been
            // appended to recorded.
            outcome = error.description();
        }
        // Needed after a refusal too: PostgreSQL accepts no further statements in a failed
        // transaction until it is rolled back.
        cn().rollbackTrans();
        return outcome;
    }
};

// Parts of the database's messages, matched with contains. They keep apart a session on which
// nobody acts and an administrator who acts without the right.
const char kNoOne[] = "No administrator acts on this session";
const char kNoRight[] = "has no right to do this";

} // namespace

// Runs every case three times, with no administrator acting, then as WEBADM, then as ADMIN, and
// compares each outcome. Since each attempt is rolled back, the cases do not build on one another:
// SUPER can be deleted in one and still be there for the next.
TEST_F(ActingAdminTest, TheConsolesLoginAloneChangesNoAdministratorAndARightIsChecked) {
    // Done outside the attempts, so OPSADM is locked out in every case, and the unlocking case has
    // a locked account to work on.
    db().exec("update UA_AdminPassword set LockedOut = true, FailedLogins = 5 "
              "where adminUser = 'OPSADM'");
    // SQL text, not a value: the server works it out on each run, so the date agrees with the
    // clock it is checked against.
    const QString now = "to_char(localtimestamp, 'MM/DD/YYYY HH24:MI:SS')";
    // Where the outcomes differ, they show which check comes first. The privilege 2147483647 is
    // refused to nobody and to WEBADM for want of an actor or a right, and only ADMIN gets as far
    // as the range check. Where all three are the same, as for the audit dates and codes, the rule
    // does not depend on who acts. An empty recorded list means that the records are not compared.
    const struct {
        const char* what;
        QString sql;
        const char* noOne;    // outcome with no administrator acting,
        const char* noRight;  // with WEBADM, who holds no right,
        const char* admin;    // with ADMIN
        QStringList recorded; // what the database recorded of ADMIN's change
    } cases[] = {
        {"own password set",
         "select usp_UPDPasswordAdmin('ADMIN', 'Taken#Over2026', 0::smallint)",
         "Only the acting administrator changes his own password",
         "Only the acting administrator changes his own password",
         "done",
         {"ADMIN Password changed ADMIN"}},
        {"another's password reset",
         "select usp_UPDPasswordAdmin('SUPER', 'Taken#Over2026', 1::smallint)",
         kNoOne,
         kNoRight,
         "done",
         {"ADMIN Password reset SUPER"}},
        {"locked-out administrator unlocked",
         "select usp_UPDPasswordAdmin('OPSADM', 'Unlock#2026', 1::smallint)",
         kNoOne,
         kNoRight,
         "done",
         {"ADMIN Password reset OPSADM"}},
        {"trader's password reset",
         "select usp_UPDPasswordTrader('ALICE', 'Trade#2026', 1::smallint)",
         kNoOne,
         kNoRight,
         "done",
         {"ADMIN Trader password set ALICE"}},
        {"administrator created with a huge privilege",
         "select UAD_INStblAdministrator_V4('EVIL', 'Evil', 2147483647, 'N', 1, 'Evil#Pass2026', "
         "'', 'N')",
         kNoOne,
         kNoRight,
         "Privilege 2147483647 is outside the range",
         {}},
        {"administrator created",
         "select UAD_INStblAdministrator_V4('EVIL', 'Evil', 0, 'N', 1, 'Evil#Pass2026', '', 'N')",
         kNoOne,
         kNoRight,
         "done",
         {"ADMIN Administrator added EVIL", "ADMIN Password reset EVIL"}},
        {"administrator changed with a password",
         "select UAD_UPDtblAdministrator_V3('SUPER', 'Sam', 0, 'N', 1, 'Taken#Over2026', '', 'N')",
         kNoOne,
         kNoRight,
         "done",
         {"ADMIN Administrator changed SUPER", "ADMIN Password reset SUPER"}},
        {"rights row inserted",
         "insert into UA2_UserObject (UserID, ObjectID, Rights) select 'WEBADM', min(ObjectID), "
         "'F' from UA2_PrivilegeObject",
         kNoOne,
         kNoRight,
         "done",
         {"ADMIN Right granted WEBADM"}},
        {"rights row inserted through the procedure",
         "select UA2_Perm_InsertObjectPermission('ADMIN', 'WEBADM', (select min(ObjectID) from "
         "UA2_PrivilegeObject), 'F')",
         kNoOne,
         kNoRight,
         "done",
         {"ADMIN Right granted WEBADM"}},
        {"a right no privilege grants",
         "insert into UA2_UserObject (UserID, ObjectID, Rights) select 'WEBADM', min(ObjectID), "
         "'R' from UA2_PrivilegeObject",
         kNoOne,
         kNoRight,
         "is not one a privilege grants",
         {}},
        {"rights row deleted",
         "delete from UA2_UserObject where UserID = 'SUPER' and ObjectID = "
         "(select min(ObjectID) from UA2_UserObject where UserID = 'SUPER')",
         kNoOne,
         kNoRight,
         "done",
         {"ADMIN Rights removed SUPER"}},
        {"office assigned",
         "select UAD_INStblOfficePrivilege('SUPER', '0950')",
         kNoOne,
         kNoRight,
         "done",
         {"ADMIN Office granted SUPER"}},
        {"offices removed",
         "select UAD_DELtblOfficePrivilege('SUPER')",
         kNoOne,
         kNoRight,
         "done",
         {"ADMIN Office removed SUPER"}},
        {"administrator deleted",
         "delete from tblAdministrator where adminUser = 'WEBADM'",
         kNoOne,
         kNoRight,
         "done",
         {"ADMIN Administrator deleted WEBADM"}},
        {"administrator deleted through the procedure",
         "select UAD_DeleteAdminUser_V2('SUPER')",
         kNoOne,
         kNoRight,
         "done",
         {"ADMIN Rights removed SUPER", "ADMIN Administrator deleted SUPER"}},
        {"forged audit date",
         "select usp_INStblAudit('ADM', '01/01/2001 00:00:00', 'SUPER', 1, "
         "'Logged off user ALICE (forged)', '10.9.9.9')",
         "is more than a day from the server's clock",
         "is more than a day from the server's clock",
         "is more than a day from the server's clock",
         {}},
        {"audit date a year ahead",
         "select usp_INStblAudit('ADM', to_char(localtimestamp + interval '1 year', "
         "'MM/DD/YYYY HH24:MI:SS'), 'ADMIN', 1, 'x', '10.9.9.9')",
         "is more than a day from the server's clock",
         "is more than a day from the server's clock",
         "is more than a day from the server's clock",
         {}},
        {"forged audit code",
         "select usp_INStblAudit('ADM', " + now + ", 'ADMIN', -77, 'x', '10.9.9.9')",
         "Unknown audit code -77",
         "Unknown audit code -77",
         "Unknown audit code -77",
         {}},
        {"true audit record",
         "select usp_INStblAudit('ADM', " + now + ", 'ADMIN', 1, 'x', '1.2.3.4')",
         "done",
         "done",
         "done",
         {}},
    };
    // Both tokens are fetched before the first attempt opens its transaction, and serve all the
    // cases.
    const QString noRightToken = db().actingToken("WEBADM");
    const QString adminToken = db().actingToken("ADMIN");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const struct {
            QString token;
            const char* expected;
        } actors[] = {{QString(), c.noOne}, {noRightToken, c.noRight}, {adminToken, c.admin}};
        for (const auto& actor : actors) {
            // Replaced before each attempt and outside its transaction. The empty token of the
            // first actor also clears ADMIN's token left by the case before.
            cn().setSessionSetting("qb.acting_token", actor.token);
            QStringList recorded;
            const QString outcome = attempt(c.sql, &recorded);
            // A match on part of the text is enough, as the database's message may say more than
            // the expected fragment.
            EXPECT_TRUE(outcome.contains(QLatin1String(actor.expected)))
                << outcome.toStdString() << " (expected " << actor.expected << ")";
            // Compares only the last records, so others written before them are let pass: with
            // three recorded and two expected, the list is cut from index 1. Fewer than expected
            // fails the comparison.
            if (actor.token == adminToken && outcome == "done" && !c.recorded.isEmpty()) {
                EXPECT_EQ(recorded.mid(recorded.size() - c.recorded.size()), c.recorded);
            }
        }
    }
    // Nothing of it stands: every attempt was rolled back, and the refused
    // ones left no record.
    EXPECT_EQ(db().ownerColumn("select count(*) from tblAdministrator where adminUser = 'EVIL'"),
              QStringList{"0"});
}

// The token: minted by a password check that admits (or only lets him change
// his password), carried by another session of the console, ended at log-off;
// a token not minted names no one.
TEST_F(ActingAdminTest, OnlyAPasswordCheckMakesAnAdministratorActAndLoggingOffEndsIt) {
    // Calls the password check as a stored procedure and returns its result code with the token it
    // hands out. A null token becomes an empty string, so a refusal compares equal to a pair with
    // QString(). The codes met below are 0 for admitted, -1 for a wrong password and -6 for a
    // password that must be changed.
    const auto check = [&](ado::Connection& cn, const QString& user, const QString& password) {
        ado::Command cmd(cn);
        cmd.setCommandText("usp_GetPasswordAdmin");
        cmd.setCommandType(ado::adCmdStoredProc);
        cmd.addParameter("@RETURN_VALUE", ado::adInteger, ado::adParamReturnValue);
        cmd.addParameter("@UserID", ado::adVarChar, ado::adParamInput, 15, user);
        cmd.addParameter("@PassString", ado::adVarChar, ado::adParamInput, 32, password);
        cmd.addParameter("@ActingToken", ado::adVarChar, ado::adParamOutput, 64);
        cmd.execute(nullptr, ado::adExecuteNoRecords);
        const QVariant token = cmd.parameter("@ActingToken").value();
        return std::make_pair(cmd.returnValue().toInt(),
                              token.isNull() ? QString() : token.toString());
    };
    // The probe for who acts: resetting the password of SUPER, who is not one of those logging in
    // here, needs an acting administrator with the right. No transaction is opened around it, so a
    // reset that succeeds stays, and repeating it succeeds again.
    const QString reset = "select usp_UPDPasswordAdmin('SUPER', 'Reset#2026', 1::smallint)";
    const auto resetBy = [&](ado::Connection& cn) {
        try {
            cn.execute(reset);
            return QStringLiteral("done");
        } catch (const qb::RuntimeError& error) {
            return error.description();
        }
    };

    // A wrong password mints nothing; a forged token names no one.
    EXPECT_EQ(check(cn(), "ADMIN", "Wrong#2026"), std::make_pair(-1, QString()));
    // As long as a real token, so it is refused for not having been minted rather than for its
    // length.
    cn().setSessionSetting("qb.acting_token", QString(64, QLatin1Char('a')));
    EXPECT_TRUE(resetBy(cn()).contains(kNoOne));

    // The check acts for its own session at once, and another session
    // presenting the token acts for the same administrator.
    const auto [result, token] = check(cn(), "ADMIN", "Demo#2026");
    ASSERT_EQ(result, 0);
    ASSERT_EQ(token.size(), 64);
    // cn() was last given the forged token, and nothing here has replaced it, so success shows
    // that the check itself made this session act.
    EXPECT_EQ(resetBy(cn()), "done");
    ado::Connection other = db().connect();
    other.setSessionSetting("qb.acting_token", token);
    EXPECT_EQ(resetBy(other), "done");

    // A password that must be changed lets him change only his own.
    db().exec("update UA_AdminPassword set MustChange = 1 where adminUser = 'OPSADM'");
    // Gives OPSADM the rights first, so that the refusal below comes from the password he must
    // change and not from a missing right. The conflict clause skips those he already holds.
    db().exec("insert into UA2_UserObject (UserID, ObjectID, Rights) select 'OPSADM', ObjectID, "
              "'F' from UA2_PrivilegeObject on conflict do nothing");
    // A session of its own, on which no token has been set, so ADMIN's acting on the other
    // connections plays no part.
    ado::Connection forced = db().connect();
    const auto [mustChange, changeOnly] = check(forced, "OPSADM", "Ops#2026");
    ASSERT_EQ(mustChange, -6);
    // The answer is that no one acts, not that a right is missing: until he has changed his
    // password, the session does not count as his for other accounts.
    EXPECT_TRUE(resetBy(forced).contains(kNoOne));
    // The same session may change his own password, and that alone lets the next reset through,
    // with no second password check.
    forced.execute("select usp_UPDPasswordAdmin('OPSADM', 'Mine#2027', 0::smallint)");
    EXPECT_EQ(resetBy(forced), "done");

    // Logging off ends the token on every session that carries it.
    cn().execute("exec UA_EndActing");
    // The test has not touched this session's setting, which still holds the token, so the refusal
    // comes from the token having ended in the database.
    EXPECT_TRUE(resetBy(other).contains(kNoOne));
    EXPECT_TRUE(resetBy(cn()).contains(kNoOne));

    // The token's hash is the database's own.
    for (const char* sql :
         {"select * from UA_ActingToken", "update UA_ActingToken set Ended = null",
          "select ua_mint_acting_token('ADMIN', 2)", "select ua_acting_admin(2)"}) {
        // Each statement must fail on its own: reading the tokens, reviving an ended one, minting
        // one directly and asking who acts. One that succeeds is reported by its text and the loop
        // goes on to the rest.
        try {
            cn().execute(sql);
            ADD_FAILURE() << sql;
        } catch (const qb::RuntimeError& error) {
            EXPECT_TRUE(error.description().contains("permission denied")) << sql;
        }
    }
}

// The reset of another's password as an operation on its own: its refusals,
// its parts that fail on their own and its audit record.
#include "CoreDbFixture.h"
#include "qb/LoginRules.h"
#include "qb/PasswordResetRun.h"
#include "qbtest/TestSession.h"

#include <gtest/gtest.h>

using qbtest::TestSession;

using namespace qb;

namespace {

// Calls RunPasswordReset directly and checks the Outcome it returns, with no dialog in between. An
// outcome is refused, carrying the text, title and field for the user; done, with an end value and
// possibly some failed parts; or failed as a whole. The helpers trader and admin build requests
// that would succeed against the seeded rows, and a test then changes one value, takes away a
// right or breaks a database object. The stored passwords and the audit trail show afterwards what
// really happened.
class ResetRunTest : public CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        TestSession().sProductionDB = db().connectionString();
        db().exec("insert into tblOffices (AccountCode, Name) values ('NYC01', 'New York')");
        db().exec("insert into tblAdministrator (adminUser) values ('ADMIN'), ('SUPER')");
        db().exec("insert into tblUser (TraderID, AccountCode) values ('ABC123', 'NYC01')");
        db().exec("select ua_set_admin_password('SUPER', 'Super#2026', 1, 0)");
        // Gives ADMIN both rights in one statement, matched by form and object name together. The
        // names must equal those that trader and admin put into their requests.
        db().exec("insert into UA2_UserObject (UserID, ObjectID, Rights) "
                  "select 'ADMIN', ObjectID, 'F' from UA2_Object where "
                  "(FormName, ObjectName) in (('frmUserMgmt', 'txtPassword'), "
                  "('frmAdminUser', 'cmdChangePassword'))");
        actAs("ADMIN");
    }
    void TearDown() override {
        TestSession().sProductionDB.clear();
        CoreDbTest::TearDown();
    }

    // Leaves checkAdministratorExists at its default, as it concerns only administrators. Like
    // admin, it also leaves passwordsAgree alone, so a test of differing passwords has to set that
    // itself.
    static PasswordResetRequest trader(const QString& id, const QString& password) {
        PasswordResetRequest request;
        request.owner = login::PasswordOwner::Trader;
        request.userId = id;
        request.password = password;
        request.rightForm = "frmUserMgmt";
        request.rightName = "txtPassword";
        request.auditCode = AuditTraderChange;
        request.title = "Change Trader Password";
        return request;
    }
    static PasswordResetRequest admin(const QString& id, const QString& password) {
        PasswordResetRequest request;
        request.owner = login::PasswordOwner::Administrator;
        request.userId = id;
        request.password = password;
        // Makes a login without a row end as not selected, as NOBODY does below, before any
        // password is judged.
        request.checkAdministratorExists = true;
        request.rightForm = "frmAdminUser";
        request.rightName = "cmdChangePassword";
        request.auditCode = AuditAdminModify;
        request.title = "Change Admin Password";
        return request;
    }

    // Returns the finished outcome, so there is no operation to wait for. The access is taken from
    // the session on each call.
    static Outcome<PasswordResetRun> reset(const PasswordResetRequest& request) {
        return RunPasswordReset(Access::Of(TestSession()), request);
    }
    // Neither password changed and no audit record.
    void expectNothingChanged() {
        // No trader has a password at the start, so a single row here would mean that a reset got
        // through.
        EXPECT_EQ(db().ownerColumn("select count(*) from tblTraderPassword"), QStringList{"0"});
        // SetUp gave SUPER this password, and 0 is the answer while it still holds.
        EXPECT_EQ(scalar("select return_value from usp_GetPasswordAdmin('SUPER', 'Super#2026')"),
                  "0");
        EXPECT_TRUE(auditTrail().isEmpty());
    }
};

} // namespace

TEST_F(ResetRunTest, RefusalsCarryTheDialogsTextsAndWhetherThePasswordIsTypedAgain) {
    const QString noRight = "Admin user, ADMIN, has no permission";
    struct Case {
        const char* name;
        PasswordResetRequest request;
        // An empty string takes nothing away.
        const char* revoke; // the right taken away first
        QString text;
        ResetField field;
    };
    // A request carries one password and a flag for whether the two boxes agreed, so the
    // disagreement has to be set by hand.
    PasswordResetRequest disagreeing = admin("SUPER", "Abc#1234");
    disagreeing.passwordsAgree = false;
    // The order matters: a revoked right is not given back, so the cases that take one away stand
    // last. The final two do not disturb each other, since one removes the administrators' right
    // and the other the traders'.
    const Case cases[] = {
        {"nobody selected", admin("", "Abc#1234"), "", "Admin user not selected.",
         ResetField::None},
        {"no such administrator", admin("NOBODY", "Abc#1234"), "", "Admin user not selected.",
         ResetField::None},
        {"passwords not agreeing", disagreeing, "", kPasswordRulesText, ResetField::Password},
        {"too short for the procedure", admin("SUPER", "short"), "", kPasswordRulesText,
         ResetField::Password},
        {"trader's refused by the procedure", trader("ABC123", "abcdefgh"), "", kPasswordRulesText,
         ResetField::Password},
        {"no right on the administrators", admin("SUPER", "Abc#1234"), "cmdChangePassword", noRight,
         ResetField::None},
        {"no right on the trader", trader("ABC123", "Trade#2026"), "txtPassword", noRight,
         ResetField::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Matches by object name alone, whatever the form.
        if (*c.revoke)
            db().exec("delete from UA2_UserObject where ObjectID in "
                      "(select ObjectID from UA2_Object where ObjectName = ?)",
                      {QString(c.revoke)});
        const Outcome<PasswordResetRun> run = reset(c.request);
        // The refusal is read next, so a different outcome has to stop the test here.
        ASSERT_TRUE(run.isRefused());
        EXPECT_EQ(run.refusal().text, c.text);
        EXPECT_EQ(run.refusal().style, vbOKOnly);
        EXPECT_EQ(run.refusal().title, c.request.title);
        // Password marks a refusal that typing another password can cure, such as "short". For a
        // missing right or an unknown login it is None.
        EXPECT_EQ(run.refusal().field, c.field);
        expectNothingChanged();
    }
}

TEST_F(ResetRunTest, AChangeIsAuditedWithTheIdAsGiven) {
    const Outcome<PasswordResetRun> traderRun = reset(trader("abc123", "Trade#2026"));
    ASSERT_TRUE(traderRun.isDone());
    EXPECT_EQ(traderRun.value().end, PasswordResetEnd::Changed);
    EXPECT_TRUE(traderRun.failedParts().empty());
    // Found under 'ABC123' although the request said "abc123": only the audit keeps the id as
    // given.
    EXPECT_EQ(db().ownerColumn("select ua_trader_password_matches('ABC123', 'Trade#2026')"),
              QStringList{"True"});

    const Outcome<PasswordResetRun> adminRun = reset(admin("SUPER", "New@pass%1"));
    ASSERT_TRUE(adminRun.isDone());
    EXPECT_TRUE(adminRun.failedParts().empty());
    // Each entry is the audit code followed by the details, in the order of the two resets. It
    // also shows that each reset left exactly one record.
    EXPECT_EQ(auditTrail(), QStringList({"10 Modified abc123", "6 Modified SUPER"}));
}

TEST_F(ResetRunTest, AFailedAuditLeavesThePasswordChangedAndSaysSo) {
    // Makes every insert into tblAudit fail while the rest of the database goes on working, so
    // that only the audit part can go wrong.
    db().exec("create function test_refuse() returns trigger language plpgsql as $$ "
              "begin raise exception 'refused for the test'; end $$");
    db().exec("create trigger test_refuse before insert on tblAudit for each row execute "
              "function test_refuse()");
    const Outcome<PasswordResetRun> run = reset(trader("ABC123", "Trade#2026"));
    ASSERT_TRUE(run.isDone());
    // The change is not undone when its audit record cannot be written: the end is still Changed,
    // and the failure is reported beside it as a part.
    EXPECT_EQ(run.value().end, PasswordResetEnd::Changed);
    // Must hold before the next check, which reads the description through the part returned by
    // of.
    ASSERT_TRUE(run.failedParts().has(ResetPart::Audit));
    EXPECT_TRUE(
        run.failedParts().of(ResetPart::Audit)->description.contains("refused for the test"));
    EXPECT_EQ(db().ownerColumn("select ua_trader_password_matches('ABC123', 'Trade#2026')"),
              QStringList{"True"});
}

// A look-up that fails ends the reset with its part failed and nothing changed.
TEST_F(ResetRunTest, AFailedLookUpEndsTheResetWithItsPart) {
    // Renaming the table makes the query for the right raise an error, which is different from
    // finding no row.
    db().exec("alter table UA2_UserObject rename to UA2_UserObjectGone");
    const Outcome<PasswordResetRun> noRights = reset(trader("ABC123", "Trade#2026"));
    ASSERT_TRUE(noRights.isDone());
    // A right that cannot be read counts as no right. The outcome is done, not refused, so a
    // caller has to look at the end value and the failed parts.
    EXPECT_EQ(noRights.value().end, PasswordResetEnd::NoRight);
    EXPECT_TRUE(noRights.failedParts().has(ResetPart::Rights));
    // One failed part shows that the reset stopped at this look-up and tried nothing after it.
    EXPECT_EQ(noRights.failedParts().size(), 1);

    // The rights table is still missing here, yet the part that fails is Administrator: the
    // administrator is looked up before the right.
    db().exec("alter table tblAdministrator rename to tblAdministratorGone");
    const Outcome<PasswordResetRun> noAdministrator = reset(admin("SUPER", "Abc#1234"));
    ASSERT_TRUE(noAdministrator.isDone());
    EXPECT_EQ(noAdministrator.value().end, PasswordResetEnd::NotSelected);
    EXPECT_TRUE(noAdministrator.failedParts().has(ResetPart::Administrator));
    EXPECT_EQ(db().ownerColumn("select count(*) from tblTraderPassword"), QStringList{"0"});
    EXPECT_TRUE(auditTrail().isEmpty());
}

TEST_F(ResetRunTest, AFailedResetCallFailsTheOperationWithoutAnAuditRecord) {
    db().exec("drop function usp_UPDPasswordTrader");
    const Outcome<PasswordResetRun> run = reset(trader("ABC123", "Trade#2026"));
    // Unlike a failed look-up or audit, an error in the call that stores the password fails the
    // whole operation, and there is no end value to read.
    ASSERT_TRUE(run.isFailed());
    // The audit record is written only after a successful change, so none may exist here.
    EXPECT_TRUE(auditTrail().isEmpty());
}

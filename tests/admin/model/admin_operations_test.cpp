// The admin windows' operations on their own, on a fresh trading database:
// their refusals, the step at which a write stops, and the audit records
// whose failure leaves the write done.
#include "qb/AdminOperations.h"
#include "qb/AuditCalls.h"
#include "qb/AuditCode.h"
#include "qb/BuyingPowerCalls.h"
#include "qb/FirmOperations.h"
#include "qb/OfficeOperations.h"
#include "qb/Session.h" // OfficeRecord
#include "qbtest/TestDatabase.h"

#include <gtest/gtest.h>

using namespace qb;

namespace {

// Each test starts from the same small data set and passes access() to the operation under test,
// then reads the tables back through the helpers here. Several tests compare whole tables as one
// text or count all rows, so a row added to the seed changes their expected values.
class AdminOperationsTest : public qbtest::DatabaseTest {
protected:
    // The base SetUp has to come first, since the seeding goes through db().
    void SetUp() override {
        qbtest::DatabaseTest::SetUp();
        // ADMIN is a firm administrator and OPS is not, yet both start with NYC01 alone. That
        // leaves CHI01 free to show whether an office list was replaced. KSTR starts with null
        // limits, so a row that was never stored is easy to tell from a stored one.
        db().exec(R"(
            insert into tblOffices (AccountCode, Name, BrSeq) values
                ('NYC01', 'New York', '001'), ('CHI01', 'Chicago', '002');
            insert into tblAdministrator (adminUser, adminName, userType, isFirm) values
                ('ADMIN', 'Avery Admin', 0, 'Y'), ('OPS', 'Olivia Smith', 0, 'N');
            insert into tblOfficePrivilege (adminUser, AccountCode) values
                ('ADMIN', 'NYC01'), ('OPS', 'NYC01');
            insert into tblMPID (MPID, ClearingFirm, ClearingCode) values
                ('QBTR', 'Apex', '0158'), ('KSTR', 'Apex', '0159');
            insert into tblTraderThreshold (MPID, MaxBP, MaxOrderSize, MaxFloatingBP) values
                ('QBTR', 5000, 100, 10), ('KSTR', null, null, null);
            insert into tblUser (TraderID, AccountCode, Firm, BeginningBalance) values
                ('T1', 'NYC01', 'QBTR', 900), ('T2', 'NYC01', 'QBTR', 700);
        )");
        // Both connection strings name the same database, so whatever an operation writes through
        // one can be read through the other.
        access_.productionDB = db().connectionString();
        access_.replicationDB = db().connectionString();
        access_.adminUser = "ADMIN";
        access_.localIP = "127.0.0.1";
        // His login made him act, with the rights of the administrators screen.
        db().exec("insert into UA2_UserObject (UserID, ObjectID, Rights) select 'ADMIN', ObjectID, "
                  "'F' from UA2_Object where (FormName, ObjectName) in (('frmMain', 'cmdAdmin'), "
                  "('frmAdminUser', 'cmdChangePassword'))");
        // Read last, once the ADMIN row and his rights are in place; the operations receive the
        // token inside the access.
        access_.actingToken = db().actingToken("ADMIN");
    }
    const Access& access() const { return access_; }
    // Reads the first field of the first row and turns a null into an empty string. A test that
    // expects "" therefore can't tell null from empty, which is why the queries put '-' or '' in
    // place of null themselves.
    QString scalar(const QString& sql, const QVariantList& values = {}) {
        ado::Recordset rs = cn().execute(sql, values);
        return rs.field(0).isNull() ? QString() : rs.field(0).text();
    }

    // Joins the audit records in the order they were written, each as its code, a blank and its
    // details. One comparison thus checks number, order, code and text together, and "" means that
    // no record exists.
    QString audits() {
        return scalar("select coalesce(string_agg(auditCode || ' ' || auditDetails, '; ' "
                      "order by auditID), '') from tblAudit");
    }
    // Gives the codes sorted and without their trailing padding, for example "42 NYC01". A login
    // without offices gives "" because of the coalesce.
    QString officesOf(const QString& login) {
        return scalar("select coalesce(string_agg(rtrim(AccountCode), ' ' order by AccountCode), "
                      "'') from tblOfficePrivilege where adminUser = ?",
                      {login});
    }
    // Gives a text such as "T1=900 T2=700". trim_scale drops trailing zeros after the decimal
    // point, so the comparison does not depend on the scale the column stores.
    QString balances() {
        return scalar("select string_agg(TraderID || '=' || trim_scale(BeginningBalance), ' ' "
                      "order by TraderID) from tblUser");
    }
    // The record is filled by position, so a change to the order of its fields has to be repeated
    // here. With the login of an existing administrator the same record acts as a change instead
    // of an addition.
    static AdminSave newAdmin(const QString& login) {
        AdminSave save;
        save.admin = {login, "New One", 0, "N", admins::UserAdmin, "", "N"};
        save.officeCodes = QStringList{"CHI01"};
        return save;
    }
    // A template because the operations refuse with different field types. The field itself is not
    // compared. Callers assert isRefused() first, since the refusal is read straight from the
    // outcome.
    template <class Field>
    static void expectRefusal(const FieldRefusal<Field>& refusal, const QString& text, int style,
                              const QString& title) {
        EXPECT_EQ(refusal.text, text);
        EXPECT_EQ(refusal.style, style);
        EXPECT_EQ(refusal.title, title);
    }

private:
    Access access_;
};

} // namespace

TEST_F(AdminOperationsTest, DeleteRefusesHimselfInAnyCaseAndOneTheDatabaseKeeps) {
    // " admin" differs from the acting login by a leading blank and its letter case and must still
    // count as himself. GHOST passes that check and is refused because no such row exists, with
    // the critical style added.
    const struct {
        QString login;
        QString text;
        int style;
        QString title;
    } cases[] = {
        {"ADMIN", "Can't delete yourself", vbOKOnly, "Delete User"},
        {" admin", "Can't delete yourself", vbOKOnly, "Delete User"},
        {"GHOST", "Unable to delete GHOST", vbOKOnly | vbCritical, "Delete failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.login.toStdString());
        const auto deleted = DeleteAdmin(access(), c.login);
        ASSERT_TRUE(deleted.isRefused());
        expectRefusal(deleted.refusal(), c.text, c.style, c.title);
    }
    // Checked before the real delete below, while a row or an audit record touched by one of the
    // refusals would still show.
    EXPECT_EQ(scalar("select count(*) from tblAdministrator"), "2");
    EXPECT_EQ(audits(), "");

    const auto deleted = DeleteAdmin(access(), "OPS");
    ASSERT_TRUE(deleted.isDone());
    // A done outcome can still carry failed parts, so isDone() alone would not prove that the
    // audit record was written.
    EXPECT_TRUE(deleted.failedParts().empty());
    EXPECT_EQ(scalar("select count(*) from tblAdministrator where adminUser = 'OPS'"), "0");
    EXPECT_EQ(audits(), "15 Deleted administrator: OPS");
}

// The step decides the kind of outcome. An error on the administrator's own row makes the whole
// save failed, while an error on a later step leaves it done and lists that step among the failed
// parts.
TEST_F(AdminOperationsTest, ASaveStopsAtTheStepThatFailsAndKeepsWhatItHadWritten) {
    // The row: nothing is written, no password is told, no audit record.
    db().failWrites("tblAdministrator", "true", "no new administrators");
    const Outcome<AdminSaved> refused = SaveAdmin(access(), newAdmin("NEWA"));
    ASSERT_TRUE(refused.isFailed());
    // The injected text must come back in the description, which proves that this error ended the
    // save and not some other one.
    EXPECT_TRUE(refused.failure().description.contains("no new administrators"));
    EXPECT_EQ(scalar("select count(*) from tblAdministrator where adminUser = 'NEWA'"), "0");
    EXPECT_EQ(officesOf("NEWA"), "");
    // The second half has to change the row of OPS, so writes to this table must work again before
    // it starts.
    db().healWrites("tblAdministrator");

    // The offices: the row and its audit record stay, the old offices stay
    // whole, and no privilege is granted.
    db().failWrites("tblOfficePrivilege", "true", "offices are locked");
    // OPS exists already, so this save is a change. It asks for CHI01 in place of NYC01 and brings
    // a new name, which makes the stored and the unstored half easy to tell apart.
    AdminSave change = newAdmin("OPS");
    change.admin.name = "Olivia Jones";
    const Outcome<AdminSaved> saved = SaveAdmin(access(), change);
    ASSERT_TRUE(saved.isDone());
    ASSERT_EQ(saved.failedParts().size(), 1);
    ASSERT_TRUE(saved.failedParts().has(AdminPart::Offices));
    EXPECT_TRUE(saved.failedParts().first().description.contains("offices are locked"));
    // A change adds nobody and so yields no one-time password. The missing grant shows that the
    // privileges step after the offices was not reached.
    EXPECT_FALSE(saved.value().added);
    EXPECT_TRUE(saved.value().oneTimePassword.isEmpty());
    EXPECT_FALSE(saved.value().grant.has_value());
    EXPECT_EQ(scalar("select adminName from tblAdministrator where adminUser = 'OPS'"),
              "Olivia Jones");
    // CHI01 here would mean that the offices were replaced after all, and "" that the old ones
    // were removed without the new ones being put in.
    EXPECT_EQ(officesOf("OPS"), "NYC01");
    EXPECT_EQ(audits(), "6 Modified OPS, Olivia Jones, 0, N, 0, , isBillable: N");
}

// The audit table refuses writes for the whole test, and each operation in turn has to finish its
// own work and report the lost record as a failed part.
TEST_F(AdminOperationsTest, AFailedAuditRecordLeavesEachWriteDoneWithTheAuditAsItsFailedPart) {
    db().failWrites("tblAudit", "true", "the audit log is full");
    // Checks the number of failed parts and that each of them carries the injected text. The count
    // is a parameter because saving limits writes one audit record per row and can so lose
    // several.
    const auto onlyTheAudit = [](const auto& failed, int count = 1) {
        EXPECT_EQ(failed.size(), count);
        for (const auto& entry : failed)
            EXPECT_TRUE(entry.failure.description.contains("the audit log is full"));
    };

    const Outcome<AdminSaved> saved = SaveAdmin(access(), newAdmin("NEWA"));
    ASSERT_TRUE(saved.isDone());
    onlyTheAudit(saved.failedParts());
    EXPECT_TRUE(saved.failedParts().has(AdminPart::Audit));
    // The steps after it still run: the offices and the privileges.
    EXPECT_TRUE(saved.value().added);
    // The row of NEWA exists although its audit record is lost, so the password still has to be
    // handed over.
    EXPECT_EQ(saved.value().oneTimePassword.size(), 16);
    EXPECT_EQ(officesOf("NEWA"), "CHI01");
    ASSERT_TRUE(saved.value().grant.has_value());
    EXPECT_EQ(saved.value().grant->end, GrantEnd::Granted);

    const auto deleted = DeleteAdmin(access(), "OPS");
    ASSERT_TRUE(deleted.isDone());
    onlyTheAudit(deleted.failedParts());
    EXPECT_EQ(scalar("select count(*) from tblAdministrator where adminUser = 'OPS'"), "0");

    const Outcome<> added = AddNewOffice(access(), "42", "Austin", "0007");
    ASSERT_TRUE(added.isDone());
    onlyTheAudit(added.failedParts());
    EXPECT_EQ(scalar("select count(*) from tblOffices where AccountCode = '42'"), "1");

    // Two firms are stored and each loses its own audit record, hence a value of 2 beside two
    // failed parts. That Store is not among them shows that both failures belong to the audit.
    const auto stored =
        SaveFirmLimitRows(access(), {{"QBTR", {"6000", "Null", "12"}}, {"KSTR", {"1", "2", "3"}}});
    ASSERT_TRUE(stored.isDone());
    EXPECT_EQ(stored.value().value, 2);
    onlyTheAudit(stored.failedParts(), 2);
    EXPECT_FALSE(stored.failedParts().has(FirmPart::Store));

    const Outcome<FirmKill> killed = KillFirm(access(), "QBTR");
    ASSERT_TRUE(killed.isDone());
    onlyTheAudit(killed.failedParts());
    // Both balances were above zero in the seed, 900 and 700, so the zeros come from the kill.
    EXPECT_EQ(balances(), "T1=0 T2=0");

    // Confirms that the injected failure held throughout and no record slipped in.
    EXPECT_EQ(audits(), "");
}

TEST_F(AdminOperationsTest, ALimitRowThatCannotBeStoredEndsTheSaveAfterTheRowsBeforeIt) {
    // The rows are taken in the order given. QBTR is stored, "x" in the first KSTR row ends the
    // save, and the valid KSTR row behind it must not be reached. That gives a value of 1 and a
    // single failed part.
    const auto stored = SaveFirmLimitRows(
        access(),
        {{"QBTR", {"6000", "Null", " 12 "}}, {"KSTR", {"x", "2", "3"}}, {"KSTR", {"1", "2", "3"}}});
    ASSERT_TRUE(stored.isDone());
    EXPECT_EQ(stored.value().value, 1);
    ASSERT_EQ(stored.failedParts().size(), 1);
    EXPECT_TRUE(stored.failedParts().has(FirmPart::Store));
    // scalar() reads one row, and in MPID order that is KSTR, whose three limits are still null.
    EXPECT_EQ(scalar("select MPID || ' ' || coalesce(MaxBP::text, '-') || ' ' || "
                     "coalesce(MaxOrderSize::text, '-') || ' ' || coalesce(MaxFloatingBP::text, "
                     "'-') from tblTraderThreshold order by MPID"),
              "KSTR - - -");
    // "Null" was stored as a database null, shown here as '-', and " 12 " as the number 12 without
    // its blanks.
    EXPECT_EQ(scalar("select MaxBP || ' ' || coalesce(MaxOrderSize::text, '-') || ' ' || "
                     "MaxFloatingBP from tblTraderThreshold where MPID = 'QBTR'"),
              "6000 - 12");
    // There is one record, for the one stored row. It keeps the word Null as typed but shows 12
    // trimmed.
    EXPECT_EQ(audits(), "10 Firm Account Management, Modified MPID: QBTR Values "
                        "(MaxBP,MaxOrderSize,MaxFloatingBP): 6000, Null, 12");
}

TEST_F(AdminOperationsTest, TheKillSwitchRefusesAFirmItMayNotKillAndAuditsAKill) {
    // ZETA is not among the firms of the seed. The refusal must come before the audit, so no
    // record may exist afterwards.
    const Outcome<FirmKill> refused = KillFirm(access(), "ZETA");
    ASSERT_TRUE(refused.isRefused());
    expectRefusal(refused.refusal(),
                  "Firm = ZETA not allowed to Zero Buying Power/Stop Trading for all User IDs "
                  "within.",
                  vbOKOnly, "");
    EXPECT_EQ(audits(), "");

    const Outcome<FirmKill> killed = KillFirm(access(), "QBTR");
    ASSERT_TRUE(killed.isDone());
    // The outcome names the traders of the killed firm. The extra parentheses keep the comma
    // inside the braces from splitting the macro's arguments.
    EXPECT_EQ(killed.value().value.traders, (QList<std::optional<QString>>{"T1", "T2"}));
    EXPECT_EQ(audits(), "10 Kill Switch, Zero killed firm = QBTR");
}

TEST_F(AdminOperationsTest, ANewOfficeNeedsEveryFieldAndIsGivenToTheFirmAdministrators) {
    // Each row leaves a different field without content, once empty and twice with blanks, so a
    // field of blanks has to count as not filled in.
    const QString blanks[][3] = {
        {"", "Austin", "0007"}, {"42", " ", "0007"}, {"42", "Austin", "  "}};
    for (const auto& fields : blanks) {
        const Outcome<> refused = AddNewOffice(access(), fields[0], fields[1], fields[2]);
        ASSERT_TRUE(refused.isRefused());
        expectRefusal(refused.refusal(), "Please fill in all fields to add a new office", vbOKOnly,
                      "New Office");
    }
    // The two seeded offices are still the only ones after three refusals.
    EXPECT_EQ(scalar("select count(*) from tblOffices"), "2");

    const Outcome<> added = AddNewOffice(access(), "42", "Austin", "0007");
    ASSERT_TRUE(added.isDone());
    EXPECT_TRUE(added.failedParts().empty());
    // ADMIN gets the new office beside NYC01 because he is a firm administrator; OPS is not one
    // and keeps what he had.
    EXPECT_EQ(officesOf("ADMIN"), "42 NYC01");
    EXPECT_EQ(officesOf("OPS"), "NYC01");
    EXPECT_EQ(audits(), "14 Added office: 42, Austin, 0007");
}

TEST_F(AdminOperationsTest, TheMassUpdateIsRefusedByTheLimitsOrNamesTheStepThatFailed) {
    // The first text holds the pairs to check as "id:amount:", the other two hold the ids and the
    // amounts separated by commas. Firm QBTR allows 5000, so 5001 is one too much and 5000 just
    // fits.
    const MassBuyingPower over{"T1:5001:", "T1", "5001"};
    const MassBuyingPower within{"T1:4000:T2:5000:", "T1,T2", "4000,5000"};
    // The callback collects the steps as they are reported. Clearing the list at each call makes
    // it describe the latest run alone.
    QList<MassBuyingPowerStep> steps;
    const auto update = [&](const MassBuyingPower& one) {
        steps.clear();
        return UpdateMassBuyingPower(access(), one,
                                     [&](const MassBuyingPowerStep& step) { steps << step; });
    };
    using Step = MassBuyingPowerStep;

    const Outcome<MassBuyingPowerEnd> refused = update(over);
    ASSERT_TRUE(refused.isRefused());
    expectRefusal(refused.refusal(),
                  "Buying power 5001 of T1 exceeds the max buying power of firm QBTR", vbCritical,
                  "Update failed");
    // Updating was not reported, so the refusal came before the write.
    EXPECT_EQ(steps, QList<Step>{Step::CheckingLimits});

    // Renaming the function makes the call to it fail while the rest of the database keeps
    // working. It must get its name back before the next stage, which needs the check to pass.
    db().exec("alter function UA_CheckMaxBPThresholdForMultipleTraders rename to test_gone");
    Outcome<MassBuyingPowerEnd> failed = update(within);
    // An error during the check is not a refusal. The outcome is done with CheckingLimits as its
    // failed part, and the update is not started, so the balances stay.
    ASSERT_TRUE(failed.isDone());
    EXPECT_EQ(failed.failedParts().size(), 1);
    EXPECT_TRUE(failed.failedParts().has(Step::CheckingLimits));
    EXPECT_EQ(steps, QList<Step>{Step::CheckingLimits});
    EXPECT_EQ(balances(), "T1=900 T2=700");
    db().exec("alter function test_gone rename to UA_CheckMaxBPThresholdForMultipleTraders");

    // Now the check passes and the write is what fails, so both steps are reported and Updating is
    // the failed part.
    db().exec("alter function usp_UPDUserBP rename to test_gone");
    failed = update(within);
    ASSERT_TRUE(failed.isDone());
    EXPECT_EQ(failed.failedParts().size(), 1);
    EXPECT_TRUE(failed.failedParts().has(Step::Updating));
    EXPECT_EQ(steps, (QList<Step>{Step::CheckingLimits, Step::Updating}));
    EXPECT_EQ(balances(), "T1=900 T2=700");
    db().exec("alter function test_gone rename to usp_UPDUserBP");

    // With both functions back, the very values that failed twice go through, T2 at exactly the
    // firm's maximum.
    const Outcome<MassBuyingPowerEnd> updated = update(within);
    ASSERT_TRUE(updated.isDone());
    EXPECT_TRUE(updated.failedParts().empty());
    EXPECT_EQ(balances(), "T1=4000 T2=5000");
    // Without pairs to check the limits are skipped.
    ASSERT_TRUE(update({"", "T2", "1"}).isDone());
    EXPECT_EQ(steps, QList<Step>{Step::Updating});
    // T2 falls from 5000 to 1, and T1, who is not named in this update, keeps 4000.
    EXPECT_EQ(balances(), "T1=4000 T2=1");
}

TEST_F(AdminOperationsTest, AFilterListThatFailsKeepsTheListsBeforeIt) {
    // The record carries a machine and a user as well, so the empty lists expected below can't
    // come from a lack of data. The source is stored with a trailing blank and has to come back as
    // "ADM".
    db().exec("insert into tblAudit (auditDate, auditSource, auditMachine, auditUser, auditCode, "
              "auditDetails) values (localtimestamp, 'ADM ', 'desk1', 'ADMIN', 5, 'x')");
    db().exec("alter function UAD_GetAuditMachines rename to test_gone");
    const Outcome<audit::FilterLists> lists = audit::LoadFilterLists(access());
    ASSERT_TRUE(lists.isDone());
    // The lists are read in a fixed order and the count tells how many succeeded. Categories and
    // sources were read, machines failed, and users behind it were not tried.
    EXPECT_EQ(lists.value().read, 2);
    EXPECT_FALSE(lists.value().categories.isEmpty());
    EXPECT_EQ(lists.value().sources, QStringList{"ADM"});
    EXPECT_TRUE(lists.value().machines.isEmpty());
    EXPECT_TRUE(lists.value().users.isEmpty());
    EXPECT_EQ(lists.failedParts().size(), 1);
}

// Unlike the filter lists, the parts of a window load do not depend on each other: one fails and
// the others are still delivered.
TEST_F(AdminOperationsTest, AWindowLoadDeliversThePartsThatDidNotFail) {
    // This name is not restored in the test. The loads further down still report a single failed
    // part each, so they do not need this function.
    db().exec("alter function UA2_Perm_GetPrivilege rename to test_gone_privileges");
    const Outcome<AdminWindowLoad> admins = LoadAdminWindow(access());
    ASSERT_TRUE(admins.isDone());
    EXPECT_EQ(admins.failedParts().size(), 1);
    EXPECT_TRUE(admins.failedParts().has(AdminPart::PrivilegeNames));
    EXPECT_TRUE(admins.value().privileges.isEmpty());
    ASSERT_EQ(admins.value().admins.size(), 2);
    EXPECT_EQ(admins.value().admins[1].Name, "Olivia Smith");

    db().exec("alter function UA2_Perm_GetObjectPermissions rename to test_gone_rights");
    const Outcome<OfficeWindowLoad> offices = LoadOfficeWindow(access());
    ASSERT_TRUE(offices.isDone());
    EXPECT_EQ(offices.failedParts().size(), 1);
    EXPECT_TRUE(offices.failedParts().has(OfficeWindowPart::Rights));
    // Chicago exists too, but the window gets just the office ADMIN is permissioned for.
    EXPECT_EQ(offices.value().officeCodes, QStringList{"NYC01"});

    const Outcome<FirmLimitsLoad> noRights = LoadFirmLimitsWindow(access());
    ASSERT_TRUE(noRights.isDone());
    EXPECT_EQ(noRights.failedParts().size(), 1);
    EXPECT_TRUE(noRights.failedParts().has(FirmPart::Rights));
    ASSERT_TRUE(noRights.value().limits.has_value());
    ASSERT_EQ(noRights.value().limits->rowCount(), 1); // his traders' firm
    EXPECT_EQ(noRights.value().limits->text(0, 0), "QBTR");

    // The rights must work again before the limits are broken, or the last load would report two
    // failed parts.
    db().exec("alter function test_gone_rights rename to UA2_Perm_GetObjectPermissions");
    db().exec("alter function UA_RetrieveFromTraderThreshold rename to test_gone_limits");
    const Outcome<FirmLimitsLoad> noLimits = LoadFirmLimitsWindow(access());
    ASSERT_TRUE(noLimits.isDone());
    EXPECT_EQ(noLimits.failedParts().size(), 1);
    EXPECT_TRUE(noLimits.failedParts().has(FirmPart::Limits));
    // An unset value says that the limits were not read, which a table without rows would not say.
    EXPECT_FALSE(noLimits.value().limits.has_value());
}

TEST_F(AdminOperationsTest, ReadsOfAnAdministratorStopAtTheirFirstFailureAndKeepWhatCameBefore) {
    // A blank login and one that is not in the database are refused with different texts under the
    // same title.
    const Outcome<SourceAdmin> noLogin = ReadSourceAdmin(access(), "");
    ASSERT_TRUE(noLogin.isRefused());
    expectRefusal(noLogin.refusal(), "A source account was not specified", vbOKOnly,
                  "Load Account Data");
    const Outcome<SourceAdmin> unknown = ReadSourceAdmin(access(), "GHOST");
    ASSERT_TRUE(unknown.isRefused());
    expectRefusal(unknown.refusal(), "The specified account was not found in the database",
                  vbOKOnly, "Load Account Data");

    // An unknown login is no refusal here, unlike above. It stands for a new administrator, so
    // details and offices stay unset while the pool of offices is still read.
    const Outcome<AdminShown> newOne = ReadAdminShown(access(), "GHOST", std::optional<QString>());
    ASSERT_TRUE(newOne.isDone());
    EXPECT_TRUE(newOne.failedParts().empty());
    EXPECT_FALSE(newOne.value().details.has_value());
    EXPECT_FALSE(newOne.value().offices.has_value());
    ASSERT_TRUE(newOne.value().firmOffices.has_value()); // the pool of every firm
    EXPECT_EQ(newOne.value().firmOffices->size(), 2);

    // Privileges are read after the administrator's own data and before his offices, so breaking
    // this function splits the reads in two.
    db().exec("alter function UA2_GetPrivilegeByUser rename to test_gone");
    const Outcome<SourceAdmin> source = ReadSourceAdmin(access(), "ADMIN");
    ASSERT_TRUE(source.isDone());
    EXPECT_TRUE(source.value().isFirm);
    EXPECT_TRUE(source.failedParts().has(AdminPart::Reads));
    EXPECT_FALSE(source.value().privileges.has_value());
    // ADMIN does have an office, so the unset value shows that reading stopped at the privileges.
    EXPECT_FALSE(source.value().offices.has_value());

    const Outcome<AdminShown> shown = ReadAdminShown(access(), "OPS", std::optional<QString>());
    ASSERT_TRUE(shown.isDone());
    EXPECT_EQ(shown.failedParts().size(), 1);
    ASSERT_TRUE(shown.value().details.has_value());
    EXPECT_EQ(shown.value().details->name, "Olivia Smith");
    // The same missing function stops this read as well: the details came before it, both office
    // lists after it.
    EXPECT_FALSE(shown.value().offices.has_value());
    EXPECT_FALSE(shown.value().firmOffices.has_value());
}

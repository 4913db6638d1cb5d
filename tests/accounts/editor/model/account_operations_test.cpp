// The Account section's operations on their own: the parts of its load, the
// reads its save checks with, and the save's one transaction.
#include "qb/AccountOperations.h"
#include "qb/AuditCode.h"
#include "qb/Dialogs.h"
#include "qbtest/HoldingProxy.h"
#include "qbtest/TestDatabase.h"

#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>

using namespace qb;
using namespace qb::account;

namespace {

class AccountOperationsTest : public qbtest::DatabaseTest {
protected:
    void SetUp() override {
        qbtest::DatabaseTest::SetUp();
        db().exec(R"(
            insert into tblOffices (AccountCode, Name) values ('NYC01', 'New York');
            insert into tblMPID (MPID, ClearingFirm, ClearingCode) values ('QBTR', 'Apex', '0158');
            insert into tblUser (TraderID, AccountCode, Firm, BeginningBalance, Name)
                values ('ALICE', 'NYC01', 'QBTR', 250000, 'Alice Smith');
            insert into tblAddress70A (TraderID, Account, AccountType) values ('ALICE', '4AL1', 'mgn');
            insert into tblAllowedPlatform (TraderID, AllowedPlatform) values ('ALICE', 'W|QB|M');
            insert into tblLastLogin (TraderID, LastLoginTime) values ('ALICE', '2026-03-01 14:05:09');
            insert into tblAllTraders (TraderID, Formula, Delta, SubAccount) values ('ALICE', 2.5, 25000, 'N');
            insert into Configuration (UserID, UserKey, UserValue) values ('ALICE', 'BPFloatingMultiple', '2');
            insert into tblTraderThreshold (MPID, MaxBP) values ('QBTR', 2000000);
        )");
        access.productionDB = access.replicationDB = db().connectionString();
        access.adminUser = "ADMIN";
        access.localIP = "127.0.0.1";
    }

    // What the section holds after its load: the account row's values and
    // those of its other parts.
    LoadedAccount Loaded() {
        const Outcome<AccountRead> read = ReadAccount(access, "ALICE", true);
        EXPECT_TRUE(read.isDone() && read.failedParts().empty());
        LoadedAccount loaded = read.value().info->loaded;
        loaded[AccountField::Formula] = read.value().formula->formula;
        loaded[AccountField::Delta] = read.value().formula->delta;
        loaded[AccountField::SubAccount] = read.value().formula->subAccount;
        loaded[AccountField::FloatingMultiple] = read.value().floating;
        loaded[AccountField::Platforms] = read.value().platforms;
        return loaded;
    }

    // A save of the name, the formula, the floating multiple, the account
    // type and the platforms.
    AccountSaveInput Edits() {
        AccountSaveInput in;
        in.user = "ALICE";
        in.changes = {AccountField::Name, AccountField::Formula, AccountField::FloatingMultiple,
                      AccountField::AccountType, AccountField::Platforms};
        in.formulaChanges = {AccountField::Formula};
        in.formula = {"ALICE", 3.5, 25000, "N", ""};
        in.floatingValue = "3";
        in.accountType = "csh";
        in.platformList = "QB";
        in.info.trader = "ALICE";
        in.info.name = "Alice Jones";
        in.info.firm = "QBTR";
        in.info.beginningBalance = Currency::parse("250000");
        in.texts[static_cast<int>(AccountField::Name)] = "Alice Jones";
        in.texts[static_cast<int>(AccountField::AccountType)] = "csh";
        in.texts[static_cast<int>(AccountField::Platforms)] = "QB";
        in.loaded = Loaded();
        return in;
    }

    QString Stored() {
        return db()
            .ownerColumn("select concat_ws(' / ', u.Name, t.Formula::numeric(10, 2), c.UserValue, "
                         "a.AccountType, p.AllowedPlatform) from tblUser u "
                         "join tblAllTraders t using (TraderID) "
                         "join Configuration c on c.UserID = u.TraderID "
                         "join tblAddress70A a using (TraderID) "
                         "join tblAllowedPlatform p using (TraderID)")
            .value(0);
    }
    QStringList Audits() {
        return db().ownerColumn("select auditDetails from tblAudit where auditCode = ? "
                                "order by auditID",
                                {AuditTraderChange});
    }

    const QString unchanged = "Alice Smith / 2.50 / 2 / mgn / W|QB|M";
    Access access;
};

} // namespace

// Each part of the load fails on its own: the parts before it are there,
// those after it are read unless they hang on it.
TEST_F(AccountOperationsTest, ALoadPartThatFailsLeavesTheOthers) {
    const struct {
        const char* routine;
        AccountPart part;
        bool laterParts; // the floating multiple, formula and platforms taken
    } cases[] = {
        {"UAD_GetTraderInfo_v8", AccountPart::Info, false},
        {"UAD_GetLastLoginTime", AccountPart::LastLogin, false},
        {"usp_ConfigSelect", AccountPart::Floating, true},
        {"UAD_GetTraderAccountInfo", AccountPart::Formula, true},
        {"UA_GetAllowedPlatforms", AccountPart::Platforms, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.routine);
        db().exec(QString("alter function %1 rename to qb_test_gone").arg(c.routine));
        const Outcome<AccountRead> read = ReadAccount(access, "ALICE", true);
        db().exec(QString("alter function qb_test_gone rename to %1").arg(c.routine));
        ASSERT_TRUE(read.isDone());
        const auto& failed = read.failedParts();
        ASSERT_EQ(failed.size(), 1);
        ASSERT_TRUE(failed.has(c.part));
        EXPECT_TRUE(failed.first().description.contains(c.routine, Qt::CaseInsensitive))
            << failed.first().description.toStdString();
        const AccountRead& got = read.value();
        EXPECT_EQ(got.info.has_value(), c.part != AccountPart::Info);
        if (c.laterParts) {
            EXPECT_EQ(got.floating.isValid(), c.part != AccountPart::Floating);
            EXPECT_EQ(got.formula.has_value(), c.part != AccountPart::Formula);
            EXPECT_EQ(got.platforms.isValid(), c.part != AccountPart::Platforms);
        } else {
            EXPECT_FALSE(got.floating.isValid());
            EXPECT_FALSE(got.platforms.isValid());
        }
    }
}

// A static buying power too large for an amount fails the formula's check
// alone; the stored balance and the account's maximum are still read.
TEST_F(AccountOperationsTest, TheSaveChecksReadEachPartOnItsOwn) {
    SaveChecksInput in;
    in.firm = "QBTR";
    in.trader = "ALICE";
    in.formulaDelta = "99999999999999999999";
    in.buyingPower = Currency::parse("3000000");
    in.mayRaise = true;
    const Outcome<SaveChecks> checks = CheckAccountSave(access, in);
    ASSERT_TRUE(checks.isDone());
    ASSERT_EQ(checks.failedParts().size(), 1);
    EXPECT_EQ(checks.failedParts().of(SaveCheckPart::FormulaThreshold)->number, 6); // overflow
    EXPECT_EQ(checks.value().storedBalance, Currency::parse("250000"));
    EXPECT_EQ(checks.value().buyingPowerThreshold, false);

    // A lowered amount is judged without the right; a raise without it is not asked.
    in.formulaDelta.reset();
    in.mayRaise = false;
    in.buyingPower = Currency::parse("1000");
    EXPECT_EQ(CheckAccountSave(access, in).value().buyingPowerThreshold, true);
    in.buyingPower = Currency::parse("300000");
    EXPECT_EQ(CheckAccountSave(access, in).value().buyingPowerThreshold, std::nullopt);
}

// What a procedure refuses stops the save with its box, and whatever the
// save had written before it is rolled back, its records with it.
TEST_F(AccountOperationsTest, AWriteTheProceduresRefuseWritesNothing) {
    const struct {
        const char* what;
        std::function<void(AccountSaveInput&)> change;
        const char* text;
        int style;
        const char* title;
    } cases[] = {
        {"an unknown account type", [](AccountSaveInput& in) { in.accountType = "zzz"; },
         "Account Type update Failed: 2", vbExclamation, ""},
        {"an unknown platform", [](AccountSaveInput& in) { in.platformList = "QB|X"; },
         "Allowed platform update Failed: 2", vbExclamation, ""},
        {"an unknown firm",
         [](AccountSaveInput& in) {
             in.changes.insert(AccountField::Firm);
             in.info.firm = "NOPE";
         },
         "Unable to save new account information", vbCritical, "Update Failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AccountSaveInput in = Edits();
        c.change(in);
        const Outcome<AccountSaveRun> run = SaveAccount(access, in);
        ASSERT_TRUE(run.isRefused());
        EXPECT_EQ(run.refusal().text, c.text);
        EXPECT_EQ(run.refusal().style, c.style);
        EXPECT_EQ(run.refusal().title, c.title);
        EXPECT_EQ(Stored(), unchanged);
        EXPECT_TRUE(Audits().isEmpty());
    }
}

// A failure at any write of the save rolls every write back; the same save
// then goes through with one record for each of its writes.
TEST_F(AccountOperationsTest, AFailureAtEachWriteRollsTheWholeSaveBack) {
    const struct {
        const char* fault;
        const char* mend;
    } cases[] = {
        {"alter function usp_UpdTblAllTraders rename to qb_test_gone",
         "alter function qb_test_gone rename to usp_UpdTblAllTraders"},
        {"alter function usp_ConfigUpdate rename to qb_test_gone",
         "alter function qb_test_gone rename to usp_ConfigUpdate"},
        {"alter function usp_UpdateAcctTypeinAddress70A_V2 rename to qb_test_gone",
         "alter function qb_test_gone rename to usp_UpdateAcctTypeinAddress70A_V2"},
        {"alter function UA_SetAllowedPlatforms rename to qb_test_gone",
         "alter function qb_test_gone rename to UA_SetAllowedPlatforms"},
        {"alter function UAD_UpdateTraderInfo_v8 rename to qb_test_gone",
         "alter function qb_test_gone rename to UAD_UpdateTraderInfo_v8"},
        {"create function refuse_audit() returns trigger language plpgsql as "
         "$$ begin if new.auditDetails like '%Name%' then raise exception 'no records'; end if; "
         "return new; end $$; "
         "create trigger refuse_audit before insert on tblAudit for each row "
         "execute function refuse_audit()",
         "drop trigger refuse_audit on tblAudit; drop function refuse_audit()"},
    };
    const AccountSaveInput in = Edits();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        db().exec(c.fault);
        // As the runner delivers it: what the save throws is its failure.
        const Outcome<AccountSaveRun> run = Attempt([&] { return SaveAccount(access, in); });
        db().exec(c.mend);
        EXPECT_TRUE(run.isFailed());
        EXPECT_EQ(Stored(), unchanged);
        EXPECT_TRUE(Audits().isEmpty());
    }

    const Outcome<AccountSaveRun> run = SaveAccount(access, in);
    ASSERT_TRUE(run.isDone());
    EXPECT_TRUE(run.value().conflicts.isEmpty());
    EXPECT_EQ(Stored(), "Alice Jones / 3.50 / 3 / csh / QB");
    EXPECT_EQ(Audits(), (QStringList{"Trader ALICE has multiple set to 3.5",
                                     "ALICE had Floating BP Multiple set to 3",
                                     "ALICE, Name = Alice Jones\r\nAccount Type = csh\r\n"
                                     "Allowed platform set to : QB\r\n"}));
}

// The link of a save with no web part is lost on its commit's way: asked on
// a connection of its own, the save says truly whether it stands. Its commit
// went through and only the answer was cut off; or the server ended the
// session as it committed.
TEST_F(AccountOperationsTest, ASaveWhoseLinkIsLostAtItsCommitSaysWhetherItStands) {
    qbtest::HoldingProxy proxy(db().cluster());
    access.productionDB = proxy.route(db().connectionString());
    AccountSaveInput in;
    in.user = "ALICE";
    in.changes = {AccountField::Name};
    in.info.trader = "ALICE";
    in.info.name = "Alice Jones";
    in.info.firm = "QBTR";
    in.info.beginningBalance = Currency::parse("250000");
    in.texts[static_cast<int>(AccountField::Name)] = "Alice Jones";
    in.loaded = Loaded();
    auto storedName = [this] {
        return db().ownerColumn("select Name from tblUser where TraderID = 'ALICE'").value(0);
    };

    db().failCommits("tblAudit", true);
    Outcome<AccountSaveRun> run = Attempt([&] { return SaveAccount(access, in); });
    db().healWrites("tblAudit");
    EXPECT_TRUE(run.isFailed());
    EXPECT_EQ(storedName(), "Alice Smith");
    EXPECT_TRUE(Audits().isEmpty());

    // The commit waits on a lock; once it is let go the answers are held,
    // and the link is cut when the save has committed.
    db().exec("create function qb_test_wait() returns trigger language plpgsql as "
              "$$ begin perform pg_advisory_xact_lock(87); return null; end $$; "
              "create constraint trigger qb_test_wait after insert on tblAudit "
              "deferrable initially deferred for each row execute function qb_test_wait()");
    ado::Connection holder = db().ownerConnect();
    holder.execute("select pg_advisory_lock(87)");
    qbtest::OnLockWait letGo(db(), [&] {
        proxy.hold(qbtest::HoldingProxy::ToClient);
        holder.execute("select pg_advisory_unlock(87)");
        return true;
    });
    auto saving = std::async(std::launch::async,
                             [&] { return Attempt([&] { return SaveAccount(access, in); }); });
    letGo.wait();
    ASSERT_TRUE(letGo.acted());
    for (int tries = 0; storedName() != "Alice Jones" && tries < 400; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    proxy.cut();
    proxy.release();
    run = saving.get();
    ASSERT_TRUE(run.isDone());
    EXPECT_TRUE(run.value().written.contains(AccountField::Name));
    // What the window compares its next save with, though the answers were lost.
    EXPECT_EQ(run.value().stored[AccountField::Name].toString(), "Alice Jones");
    EXPECT_EQ(storedName(), "Alice Jones");
    EXPECT_EQ(Audits(), (QStringList{"ALICE, Name = Alice Jones\r\n"}));
}

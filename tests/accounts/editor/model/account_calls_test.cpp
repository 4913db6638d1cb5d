// The account calls' amounts reach the trading database exactly.
#include "qb/AccountCalls.h"
#include "qbtest/TestDatabase.h"

#include <gtest/gtest.h>

using namespace qb;
using namespace qb::account;

namespace {

// Sends amounts through the account calls and reads them back as text, so a digit lost on the way
// would show. SetUp creates the office, the firm and the trader that the calls refer to.
// saveBalance() stands for one save: it passes the new balance together with the one loaded
// earlier, from which the call can tell whether the row has changed since.
class AccountCallsTest : public qbtest::DatabaseTest {
protected:
    void SetUp() override {
        qbtest::DatabaseTest::SetUp();
        db().exec("insert into tblOffices (AccountCode, Name) values ('NYC01', 'New York');"
                  "insert into tblMPID (MPID, ClearingFirm, ClearingCode) values "
                  "('QBTR', 'Apex', '0158');"
                  "insert into tblUser (TraderID, AccountCode, Firm) values ('ALICE', 'NYC01', "
                  "'QBTR')");
    }
    AccountWrite saveBalance(const QString& amount, const QString& loaded) {
        TraderInfoValues values;
        values.trader = "ALICE";
        values.beginningBalance = Currency::parse(amount);
        LoadedAccount stored;
        stored[AccountField::BuyingPower] = QVariant::fromValue(Currency::parse(loaded));
        return ado::RunAlone(cn(), [&](ado::Batch& batch) {
            return UpdateTraderInfo(batch, cn(), values, {AccountField::BuyingPower}, stored);
        });
    }
    // The cast to text happens in the database, so reading back cannot round. ALICE is the one
    // user here, hence a single entry.
    QStringList balance() { return db().ownerColumn("select BeginningBalance::text from tblUser"); }
};

} // namespace

// Through a double the balance was stored as 123456789012.346, and a balance
// changed elsewhere by 0.0001 near the top of the range went unnoticed.
TEST_F(AccountCallsTest, TheBalanceIsWrittenAndComparedToItsLastDecimal) {
    // A loaded balance of 0 raises no conflict for the new trader, so the write goes through.
    EXPECT_EQ(saveBalance("123456789012.3456", "0").returnValue, 0);
    EXPECT_EQ(balance(), QStringList{"123456789012.3456"});

    db().exec("update tblUser set BeginningBalance = 900000000000000.0001");
    // Near this size doubles lie 0.125 apart, so the 0.0001 between loaded and stored would vanish
    // in them. The conflict must be found and the stored balance left alone.
    const AccountWrite stale = saveBalance("5", "900000000000000");
    EXPECT_TRUE(stale.conflicts.contains(AccountField::BuyingPower));
    EXPECT_EQ(balance(), QStringList{"900000000000000.0001"});
    EXPECT_TRUE(saveBalance("5", "900000000000000.0001").conflicts.isEmpty());
    EXPECT_EQ(balance(), QStringList{"5.0000"});
}

TEST_F(AccountCallsTest, TheThresholdTakesTheAmountExactly) {
    db().exec("insert into tblTraderThreshold (MPID, MaxBP) values ('QBTR', 2000000000)");
    // The limit itself is still accepted, and 0.0001 more is refused. The last call shows that the
    // limit also applies when the MPID is empty.
    EXPECT_TRUE(MaxBPThresholdAccepts(cn(), "", "ALICE", "R", Currency::parse("2000000000")));
    EXPECT_FALSE(
        MaxBPThresholdAccepts(cn(), "QBTR", "ALICE", "S", Currency::parse("2000000000.0001")));
    EXPECT_FALSE(
        MaxBPThresholdAccepts(cn(), "", "ALICE", "R", Currency::parse("123456789012.3456")));
}

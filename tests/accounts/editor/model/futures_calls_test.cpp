// The Futures section's reads on a fresh trading database, where a stored
// value is missing (procedures replaced to answer a Null): the product list
// keeps the products before the bad row, the readers of an amount refuse it,
// while the balances take it as none.
#include "qb/FuturesCalls.h"
#include "qbtest/TestDatabase.h"

#include <gtest/gtest.h>

using namespace qb;
using namespace qb::futures;

namespace {

class FuturesCallsTest : public qbtest::DatabaseTest {};

// Turns a read that throws into a number that can be compared. A RuntimeError gives its own number
// and a normal return gives 0, while any other exception passes through and fails the test.
int32_t ErrorOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const RuntimeError& error) {
        return error.number();
    }
    return 0;
}

} // namespace

TEST_F(FuturesCallsTest, AProductListEndsAtABadRowKeepingTheProductsBeforeIt) {
    // The replacement never looks at its argument, so all three rows come back whatever type is
    // asked for. Only the middle row has the Null, in FutType.
    db().exec("create or replace function UAD_GetFutRequirementByType(FutType varchar(50)) "
              "returns table (FutSymbol varchar, FutType varchar, FutSymbolName varchar) "
              "language sql as $$ values (' ES ', 'SPEC', ' E-mini '), ('NQ', null, 'Nasdaq'), "
              "('YM', 'SPEC', 'Dow') $$");
    const RowsSoFar<ListedProduct> products = ProductsOfType(cn(), "SPEC");
    // One row, not two: YM is well formed but follows the bad row, so reading must stop there
    // rather than skip it.
    ASSERT_EQ(products.rows.size(), 1);
    // The blanks stored around ES and E-mini are gone from the values read.
    EXPECT_EQ(products.rows[0].product, (Product{"ES", "SPEC"}));
    EXPECT_EQ(products.rows[0].name, "E-mini");
    // The error comes back beside the rows instead of being thrown, so a caller has to look at it
    // to know the list is cut short.
    ASSERT_TRUE(products.error.has_value());
    EXPECT_EQ(products.error->number(), ado::err::InvalidUseOfNull);
}

TEST_F(FuturesCallsTest, ANullAmountIsRefusedByItsReadersAndTakenAsNoneByTheBalances) {
    // The Null sits in FutEquity for the first function and in FutBP for the second. The casts
    // give each Null the numeric type its column declares.
    db().exec("create or replace function UAD_GetTraderFuturesInfo(TraderID varchar(8)) "
              "returns table (FUTAccount varchar, FutMember varchar, FutBP numeric, FutEquity "
              "numeric, FutRequirment numeric, Delta numeric, Multiple numeric) language sql as "
              "$$ values ('F-1', 'SPEC', 5000, null::numeric, 100, 0, 1) $$;"
              "create or replace function UA_Fut_SelTraders(TraderID varchar(8)) returns table "
              "(FutBP numeric, FutRequirment numeric, FutEquity numeric) language sql as "
              "$$ values (null::numeric, 1200.5, 2500) $$");
    const struct {
        const char* read;
        std::function<void()> call;
    } refusing[] = {
        {"futures info", [this] { ReadFuturesInfo(cn(), "ALICE"); }},
        {"futures buying power", [this] { FuturesBuyingPower(cn(), "ALICE"); }},
    };
    for (const auto& c : refusing) {
        SCOPED_TRACE(c.read);
        EXPECT_EQ(ErrorOf(c.call), ado::err::InvalidUseOfNull);
    }
    const std::optional<FuturesBalances> balances = ReadFuturesBalances(cn(), "ALICE");
    ASSERT_TRUE(balances.has_value());
    // A missing buying power leaves both of its forms unset, the amount and the text, and the
    // other two balances are still delivered.
    EXPECT_FALSE(balances->buyingPower.isValid());
    EXPECT_FALSE(balances->buyingPowerText.has_value());
    EXPECT_EQ(balances->requirement.value_or("none"), "1200.5");
    EXPECT_EQ(balances->equity.value_or("none"), "2500");
}

// The new user wizard's reading of the known users on a fresh trading
// database: the ids are trimmed, and a row that cannot be read ends the read
// with the ids before it.
#include "qb/CreationCalls.h"
#include "qbtest/TestDatabase.h"

#include <gtest/gtest.h>

using namespace qb;

namespace {

class OnboardingCallsTest : public qbtest::DatabaseTest {};

} // namespace

TEST_F(OnboardingCallsTest, TheKnownUsersEndAtABadRowKeepingTheIdsBeforeIt) {
    db().exec("insert into tblUser (TraderID) values ('BOB'), ('ALICE')");
    const RowsSoFar<QString> all = KnownUserIds(cn());
    EXPECT_EQ(all.rows, (QList<QString>{"ALICE", "BOB"}));
    EXPECT_FALSE(all.error.has_value());

    db().exec("create or replace function UA_GetUsers() returns table (\"TraderID\" varchar) "
              "language sql as $$ values (' CAROL '), (null), ('DAVE') $$");
    const RowsSoFar<QString> stopped = KnownUserIds(cn());
    EXPECT_EQ(stopped.rows, (QList<QString>{"CAROL"}));
    ASSERT_TRUE(stopped.error.has_value());
    EXPECT_EQ(stopped.error->number(), ado::err::InvalidUseOfNull);
}

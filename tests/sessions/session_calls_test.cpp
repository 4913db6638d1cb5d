// The sessions calls on a connection of the test's own, with none of the
// console's connections open: what they read and change comes from the
// connection they are given.
#include "qb/SessionCalls.h"
#include "qbtest/TestDatabase.h"

#include <gtest/gtest.h>

using namespace qb;

namespace {

class SessionCallsTest : public qbtest::DatabaseTest {
protected:
    void SetUp() override {
        qbtest::DatabaseTest::SetUp();
        // Q1 and Q2 are quote server hosts, E1 an executor host; S1 logged in
        // on Q1 before six this morning, S2 after six on Q1 and E1.
        db().exec(R"(
            insert into tblOffices (AccountCode, Name, BrSeq) values ('NYC01', 'New York', '001');
            insert into tblUser (TraderID, AccountCode, LoggedIn) values
                ('S1', 'NYC01', 1), ('S2', 'NYC01', 1), ('S3', 'NYC01', 1), ('S4', 'NYC01', 1);
            insert into tblUserServers (TraderID, ServerCode, Host) values
                ('S3', 'QSR', 'Q1'), ('S4', 'EXL', 'E1'), ('S2', 'QSL', 'Q1');
            insert into Configuration (UserID, UserKey, UserValue) values
                ('S1', 'SRV_Ip_Quote', 'Q1'), ('S2', 'SRV_Ip_Quote', 'Q1'),
                ('S3', 'SRV_Ip_Quote', 'Q2'), ('S4', 'SRV_Ip_Order', 'Q1');
        )");
        const QDateTime six(QDate::currentDate(), QTime(6, 0));
        db().exec("insert into tblFrontEndSessions (TraderID, LastActionTime, QuoteServer, "
                  "Executor) values ('S1', ?, 'Q1', 'E1'), ('S2', ?, 'Q1', 'E1')",
                  {six.addSecs(-60), six.addSecs(60)});
    }
};

TEST_F(SessionCallsTest, HostRecipientsAreTheTradersLoggedInSinceOrListedOnTheHost) {
    const QDateTime six(QDate::currentDate(), QTime(6, 0));
    const struct {
        bool quoteServer;
        const char* host;
        QStringList recipients;
    } cases[] = {
        {true, "Q1", {"S2", "S3"}}, // S2 both ways, once; S1 logged in before six
        {false, "E1", {"S2", "S4"}},
        {true, "E1", {}}, // an executor host is no quote server
        {false, "Q1", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(HostRecipients(cn(), c.quoteServer, c.host, six), c.recipients);
    }
}

TEST_F(SessionCallsTest, MovingUsersChangesOnlyTheKeyAndHostMoved) {
    const QString key = QStringLiteral("SRV_Ip_Quote");
    EXPECT_EQ(UsersOnHost(cn(), key, "Q1"), 2);
    EXPECT_EQ(MoveUsersToHost(cn(), key, "Q1", "Q3"), 2);
    EXPECT_EQ(UsersOnHost(cn(), key, "Q1"), 0);
    EXPECT_EQ(UsersOnHost(cn(), key, "Q3"), 2);
    EXPECT_EQ(db().ownerColumn("select UserID || '=' || UserValue from Configuration "
                               "order by UserID, UserKey"),
              QStringList({"S1=Q3", "S2=Q3", "S3=Q2", "S4=Q1"}));
}

} // namespace

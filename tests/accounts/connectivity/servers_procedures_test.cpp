// The procedures of the Servers and Executing Brokers sections.
#include "qbtest/TestDatabase.h"

#include <gtest/gtest.h>

// Calls the stored procedures straight through the connection, with no form in between, and
// compares what they return as text. SetUp adds two traders, so a test can check that one cannot
// reach the other's rows. A test first stores data, by plain SQL or by maintain(), and then reads
// it back through rows().
class ServerProcedures : public qbtest::DatabaseTest {
protected:
    void SetUp() override {
        qbtest::DatabaseTest::SetUp();
        db().exec("insert into tblUser (TraderID) values ('ALICE'), ('BOB')");
    }
    QStringList rows(const QString& procedure, const QVariantList& args) {
        QStringList out;
        for (ado::Recordset rs = cn().call(procedure, args); !rs.eof(); rs.moveNext()) {
            QStringList values;
            // A null comes out as the word null, so the empty places in an expected row stand for
            // empty strings.
            for (int c = 0; c < rs.fieldCount(); ++c)
                values << (rs.field(c).isNull() ? QString("null") : rs.field(c).text());
            out << values.join('|');
        }
        return out;
    }
    // The maintenance call with an acronym, a broker account, a row id and the delete flag.
    void maintain(const QString& trader, const QString& acronym, const QString& account, int rowId,
                  const QVariant& remove = {}) {
        // Row id 0 adds a row, a listed id changes that row, and Y in the last place deletes it.
        cn().call("UA_MntDoneTradeAcctInfo_v2",
                  {trader, "Broker", "Firm", acronym, "0158", "", account, "",  "",    "",    "",
                   "",     "",       "",     "",      "",     "", "",      "Y", rowId, remove});
    }
};

TEST_F(ServerProcedures, TheTradersServerKeysAndTheCommonAddressOfAType) {
    // SRVX has no underscore after SRV and stays out, while the lower-case key and the name "alice
    // " with its trailing blank still match.
    db().exec(R"(
        insert into Configuration (UserID, UserKey, UserValue) values
            ('ALICE', 'SRV_Port_Quote', '11122'), ('ALICE', 'srv_Ip_Quote', '127.0.0.1'),
            ('ALICE', 'SRVX', '1'), ('ALICE', 'UserRightsInet', '1'),
            ('BOB', 'SRV_Ip_News', '127.0.0.2');
        insert into CommonData (UserKey, UserValue) values ('SRV_IP_Quote|SSL', '127.0.0.3');)");
    EXPECT_EQ(rows("UAD_GetUserServerConfig", {"alice "}),
              (QStringList{"SRV_Port_Quote|11122", "srv_Ip_Quote|127.0.0.1"}));
    EXPECT_EQ(rows("UAD_GetCommonIPAddr", {"SRV_IP_Quote|SSL"}), QStringList{"127.0.0.3"});
    EXPECT_TRUE(rows("UAD_GetCommonIPAddr", {"SRV_IP_Quote"}).isEmpty());
}

TEST_F(ServerProcedures, AccountsAreAddedChangedAndDeletedOnlyForTheirTrader) {
    maintain("ALICE", "ABC", "1001", 0);
    maintain("ALICE", "DEF", "1002", 0);
    const QStringList listed = rows("ua_GetDonetradeAcctInfo_v2", {"ALICE"});
    ASSERT_EQ(listed.size(), 2);
    // The row id in front is assigned on insert, so the comparison starts behind it.
    EXPECT_TRUE(listed[0].endsWith("|ALICE|Broker|Firm|ABC|0158||1001||||||||||||Y"))
        << listed[0].toStdString();
    const int first = listed[0].section('|', 0, 0).toInt();
    const int second = listed[1].section('|', 0, 0).toInt();
    EXPECT_NE(first, second);

    maintain("ALICE", "XYZ", "2001", first);
    EXPECT_TRUE(rows("ua_GetDonetradeAcctInfo_v2", {"ALICE"})[0].contains("|XYZ|"));
    // Another trader's row, or none, is neither changed nor deleted.
    EXPECT_THROW(maintain("BOB", "BOB", "3001", first), std::exception);
    EXPECT_THROW(maintain("BOB", "", "", second, "Y"), std::exception);
    EXPECT_THROW(maintain("ALICE", "", "", 99999, "y"), std::exception);
    // Still two rows: the refused calls deleted nothing, and the same delete under the owner's
    // name then succeeds.
    EXPECT_EQ(rows("ua_GetDonetradeAcctInfo_v2", {"ALICE"}).size(), 2);
    maintain("ALICE", "", "", second, "Y");
    EXPECT_EQ(rows("ua_GetDonetradeAcctInfo_v2", {"ALICE"}).size(), 1);
    EXPECT_TRUE(rows("ua_GetDonetradeAcctInfo_v2", {"BOB"}).isEmpty());
}

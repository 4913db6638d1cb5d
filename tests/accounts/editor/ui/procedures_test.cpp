// Return codes of the futures, links, disable and trader-password procedures.
#include "qbtest/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// Calls the account procedures over cn() and checks the return code each call reports, then reads
// the tables to see what was stored. SetUp leaves one office and two traders, ABC123 and XYZ, for
// a test to start from. The checks inside a test build on each other: a later code often depends
// on the row an earlier call wrote, so their order matters.
class SectionProcedures : public qbtest::DatabaseTest {
protected:
    // The base SetUp has to come first because db() is used right after it; the office goes in
    // before the users that name it.
    void SetUp() override {
        qbtest::DatabaseTest::SetUp();
        db().exec("insert into tblOffices (AccountCode, Name) values ('NYC01', 'New York');"
                  "insert into tblUser (TraderID, AccountCode) values ('ABC123', 'NYC01'), ('XYZ', "
                  "'NYC01')");
    }
    // The values fill the question marks in order, and the result must have a column named
    // return_value.
    int rc(const QString& sql, const QVariantList& values = {}) {
        ado::Recordset rs = cn().execute(sql, values);
        return rs.field("return_value").toInt();
    }
    QString scalar(const QString& sql) {
        ado::Recordset rs = cn().execute(sql);
        return rs.field(0).text();
    }
};

} // namespace

TEST_F(SectionProcedures, CreateFuturesTraderIsIdempotent) {
    // The id is trimmed and upper-cased and the account trimmed, so the row is stored as ABC123
    // with F-1. The second call finds that row, returns 1 and leaves F-1 in place.
    EXPECT_EQ(rc("select * from usp_CreateFuturesTrader(?, ?)", {"abc123 ", " F-1 "}), 0);
    EXPECT_EQ(rc("select * from usp_CreateFuturesTrader(?, ?)", {"ABC123", "F-2"}), 1);
    EXPECT_EQ(scalar("select FUTAccount from tblFutTraders where TraderID = 'ABC123'"), "F-1");
    // An unknown trader gives 2 and a blank account 3; neither adds a row, so the count below
    // stays at 1.
    EXPECT_EQ(rc("select * from usp_CreateFuturesTrader(?, ?)", {"NOBODY", "F-1"}), 2);
    EXPECT_EQ(rc("select * from usp_CreateFuturesTrader(?, ?)", {"XYZ", "  "}), 3);
    EXPECT_EQ(scalar("select count(*) from tblFutTraders"), "1");
}

TEST_F(SectionProcedures, LinkPairCountsEitherWay) {
    const QString create = "select * from usp_MultiAccountCreate_V2(?, ?, ?)";
    EXPECT_EQ(rc(create, {"ABC123", "XYZ", "first"}), 0);
    // The pair is the same link in either order and either case. With an unchanged description the
    // call returns -12.
    EXPECT_EQ(rc(create, {"xyz", "abc123", "first"}), -12);
    EXPECT_EQ(rc(create, {"XYZ", "ABC123", "second"}), 0); // a new description updates the link
    EXPECT_EQ(scalar("select count(*) || ':' || max(Description) from tblMultiAccount"),
              "1:second");
    // Linking a trader to himself gives -11, an empty id -10, and deleting a link number that is
    // not there -1.
    EXPECT_EQ(rc(create, {"ABC123", "ABC123", "self"}), -11);
    EXPECT_EQ(rc(create, {"", "XYZ", "x"}), -10);
    EXPECT_EQ(rc("select * from usp_MultiAccountDelete(?)", {999}), -1);
}

TEST_F(SectionProcedures, DisableID) {
    EXPECT_EQ(rc("select * from UAD_DisableID(?)", {"ABC123"}), 0);
    // The lower-case id finds the same trader, who is already disabled: 1 instead of 0.
    EXPECT_EQ(rc("select * from UAD_DisableID(?)", {"abc123"}), 1);
    EXPECT_EQ(rc("select * from UAD_DisableID(?)", {"NOONE"}), -1);
    EXPECT_EQ(scalar("select count(*) from tblUser where IDDisabled"), "1");
}

TEST_F(SectionProcedures, TraderPasswordsAreSaltedHashes) {
    // An administrator with the right of the editor's password box acts.
    db().exec("insert into tblAdministrator (adminUser) values ('ADMIN');"
              "insert into UA2_UserObject (UserID, ObjectID, Rights) select 'ADMIN', ObjectID, 'F' "
              "from UA2_Object where FormName = 'frmUserMgmt' and ObjectName = 'txtPassword'");
    // From here on the calls of rc act as ADMIN, since rc uses this same connection.
    db().actAs(cn(), "ADMIN");
    const QString set = "select * from usp_UPDPasswordTrader(?, ?, ?::smallint)";
    struct Case {
        QString trader, password;
        int adminReset, expected;
    };
    // The rows run in order. The accepted reset of ABC123 must come before the row that expects
    // -3, which offers the password already stored; XYZ has none stored yet, so the same password
    // gives 0. The refusals are -1 for an unknown trader, -4 for a password with one of the
    // characters | @ %, and -2 for one that is too short or all lower case.
    const Case cases[] = {
        {"NOBODY", "Good#Pass1", 1, -1}, {"ABC123", "Bad|Pass1", 1, -4},
        {"ABC123", "Bad@Pass1", 1, -4},  {"ABC123", "Bad%Pass1", 1, -4},
        {"ABC123", "short", 1, -2},      {"ABC123", "alllowercase", 1, -2},
        {"ABC123", "Good#Pass1", 1, 0},  {"ABC123", "Good#Pass1", 0, -3},
        {"XYZ", "Good#Pass1", 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rc(set, {c.trader, c.password, c.adminReset}), c.expected)
            << c.password.toStdString();
    // The same password twice gives two different hashes, neither holding it.
    EXPECT_EQ(db().ownerColumn("select count(distinct PassHash) from tblTraderPassword"),
              QStringList{"2"});
    EXPECT_EQ(db().ownerColumn(
                  "select count(*) from tblTraderPassword where PassHash like '%Good#Pass1%'"),
              QStringList{"0"});
    // An administrator's reset leaves MustChange at 2, a change without the reset flag leaves it
    // at 0.
    EXPECT_EQ(db().ownerColumn("select string_agg(TraderID || '=' || MustChange, ',' order by "
                               "TraderID) from tblTraderPassword"),
              QStringList{"ABC123=2,XYZ=0"});
    EXPECT_EQ(db().ownerColumn("select ua_trader_password_matches('abc123', 'Good#Pass1')::text"),
              QStringList{"true"});
}

// The editor's procedures on their own.
#include "EditorFixture.h"
#include "qbtest/TestSession.h"

using namespace qb;

namespace {

// Runs the trader lookup procedure on the current connection and returns its rows as "id:name" in
// the order the procedure yields them, so the expected lists below fix the order too. An empty
// list means no match.
QStringList lookup(const QString& value, const QString& admin = "ADMIN") {
    ado::Command command(qbtest::TestSession().cnCurrent);
    command.setCommandText("UAD_LookupTrader_V3");
    command.setCommandType(ado::adCmdStoredProc);
    command.addParameter("@RETURN_VALUE", ado::adInteger, ado::adParamReturnValue);
    command.addParameter("@LookUpValue", ado::adVarChar, ado::adParamInput, 15, value);
    // The lookup type stays at 5 for all cases, so results differ by value and administrator
    // alone.
    command.addParameter("@LookUpType", ado::adInteger, ado::adParamInput, 0, 5);
    command.addParameter("@adminUser", ado::adVarChar, ado::adParamInput, 15, admin);
    QStringList ids;
    for (ado::Recordset rs = command.execute(); !rs.eof(); rs.moveNext())
        ids << rs["TraderId"].text() + ":" + rs["TraderName"].text();
    return ids;
}

} // namespace

using EditorDbTest = EditorTest;

// "ALI" is a whole id and also the start of ALICE, yet it brings back one row; "AL" is no one's id
// and brings back both. A blank value finds nobody instead of matching everyone.
TEST_F(EditorDbTest, LookupMatchesIdPrefixOrNameInTheAdministratorsOffices) {
    const struct {
        const char* value;
        const char* admin;
        QStringList found;
    } cases[] = {
        {"ALI", "ADMIN", {"ALI:Ali Hassan"}}, // an exact id wins
        {"ali", "ADMIN", {"ALI:Ali Hassan"}},
        {" ALI ", "ADMIN", {"ALI:Ali Hassan"}},
        {"AL", "ADMIN", {"ALI:Ali Hassan", "ALICE:Alice Smith"}},
        {"smith", "ADMIN", {"ALICE:Alice Smith", "BOB:Bob Smith"}}, // not IVAN of Dallas
        {"smith", "OTHER", {"IVAN:Ivan Smith"}},
        {"IVAN", "ADMIN", {}},
        {"%", "ADMIN", {}},
        {"_LICE", "ADMIN", {}},
        {"A%E", "ADMIN", {}},
        {"\\", "ADMIN", {}},
        {"   ", "ADMIN", {}},
        {"", "ADMIN", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lookup(c.value, c.admin), c.found) << c.value << " by " << c.admin;
}

TEST_F(EditorDbTest, LookupTakesWildcardsLiterally) {
    db().exec(
        "insert into tblUser (TraderID, AccountCode, Name) values ('A_B', 'NYC01', '100% Pure')");
    // Taken as a wildcard, "_" would let "A_" find ALI and ALICE as well. "AxB" tests the other
    // side: the "_" in the stored id must not stand for the "x".
    EXPECT_EQ(lookup("A_"), QStringList{"A_B:100% Pure"});
    EXPECT_EQ(lookup("0%"), QStringList{"A_B:100% Pure"});
    EXPECT_EQ(lookup("AxB"), QStringList{});
}

TEST_F(EditorDbTest, OverviewTakesTheServersOfTheLoggedInFrontEnd) {
    // The web session has the later action time, but its LoggedIn equals its LoggedOut (1 and 1),
    // while the desk session has 2 against 1. Choosing by latest action would return qs-out.
    db().exec(R"(
        insert into tblFrontEndSessions (TraderID, TovrentaVersion, Host, LoggedIn, LoggedOut,
                                         LastActionTime, QuoteServer, Executor) values
            ('ALICE', 'QB 5', 'desk', 2, 1, '2026-03-01 09:00', 'qs-in', 'ex-in'),
            ('ALICE', 'W 2', 'web', 1, 1, '2026-03-01 10:00', 'qs-out', 'ex-out'))");
    ado::Command command(qbtest::TestSession().cnBackup);
    command.setCommandText("UAD_LoadTraderOverview");
    command.setCommandType(ado::adCmdStoredProc);
    command.addParameter("@RETURN_VALUE", ado::adInteger, ado::adParamReturnValue);
    command.addParameter("@TraderID", ado::adVarChar, ado::adParamInput, 6, "alice");
    ado::Recordset rs = command.execute();
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs["TraderName"].text(), "Alice Smith");
    EXPECT_EQ(rs["Name"].text(), "New York");
    EXPECT_EQ(rs["currentqs"].text(), "qs-in");
    EXPECT_EQ(rs["currentex"].text(), "ex-in");
    EXPECT_TRUE(rs["Equity"].isNull());

    // The same command runs again with a new value; an unknown trader gives no row at all, not a
    // row of nulls.
    command.parameter("@TraderID").setValue("NOBODY");
    EXPECT_TRUE(command.execute().eof());
}

// The procedures of the Configuration, Markets and RUXA sections.
#include "qbtest/TestDatabase.h"

#include <gtest/gtest.h>

// Calls the section's stored procedures directly, without windows or operations, and checks the
// rows and return values they give. Each test starts with two bare users, ALICE and BOB, and adds
// the settings it needs itself. column() reads one column of a result and returnValue() reads the
// status of a procedure, where 0 means success.
class ConnectivityProcedures : public qbtest::DatabaseTest {
protected:
    void SetUp() override {
        qbtest::DatabaseTest::SetUp();
        db().exec("insert into tblUser (TraderID) values ('ALICE'), ('BOB')");
    }
    // The column index starts at 0. A null becomes the word "null", so that it differs from an
    // empty text; no rows give an empty list.
    QStringList column(const QString& procedure, const QVariantList& args, int c) {
        QStringList out;
        for (ado::Recordset rs = cn().call(procedure, args); !rs.eof(); rs.moveNext())
            out << (rs.field(c).isNull() ? QString("null") : rs.field(c).text());
        return out;
    }
    // Reads the first row only, and gives an empty text for no row as well as for null.
    QString scalar(const QString& sql) {
        ado::Recordset rs = cn().execute(sql);
        return rs.eof() || rs.field(0).isNull() ? QString() : rs.field(0).text();
    }
    int returnValue(const QString& procedure, const QVariantList& args) {
        return cn()
            .execute("select return_value from " + procedure + "(?, ?)", args)
            .field(0)
            .toInt();
    }
};

TEST_F(ConnectivityProcedures, TheCatalogueKeepsItsOrderAndAnExistingKeyUnchanged) {
    // Read before any change, so that the expected order follows the seeded data instead of a
    // fixed list.
    const QStringList seeded = column("usp_UAD_Get_ConfigKeys", {}, 0);
    for (const char* key : {"UserRightsInet", "UserRightsArca", "UserRightsOptions",
                            "UserRightsOptionsLevel2", "UserRightsShortSaleManagement"})
        EXPECT_TRUE(seeded.contains(key)) << key;
    cn().call("usp_UAD_UPDConfigKeys", {"ZetaKey", "ADMIN"});
    // Differs from a seeded key only in case, so it must neither add a row nor change the
    // spelling.
    cn().call("usp_UAD_UPDConfigKeys", {"userrightsinet", "ADMIN"});
    QStringList expected = seeded;
    expected << "ZetaKey";
    EXPECT_EQ(column("usp_UAD_Get_ConfigKeys", {}, 0), expected);

    db().exec("insert into Configuration values ('ALICE', 'ZetaKey', '1'), "
              "('ALICE', 'userrightsarca', '0'), ('ALICE', 'NotListed', '1')");
    // Only catalogue keys, spelled as the catalogue spells them.
    EXPECT_EQ(column("usp_UAD_Get_ConfigKeysByTrader", {"ALICE"}, 0),
              (QStringList{"UserRightsArca", "ZetaKey"}));
    cn().call("usp_UAD_DelConfigKeys", {"ZetaKey"});
    EXPECT_EQ(column("usp_UAD_Get_ConfigKeys", {}, 0), seeded);
    // Removing a key from the catalogue leaves the values that traders hold for it.
    EXPECT_EQ(scalar("select UserValue from Configuration where UserKey = 'ZetaKey'"), "1");
}

TEST_F(ConnectivityProcedures, CustomKeysComeInListOrderWithNullForMissingOnes) {
    // BOB's value is there to show that it does not leak into ALICE's result, where MaxLimitBooks
    // must be null.
    db().exec("insert into Configuration values ('ALICE', 'AlertsLimit', '5'), "
              "('BOB', 'MaxLimitBooks', '3')");
    // The order is that of the requested list, and the blank before Level1Count is not taken as
    // part of the name.
    EXPECT_EQ(column("UA_GetCustomKeys", {"ALICE", "MaxLimitBooks,AlertsLimit, Level1Count"}, 0),
              (QStringList{"MaxLimitBooks", "AlertsLimit", "Level1Count"}));
    EXPECT_EQ(column("UA_GetCustomKeys", {"ALICE", "MaxLimitBooks,AlertsLimit, Level1Count"}, 1),
              (QStringList{"null", "5", "null"}));
}

TEST_F(ConnectivityProcedures, AllowRemoteAndTheClassification) {
    EXPECT_TRUE(column("UAD_GetAllowRemote", {"ALICE"}, 0).isEmpty());
    cn().call("UAD_UpdateAllowRemote", {"ALICE", 0});
    cn().call("UAD_UpdateAllowRemote", {"ALICE", -1});
    // The second call replaced the first, so there is one row with -1, and the trader is found
    // whatever the case of the name.
    EXPECT_EQ(column("UAD_GetAllowRemote", {"alice"}, 0), QStringList{"-1"});

    EXPECT_EQ(returnValue("UAD_InsertTraderMarketClass", {"ALICE", "Pro External"}), 0);
    EXPECT_EQ(returnValue("UAD_InsertTraderMarketClass", {"ALICE", "non pro"}), 0);
    // One row remains after two calls, spelled "Non Pro" although "non pro" was passed.
    EXPECT_EQ(column("UA_SelMarketClass", {"ALICE"}, 0), QStringList{"Non Pro"});
    // An unknown trader and an unknown class both return something other than 0, and ALICE's
    // classification stays as it was.
    EXPECT_NE(returnValue("UAD_InsertTraderMarketClass", {"NOBODY", "Non Pro"}), 0);
    EXPECT_NE(returnValue("UAD_InsertTraderMarketClass", {"ALICE", "Retail"}), 0);
    EXPECT_EQ(column("UA_SelMarketClass", {"ALICE"}, 0), QStringList{"Non Pro"});
    // An empty class removes the row and still counts as success.
    EXPECT_EQ(returnValue("UAD_InsertTraderMarketClass", {"ALICE", ""}), 0);
    EXPECT_TRUE(column("UA_SelMarketClass", {"ALICE"}, 0).isEmpty());

    const QStringList markets = column("usp_MarketPermSelect", {}, 1);
    for (const char* code : {"ISLD", "ARCA", "OPTIONS", "NYSE OPEN BOOK"})
        EXPECT_TRUE(markets.contains(code)) << code;
}

TEST_F(ConnectivityProcedures, ARuxaSaveReplacesTheSettingsAndKeepsTheRightsWhenNull) {
    cn().call("UA_CreateModifyRUXAUser", {"ALICE", "h:1", "q", "10", "0", "1", 4});
    // The null in last place means that the rights are left alone, so the 4 from the first call
    // stays while the other settings are replaced.
    cn().call("UA_CreateModifyRUXAUser", {"ALICE", "h2", "q2", "20", "1", "0", QVariant()});
    // concat_ws skips nulls, so rights that were lost would show as five parts instead of six.
    EXPECT_EQ(scalar("select concat_ws('|', Executor, QuoteServer, MaxShares, ExempShorts, "
                     "BuyingPowerOverride, UserRightsRUXA) from tblRUXAUserConfig"),
              "h2|q2|20|1|0|4");
}

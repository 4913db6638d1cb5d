// What the administrators' and offices' procedures do beyond what the windows
// show: all-or-nothing writes and the edges of their inputs.
#include "AdminFixture.h"

using namespace qb;

namespace {

using AdminProcedures = AdminTest;

// Calls the administrator and office procedures directly, without a window, and checks what they
// store, return and refuse. A refusal shows as an exception, which fails() turns into true; the
// tests then read the tables again to see that nothing was half written. Password checks and
// hashes are read through ownerColumn() instead of the connection the procedures are called on.
bool fails(ado::Connection cn, const QString& sql, const QVariantList& values = {}) {
    try {
        cn.execute(sql, values);
        return false;
    } catch (const std::exception&) {
        return true;
    }
}

} // namespace

TEST_F(AdminProcedures, OfficeGrantTrimsCodesAndAnUnknownOneGrantsNothing) {
    // Blanks around a code are dropped and small letters accepted: " den01 " is granted as DEN01.
    cn().call("UAD_INStblOfficePrivilege", {"nora", " den01 ,EMP01,BOS01"});
    EXPECT_EQ(officesOf("nora"), (QStringList{"BOS01", "DEN01", "EMP01"}));
    // NYC01 is a good code standing before the unknown one, so finding only BOS01 afterwards
    // proves that nothing of a refused list is kept.
    EXPECT_TRUE(fails(cn(), "select UAD_INStblOfficePrivilege('OPS', 'NYC01, XX01')"));
    EXPECT_EQ(officesOf("OPS"), QStringList{"BOS01"});
    EXPECT_TRUE(fails(cn(), "select UAD_INStblOfficePrivilege('NOBODY', 'NYC01')"));
}

TEST_F(AdminProcedures, NextAccountCodeIsTheHighestDigitCodeByItsNumber) {
    // The fixture's codes, such as BOS01, contain letters and do not count; the result is still
    // one row, holding an empty code.
    EXPECT_EQ(scalar("select lastacccode from UAD_NextAccountCode()"), "");
    EXPECT_EQ(scalar("select count(*) from UAD_NextAccountCode()"), "1");
    db().exec("insert into tblOffices (AccountCode, Name) values ('9', 'a'), ('10', 'b'), "
              "('0008', 'c'), ('12A', 'd')");
    // By number 10 beats 9 and 0008, where a comparison as text would pick 9; 12A is left out
    // because of its letter.
    EXPECT_EQ(scalar("select lastacccode from UAD_NextAccountCode()"), "10");
}

TEST_F(AdminProcedures, AdministratorWritesKeepOnlyHashesAndRefuseWeakPasswords) {
    EXPECT_TRUE(fails(cn(), "select UAD_INStblAdministrator_V4('WEAK', 'x', 0, 'N', 0, 'abc', "
                            "'', 'N')"));
    EXPECT_EQ(scalar("select count(*) from tblAdministrator where adminUser = 'WEAK'"), "0");

    cn().execute("select UAD_INStblAdministrator_V4('NEW1', 'x', 0, 'N', 0, 'Abc#12345', '', 'N')");
    EXPECT_EQ(db().ownerColumn("select count(*) from UA_AdminPassword where PassHash like "
                               "'%Abc#12345%'")
                  .value(0),
              "0");
    // The login is matched in small letters too. A password given at creation answers -6, and one
    // changed through the update below answers -7.
    EXPECT_EQ(db().ownerColumn("select ua_check_admin_password('new1', 'Abc#12345')").value(0),
              "-6");
    cn().execute("select UAD_UPDtblAdministrator_V3('NEW1', 'y', 0, 'N', 0, 'Xyz#98765', '', 'N')");
    EXPECT_EQ(db().ownerColumn("select ua_check_admin_password('NEW1', 'Xyz#98765')").value(0),
              "-7");
    EXPECT_TRUE(fails(cn(), "select UAD_UPDtblAdministrator_V3('NOBODY', 'y', 0, 'N', 0, '', '', "
                            "'N')"));
    // The fourth argument is refused when it is "X"; the calls that succeed pass "N" there.
    EXPECT_TRUE(fails(cn(), "select UAD_UPDtblAdministrator_V3('NEW1', 'y', 0, 'X', 0, '', '', "
                            "'N')"));
}

TEST_F(AdminProcedures, FundingAccountOfficesAndFirmOffices) {
    // Both the funding account and, further down, the firm are found in small letters.
    EXPECT_EQ(column("select \"Name\" from UA_GetTraderOfficesForFundAcct('f1')"),
              (QStringList{"Denver", "New York"}));
    EXPECT_TRUE(column("select \"Name\" from UA_GetTraderOfficesForFundAcct('F2')").isEmpty());
    EXPECT_EQ(column("select name from UAd_LoadOfficesbyFirm('qbtr')"),
              (QStringList{"Boston", "New York"}));
}

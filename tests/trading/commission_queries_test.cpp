// The commission queries that a launch leaves in the slots, run the way the
// commission report runs them.
#include "CoreDbFixture.h"
#include "qb/CommissionQueries.h"
#include "qb/ReportCriteria.h"

#include <gtest/gtest.h>

using namespace qb;

namespace {

// First of the four days with rows for ALICE, 2 to 5 March 2026.
const QDate kDay1(2026, 3, 2);

// Seeds commission rows whose sums can be worked out by hand, and fills the query slots in either
// of two forms, table or procedure, so that one test body can hold both to the same results.
class CommissionQueriesTest : public CoreDbTest {
protected:
    // Day offset d gets 1000 * (d + 1) shares and fee d + 1, so offset 2 has 3000 shares and fees
    // of 3. Inserting the newest first means that oldest-first results must come from the query's
    // own ordering. BOB's fee of 9 falls on one of ALICE's days and would upset her sums if the
    // trader filter failed.
    void SetUp() override {
        QB_REQUIRE_DATABASE();
        CoreDbTest::SetUp();
        // ALICE on four days (inserted newest first), BOB on one of them.
        for (int day : {3, 2, 1, 0})
            addRow("ALICE", kDay1.addDays(day), 1000 * (day + 1), day + 1);
        addRow("BOB", kDay1.addDays(1), 500, 9);
    }

    // Every amount of the row is `fee`, so sums are easy to tell apart.
    void addRow(const char* trader, QDate day, int quantity, double fee) {
        QVariantList values = {QString::fromLatin1(trader), day, quantity};
        // The 21 amounts fill the 15 placeholders before the account and the 6 after it, so a
        // column added to the statement needs this count changed too. The rate of 4.5 and the
        // after-hours quantity of 10 are the same in every row.
        for (int amount = 0; amount < 21; ++amount)
            values.append(fee);
        db().exec("insert into tblCommissionCalc (traderID, commDate, execQuantity, commRate, "
                  "feeISLD, feeSOES, feeSNET, feeECN, feeNYSE, isldCancels, soesCancels, "
                  "snetCancels, nyseCancels, PNL, MPNL, feesAH, feeViolations, feeOther, SecTax, "
                  "Account, execQuantityAH, feeREDI, feeINCA, feeARCA, feeMKXT, feeBTRD, "
                  "rebateMKXT) values (?, ?, ?, 4.5, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                  "'ACC-1', 10, ?, ?, ?, ?, ?, ?)",
                  values);
    }

    static QStringList columns(const ado::Recordset& rs) {
        QStringList names;
        for (int i = 0; i < rs.fieldCount(); ++i)
            names.append(rs.field(i).name());
        return names;
    }
    // Reads from the current row to the end, keeping duplicates and order, so a comparison checks
    // the sorting as well as the days.
    static QList<QDate> days(ado::Recordset rs) {
        QList<QDate> seen;
        for (; !rs.eof(); rs.moveNext())
            seen.append(rs.field("commDate").toDateTime().date());
        return seen;
    }

    // Starts from blank slots, so whatever FillTableForm does not fill stays blank in the result.
    CommissionReportQueries table(const QString& trader, QDate from, QDate to) {
        CommissionReportQueries queries;
        FillTableForm(queries, trader, from, to);
        return queries;
    }
    CommissionReportQueries procedures(const QString& trader, QDate from, QDate to) {
        CommissionReportQueries queries;
        FillProcedureForm(queries, trader, from, to);
        return queries;
    }
};

// List comparison is exact in order and letter case, so the two forms need lists of their own: the
// procedure says commission and SECTax and puts the tax and the account last.
const QStringList kRowColumnsTable = {
    "traderID",   "commDate", "execQuantity", "commRate", "feeISLD",       "feeSOES",
    "feeSNET",    "feeECN",   "feeNYSE",      "cancels",  "PNL",           "MPNL",
    "Commission", "SecTax",   "Account",      "feesAH",   "execQuantityAH"};
const QStringList kRowColumnsProcedure = {
    "traderID",   "commDate", "execQuantity",   "commRate", "feeISLD", "feeSOES",
    "feeSNET",    "feeECN",   "feeNYSE",        "cancels",  "PNL",     "MPNL",
    "commission", "feesAH",   "execQuantityAH", "SECTax",   "Account"};
const QStringList kTotalColumnsTable = {
    "quantity", "ISLD",    "SOES",          "SNET",      "ECN",      "NYSE",           "cancels",
    "sumPNL",   "sumMPNL", "sumCommission", "sumSecTax", "sumFeeAH", "sumQuantitityAH"};
// Differs from the table form only in the spelling of SumSECTax.
const QStringList kTotalColumnsProcedure = {
    "quantity", "ISLD",    "SOES",          "SNET",      "ECN",      "NYSE",           "cancels",
    "sumPNL",   "sumMPNL", "sumCommission", "SumSECTax", "sumFeeAH", "sumQuantitityAH"};
// The fee queries give the same columns in both forms, so one list serves for both.
const QStringList kFeeColumns = {"traderID", "commDate",      "feeISLD",   "feeREDI",
                                 "feeINCA",  "feeARCA",       "feeMKXT",   "feeBTRD",
                                 "feeOther", "feeViolations", "rebateMKXT"};
const QStringList kFeeTotalColumns = {"ISLD", "REDI",  "INCA",       "ARCA",      "MKXT",
                                      "BTRD", "OTHER", "VIOLATIONS", "RebateMKXT"};

} // namespace

TEST_F(CommissionQueriesTest, BothFormsGiveTheTradersDaysInclusiveOldestFirstWithTheirTotals) {
    // The range covers the first three of ALICE's four days; her fourth day, with 4000 shares,
    // must stay out of the rows and the sums.
    for (const auto& [form, queries] :
         {std::pair{"table", table("ALICE", kDay1, kDay1.addDays(2))},
          std::pair{"procedure", procedures("ALICE", kDay1, kDay1.addDays(2))}}) {
        SCOPED_TRACE(form);
        const bool isTable = QLatin1String(form) == QLatin1String("table");
        ado::Recordset rows = RunCommissionQuery(queries.mSQL, qbtest::TestSession().cnCurrent);
        EXPECT_EQ(columns(rows), isTable ? kRowColumnsTable : kRowColumnsProcedure);
        EXPECT_EQ(days(rows), QList<QDate>({kDay1, kDay1.addDays(1), kDay1.addDays(2)}));

        // Runs the query again so that the reads below stand on the first day, wherever days()
        // left the earlier recordset.
        rows = RunCommissionQuery(queries.mSQL, qbtest::TestSession().cnCurrent);
        // Day 1: 1000 shares at 4.5 per thousand plus twelve amounts of 1.
        EXPECT_DOUBLE_EQ(rows.field("Commission").toDouble(), 4.5 + 12);
        // Four cancel columns of 1 each are added into one.
        EXPECT_DOUBLE_EQ(rows.field("cancels").toDouble(), 4);

        ado::Recordset totals =
            RunCommissionQuery(queries.mSQLTotal, qbtest::TestSession().cnCurrent);
        EXPECT_EQ(columns(totals), isTable ? kTotalColumnsTable : kTotalColumnsProcedure);
        // 1000 + 2000 + 3000 shares; BOB's 500 on the second day are not in it.
        EXPECT_EQ(totals.field("quantity").toInt(), 6000);
        EXPECT_DOUBLE_EQ(totals.field("ISLD").toDouble(), 1 + 2 + 3);
        EXPECT_DOUBLE_EQ(totals.field("cancels").toDouble(), 4 * 6);
        // 6000 shares at 4.5 per thousand give 27, and twelve amounts over fees of 1, 2 and 3 give
        // 72, so 99 in all.
        EXPECT_DOUBLE_EQ(totals.field("sumCommission").toDouble(), 27 + 12 * 6);
        // 10 after-hours shares on each of three days.
        EXPECT_EQ(totals.field("sumQuantitityAH").toInt(), 30);
        totals.moveNext();
        EXPECT_TRUE(totals.eof());

        ado::Recordset fees =
            RunCommissionQuery(queries.mSQLECNFees, qbtest::TestSession().cnCurrent);
        EXPECT_EQ(columns(fees), kFeeColumns);
        EXPECT_EQ(days(fees), QList<QDate>({kDay1, kDay1.addDays(1), kDay1.addDays(2)}));
        ado::Recordset feeTotals =
            RunCommissionQuery(queries.mSQLECNFeesTOTAL, qbtest::TestSession().cnCurrent);
        EXPECT_EQ(columns(feeTotals), kFeeTotalColumns);
        EXPECT_DOUBLE_EQ(feeTotals.field("RebateMKXT").toDouble(), 6);
    }
}

// A sum without grouping over no rows still returns one row, with nulls, so code that reads the
// totals must expect null fields rather than an empty recordset.
TEST_F(CommissionQueriesTest, StartAfterEndGivesNoRowAndOneRowOfNullTotals) {
    for (const CommissionReportQueries& queries :
         {table("ALICE", kDay1.addDays(2), kDay1), procedures("ALICE", kDay1.addDays(2), kDay1)}) {
        EXPECT_TRUE(RunCommissionQuery(queries.mSQL, qbtest::TestSession().cnCurrent).eof());
        EXPECT_TRUE(RunCommissionQuery(queries.mSQLECNFees, qbtest::TestSession().cnCurrent).eof());
        for (const CommissionQuery* total : {&queries.mSQLTotal, &queries.mSQLECNFeesTOTAL}) {
            ado::Recordset rs = RunCommissionQuery(*total, qbtest::TestSession().cnCurrent);
            // Stops here if there is no row, as the field reads below need one.
            ASSERT_FALSE(rs.eof());
            for (int i = 0; i < rs.fieldCount(); ++i)
                EXPECT_TRUE(rs.field(i).isNull()) << rs.field(i).name().toStdString();
            rs.moveNext();
            EXPECT_TRUE(rs.eof());
        }
    }
}

TEST_F(CommissionQueriesTest, TheTraderIsBoundAsTypedNeverPastedIntoTheStatement) {
    // ALICE has rows in this range, so a trimmed leading blank would find them. The second text,
    // pasted between quotes, would read 'A' or ''='' and match every row.
    for (const QString& typed : {QStringLiteral(" ALICE"), QStringLiteral("A' or ''='")}) {
        for (const CommissionReportQueries& queries :
             {table(typed, kDay1, kDay1.addDays(3)), procedures(typed, kDay1, kDay1.addDays(3))}) {
            EXPECT_FALSE(queries.mSQL.statement().contains(typed));
            EXPECT_TRUE(RunCommissionQuery(queries.mSQL, qbtest::TestSession().cnCurrent).eof())
                << typed.toStdString();
        }
    }
}

TEST_F(CommissionQueriesTest, TheTableFormLeavesTheSecondRowsSlotAndAnEmptySlotIsAFailure) {
    // BOB's procedure form fills the slots first, so that after the table form is filled for ALICE
    // over them, mSQL2 can be recognised by its trader and its dates as the earlier one.
    CommissionReportQueries queries = procedures("BOB", kDay1, kDay1.addDays(3));
    FillTableForm(queries, "ALICE", kDay1, kDay1);
    EXPECT_EQ(queries.mSQL2, CommissionQuery::Procedure("usp_UADCommissionReport", "BOB", kDay1,
                                                        kDay1.addDays(3)));
    ado::Recordset charges = RunCommissionQuery(queries.mSQL2, qbtest::TestSession().cnCurrent);
    EXPECT_EQ(charges.field("traderID").text(), "BOB");

    try {
        RunCommissionQuery(CommissionQuery(), qbtest::TestSession().cnCurrent);
        // Reached only if the call did not throw; FAIL records the failure and returns from the
        // test, so the handler checks a real error only.
        FAIL() << "an empty slot ran";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.number(), -2147217908);
        EXPECT_EQ(error.description(), "Command text was not set for the command object.");
    }
}

/*
 * Prepares the queries of a commission report for one trader and a range of days, filling a
 * CommissionReportQueries with rows and totals for commissions and for ECN fees. FillTableForm
 * builds select statements on tblCommissionCalc that share one filter, while FillProcedureForm
 * names stored procedures for the same slots. Both hand trader, first day and last day to
 * CommissionQuery in that order.
 */
#include "qb/CommissionQueries.h"

namespace qb {

namespace {

// Rows of one trader whose day lies between the two days, both included.
const char* const kFilter = " from tblCommissionCalc c"
                            " where c.traderID = ? and c.commDate between ? and ?";

// %1 takes the from and where clauses, so the ordering by day has to follow it. The quoted aliases
// fix the letter case of the result columns.
QString commissionRows() {
    return QStringLiteral(
               "select c.traderID as \"traderID\", c.commDate as \"commDate\","
               " c.execQuantity as \"execQuantity\", c.commRate as \"commRate\","
               " c.feeISLD as \"feeISLD\", c.feeSOES as \"feeSOES\", c.feeSNET as \"feeSNET\","
               " c.feeECN as \"feeECN\", c.feeNYSE as \"feeNYSE\", qb_cancels(c) as \"cancels\","
               " c.PNL as \"PNL\", c.MPNL as \"MPNL\", qb_commission(c) as \"Commission\","
               " c.SecTax as \"SecTax\", c.Account as \"Account\", c.feesAH as \"feesAH\","
               " c.execQuantityAH as \"execQuantityAH\"%1"
               " order by c.commDate")
        .arg(QLatin1String(kFilter));
}

// Without a group by, the sums come back as a single row, and as nulls when no day matches. The
// aliases differ from those of commissionRows, and their exact spelling is part of the result.
QString commissionTotals() {
    return QStringLiteral(
               "select sum(c.execQuantity) as \"quantity\", sum(c.feeISLD) as \"ISLD\","
               " sum(c.feeSOES) as \"SOES\", sum(c.feeSNET) as \"SNET\","
               " sum(c.feeECN) as \"ECN\", sum(c.feeNYSE) as \"NYSE\","
               " sum(qb_cancels(c)) as \"cancels\", sum(c.PNL) as \"sumPNL\","
               " sum(c.MPNL) as \"sumMPNL\", sum(qb_commission(c)) as \"sumCommission\","
               " sum(c.SecTax) as \"sumSecTax\","
               " sum(c.feesAH) as \"sumFeeAH\", sum(c.execQuantityAH) as \"sumQuantitityAH\"%1")
        .arg(QLatin1String(kFilter));
}

// Uses the same filter and day order as commissionRows, so for the same arguments both cover the
// same table rows.
QString ecnFeeRows() {
    return QStringLiteral("select c.traderID as \"traderID\", c.commDate as \"commDate\","
                          " c.feeISLD as \"feeISLD\", c.feeREDI as \"feeREDI\","
                          " c.feeINCA as \"feeINCA\", c.feeARCA as \"feeARCA\","
                          " c.feeMKXT as \"feeMKXT\", c.feeBTRD as \"feeBTRD\","
                          " c.feeOther as \"feeOther\", c.feeViolations as \"feeViolations\","
                          " c.rebateMKXT as \"rebateMKXT\"%1"
                          " order by c.commDate")
        .arg(QLatin1String(kFilter));
}

QString ecnFeeTotals() {
    return QStringLiteral("select sum(c.feeISLD) as \"ISLD\", sum(c.feeREDI) as \"REDI\","
                          " sum(c.feeINCA) as \"INCA\", sum(c.feeARCA) as \"ARCA\","
                          " sum(c.feeMKXT) as \"MKXT\", sum(c.feeBTRD) as \"BTRD\","
                          " sum(c.feeOther) as \"OTHER\", sum(c.feeViolations) as \"VIOLATIONS\","
                          " sum(c.rebateMKXT) as \"RebateMKXT\"%1")
        .arg(QLatin1String(kFilter));
}

} // namespace

// The three arguments must match the order of the question marks in kFilter: trader, first day,
// last day. mSQL2 is left untouched here.
void FillTableForm(CommissionReportQueries& queries, const QString& trader, QDate startDay,
                   QDate endDay) {
    queries.mSQL = CommissionQuery::Select(commissionRows(), trader, startDay, endDay);
    queries.mSQLTotal = CommissionQuery::Select(commissionTotals(), trader, startDay, endDay);
    queries.mSQLECNFees = CommissionQuery::Select(ecnFeeRows(), trader, startDay, endDay);
    queries.mSQLECNFeesTOTAL = CommissionQuery::Select(ecnFeeTotals(), trader, startDay, endDay);
}

// Fills the same four slots as FillTableForm, and also mSQL2, which gets the same procedure and
// arguments as mSQL.
void FillProcedureForm(CommissionReportQueries& queries, const QString& trader, QDate startDay,
                       QDate endDay) {
    auto call = [&](const char* procedure) {
        return CommissionQuery::Procedure(QString::fromLatin1(procedure), trader, startDay, endDay);
    };
    queries.mSQL = call("usp_UADCommissionReport");
    queries.mSQLTotal = call("usp_UADCommissionReportSum");
    queries.mSQLECNFees = call("usp_UADECNReport");
    queries.mSQLECNFeesTOTAL = call("usp_UADECNReportSum");
    queries.mSQL2 = call("usp_UADCommissionReport");
}

} // namespace qb

/*
 * Builds the commission report and the ECN fee report as fixed-width text, and reads commission
 * rows as data for other callers. Both reports follow one path: run the row query, stop if it is
 * empty, write heading, rows and closing rule, then run a second query for the totals line. The
 * small helpers turn one column into one padded field, so the columns line up only while the row
 * widths and the totals widths agree.
 */
#include "qb/ReportQueries.h"

#include "qb/ReportText.h"
#include "qb/TextHelpers.h"
#include "qb/VbRuntime.h"

namespace qb {

namespace {

const QString kCommissionHeading =
    QStringLiteral("Trader  Date     Quantity    Rate    ISLD     SOES     SNET      ECN   "
                   "  NYSE Cancels      PNL        MPNL    Commission     SecTax    Account   "
                   "FeesAH  SharesAH");
const QString kECNHeading = QStringLiteral("Trader  Date     ISLD     REDI    INCA     ARCA     "
                                           "MKXT     BTRD     Other    Violations RebateMKXT");

// The pieces add up to 79 + 51 + 1 + 30 = 161, the same length as ClosingRule's 71 + 56 + 1 + 33,
// so the two rules frame the rows evenly although their gaps sit at different places.
QString HeadingRule() {
    return Rule(79) + Rule(51) + QLatin1Char(' ') + Rule(30);
}

QString ClosingRule() {
    return Rule(71) + Rule(56) + QLatin1Char(' ') + Rule(33);
}

// A number through its picture, right-aligned; a NULL stops the run.
QString CommPicture(const ado::Recordset& rs, const char* column, const char* picture, int width) {
    return RightField(
        FormatPicture(rs[QString::fromLatin1(column)].toCurrency(), QString::fromLatin1(picture)),
        width);
}

// The same, "0.00" for a NULL.
QString CommTax(const ado::Recordset& rs, const char* column, const char* picture) {
    const ado::Field tax = rs[QString::fromLatin1(column)];
    return RightField(tax.isNull() ? QStringLiteral("0.00")
                                   : FormatPicture(tax.toCurrency(), QString::fromLatin1(picture)),
                      10);
}

// Read as a whole number and set into eight "@" places, which fill from the right: 1200 comes out
// as four blanks and 1200.
QString CommQuantity(const ado::Recordset& rs, const char* column) {
    return RightField(TextPicture(QString::number(rs[QString::fromLatin1(column)].toInt()),
                                  QStringLiteral("@@@@@@@@")),
                      8);
}

QString CommDay(const ado::Recordset& rs) {
    return LeftField(
        FormatDatePicture(rs[QStringLiteral("commDate")].toDateTime(), QStringLiteral("MM/DD/YY")),
        9);
}

QString CommTrader(const ado::Recordset& rs) {
    return LeftField(rs[QStringLiteral("traderID")].text(), 8);
}

} // namespace

// Appends to the text and leaves what is already there, so a caller may put other text before it.
void ComposeCommissions(const CommissionReportQueries& queries, ado::Connection& cn,
                        QString& text) {
    ado::Recordset rs = RunCommissionQuery(queries.mSQL, cn);
    // Without rows the text stays untouched: no heading is written and the totals query is not
    // sent.
    if (rs.eof()) {
        rs.close();
        return;
    }
    text += kCommissionHeading + kCrLf + HeadingRule() + kCrLf;
    for (; !rs.eof(); rs.moveNext()) {
        // Held as a field because a NULL account is legal here and prints as blanks. A NULL in a
        // column read through CommPicture ends the whole report instead.
        const ado::Field account = rs[QStringLiteral("Account")];
        // The widths here fix the layout: trader 8, date 9 and quantity 8 end at column 25, and
        // the full row is 159 wide. Changing one means changing the totals line too.
        text += CommTrader(rs) + CommDay(rs) + CommQuantity(rs, "execQuantity") +
                CommPicture(rs, "commRate", "#0.00", 8) + CommPicture(rs, "feeISLD", "#0.00", 8) +
                CommPicture(rs, "feeSOES", "#0.00", 9) + CommPicture(rs, "feeSNET", "#0.00", 9) +
                CommPicture(rs, "feeECN", "#0.00", 9) + CommPicture(rs, "feeNYSE", "#0.00", 9) +
                CommPicture(rs, "cancels", "#0.00", 8) + CommPicture(rs, "PNL", "####,###0.00", 9) +
                CommPicture(rs, "MPNL", "###,#####0.00", 13) +
                CommPicture(rs, "commission", "###,###0.00", 13) + CommTax(rs, "SECTax", "#0.00") +
                RightField(account.isNull() ? QString() : Trim(account.text()), 11) +
                CommPicture(rs, "feesAH", "##,###0.00", 11) +
                CommPicture(rs, "execQuantityAH", "##,###", 7) + kCrLf;
    }
    rs.close();
    text += ClosingRule() + kCrLf;
    ado::Recordset totals = RunCommissionQuery(queries.mSQLTotal, cn);
    // The 17 blanks stand for trader and date (8 + 9), the next 8 for the rate and the later 11
    // for the account, none of which has a total. PNL and MPNL take 11 + 11 here against 9 + 13 in
    // the rows, so both lines are back in step at column 107. An empty totals result adds no line.
    if (!totals.eof())
        text += PadSpaces(17) + CommQuantity(totals, "quantity") + PadSpaces(8) +
                CommPicture(totals, "ISLD", "#0.00", 8) + CommPicture(totals, "SOES", "##0.00", 9) +
                CommPicture(totals, "SNET", "##0.00", 9) + CommPicture(totals, "ECN", "##0.00", 9) +
                CommPicture(totals, "NYSE", "#0.00", 9) +
                CommPicture(totals, "cancels", "#0.00", 8) +
                CommPicture(totals, "sumPNL", "####,###0.00", 11) +
                CommPicture(totals, "sumMPNL", "#####,###0.00", 11) +
                CommPicture(totals, "sumCommission", "###,###0.00", 13) +
                CommTax(totals, "SumSECTax", "##.00") + PadSpaces(11) +
                CommPicture(totals, "sumFeeAH", "##,###0.00", 11) +
                CommPicture(totals, "sumQuantitityAH", "##,###", 7) + kCrLf;
    totals.close();
}

// Works like ComposeCommissions, with its own two queries and a narrower row under the same
// 161-wide rules.
void ComposeECNFees(const CommissionReportQueries& queries, ado::Connection& cn, QString& text) {
    ado::Recordset rs = RunCommissionQuery(queries.mSQLECNFees, cn);
    if (rs.eof()) {
        rs.close();
        return;
    }
    text += kECNHeading + kCrLf + HeadingRule() + kCrLf;
    for (; !rs.eof(); rs.moveNext()) {
        text += CommTrader(rs) + CommDay(rs);
        // The order of this list is the column order and has to match both kECNHeading and the
        // list of the totals below.
        for (const char* fee :
             {"feeISLD", "feeREDI", "feeINCA", "feeARCA", "feeMKXT", "feeBTRD", "feeOther"})
            text += CommPicture(rs, fee, "#0.00", 9);
        text += CommPicture(rs, "feeViolations", "#0.00", 11) +
                CommPicture(rs, "rebateMKXT", "#0.00", 9) + kCrLf;
    }
    rs.close();
    text += ClosingRule() + kCrLf;
    ado::Recordset totals = RunCommissionQuery(queries.mSQLECNFeesTOTAL, cn);
    if (!totals.eof()) {
        // Blanks for trader and date. Seven fees of 9, then 11 and 9, bring both rows and totals
        // to 100 columns.
        text += PadSpaces(17);
        for (const char* fee : {"ISLD", "REDI", "INCA", "ARCA", "MKXT", "BTRD", "OTHER"})
            text += CommPicture(totals, fee, "#0.00", 9);
        text += CommPicture(totals, "VIOLATIONS", "#0.00", 11) +
                CommPicture(totals, "RebateMKXT", "#0.00", 9) + kCrLf;
    }
    totals.close();
}

ado::Rows CommissionRows(const CommissionQuery& query, ado::Connection& cn) {
    ado::Recordset rs = RunCommissionQuery(query, cn);
    // The rows are taken while the recordset is still open; only they leave the function.
    ado::Rows rows = rs.rows();
    rs.close();
    return rows;
}

Outcome<ado::Rows> ReadCommissionRows(const Access& access, const CommissionQuery& query) {
    // The lambda refers to the caller's query, which works because the outcome is returned from
    // this same call.
    return OnDatabase(access, Db::Current,
                      [&query](ado::Connection& cn) { return CommissionRows(query, cn); });
}

} // namespace qb

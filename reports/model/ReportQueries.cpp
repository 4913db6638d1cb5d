/*
 * Runs the stored procedures behind the gross, P&L, liquidity, short sale and halted reports, and
 * deletes rebates. The Compose functions walk a recordset and append one padded line per row to
 * the caller's text, so several calls can build up one report. PnlQuery and HaltedQuery wrap such
 * work with a database for a later run. Halted positions are read first and composed separately,
 * while the short sale totals travel from part to part in a PullsTotals. The rebate deletion
 * stands apart: it changes data and pairs the change with an audit record in a transaction.
 */
#include "qb/ReportQueries.h"

#include "qb/Audit.h"
#include "qb/CurrentError.h"
#include "qb/DbCalls.h"
#include "qb/ProcedureCall.h"
#include "qb/ReportText.h"
#include "qb/TextHelpers.h"
#include "qb/VbRuntime.h"

namespace qb {

namespace {

const QString kGrossHeading =
    QStringLiteral("Trader  Date     Quantity           PNL           MPNL    Ticket Avg.");
const QString kPullsHeading =
    QStringLiteral("Trader Symbol    PNL  ShortPrice CoverPrice Shares  ShortSaleTime      ");
const QString kPnlPicture = QStringLiteral("######0.00");

// A number of a row through its picture, right-aligned.
QString PictureField(const ado::Recordset& rs, const char* column, const char* picture, int width) {
    return RightField(
        FormatPicture(rs[QString::fromLatin1(column)].toCurrency(), QString::fromLatin1(picture)),
        width);
}

// No RightField follows, so the eight "@" places alone give the column its width and push the
// digits to the right.
QString GrossQuantity(const ado::Recordset& rs, const char* column) {
    return TextPicture(QString::number(rs[QString::fromLatin1(column)].toInt()),
                       QStringLiteral("@@@@@@@@"));
}

} // namespace

void ComposeGross(ado::Connection& cn, const QString& trader, QDate start, QDate end,
                  QString& text) {
    ado::Command cmd = StoredProcedure(cn, QStringLiteral("USP_UAD_GetTraderGrossPNL"));
    cmd.addParameter(QStringLiteral("@TraderID"), ado::adVarChar, ado::adParamInput, 8, trader);
    cmd.addParameter(QStringLiteral("@startDate"), ado::adDBTimeStamp, ado::adParamInput, 0,
                     CommissionDayText(start));
    cmd.addParameter(QStringLiteral("@endDate"), ado::adDBTimeStamp, ado::adParamInput, 0,
                     CommissionDayText(end));
    ado::Recordset rs = cmd.execute();
    // A trader without rows leaves the text as it was, and the totals result is not looked at.
    if (rs.eof()) {
        rs.close();
        return;
    }
    text += kGrossHeading + kCrLf + Rule(69) + kCrLf;
    for (; !rs.eof(); rs.moveNext()) {
        text += LeftField(rs[QStringLiteral("traderID")].text(), 8) +
                LeftField(FormatDatePicture(rs[QStringLiteral("commDate")].toDateTime(),
                                            QStringLiteral("MM/DD/YY")),
                          9) +
                GrossQuantity(rs, "execQuantity") + PictureField(rs, "PNL", "####,###0.00", 14) +
                PictureField(rs, "MPNL", "###,#####0.00", 15) +
                PictureField(rs, "ticketAvg", "###,###0.00", 13) + kCrLf;
    }
    text += Rule(69) + kCrLf;
    // The totals are the second result of the same procedure call, so they can be fetched only
    // after the rows have been read through. No second result at all is an error that ends the
    // report, while an open but empty one just adds no line.
    ado::Recordset totals = rs.nextRecordset();
    if (!totals.isOpen())
        throw RuntimeError(vbErrInvalidCall,
                           QStringLiteral("The totals of the report are missing."));
    // The 17 blanks cover trader and date (8 + 9). The fields after them have the same widths as
    // in the rows, 8 + 14 + 15 + 13, so both lines are 67 wide.
    if (!totals.eof())
        text += PadSpaces(17) + GrossQuantity(totals, "quantity") +
                PictureField(totals, "sumPNL", "####,###0.00", 14) +
                PictureField(totals, "sumMPNL", "#####,###0.00", 15) +
                PictureField(totals, "ticketAvg", "###,###0.00", 13) + kCrLf;
    totals.close();
}

// The sum is built here from the rows rather than read from the procedure. There is no early
// return, so a query without rows still gives the rule and a total of zero.
void ComposePnl(ado::Connection& cn, const PnlArguments& a, QString& text) {
    ado::Command cmd(cn);
    cmd.setCommandText(QStringLiteral("UAD_GetSymbolPNL_V2"));
    cmd.setCommandType(ado::adCmdStoredProc);
    cmd.addParameter(QStringLiteral("@posSymbol"), ado::adVarChar, ado::adParamInput, 35, a.symbol);
    cmd.addParameter(QStringLiteral("@posTrader"), ado::adVarChar, ado::adParamInput, 8, a.trader);
    cmd.addParameter(QStringLiteral("@StartClosingTime"), ado::adDBTimeStamp, ado::adParamInput, 0,
                     a.start);
    cmd.addParameter(QStringLiteral("@EndClosingTime"), ado::adDBTimeStamp, ado::adParamInput, 0,
                     a.end);
    cmd.addParameter(QStringLiteral("@posShares"), ado::adInteger, ado::adParamInput, 0, a.shares);
    ado::Recordset rs = cmd.execute();
    Currency total;
    for (; !rs.eof(); rs.moveNext()) {
        const Currency pnl = rs[QStringLiteral("PNL")].toCurrency();
        total += pnl;
        // The trader column shows the text the caller passed, the same on each line, not a column
        // of the result. The row is 8 + 6 + 2 + 10 = 26 wide.
        text += LeftField(a.shownTrader, 8) + LeftField(rs[QStringLiteral("posSymbol")].text(), 6) +
                QStringLiteral("  ") + RightField(FormatPicture(pnl, kPnlPicture), 10) + kCrLf;
    }
    rs.close();
    // The rule is as wide as a row, and 16 blanks put the total under the P&L figures. No line
    // break follows the total.
    text += Rule(26) + kCrLf + PadSpaces(16) + RightField(FormatPicture(total, kPnlPicture), 10);
}

void ComposeLiquidity(ado::Connection& cn, const ReportDatePart& part, const QString& trader,
                      const QString& adminUser, QString& text) {
    // Each part has its own procedure, so a report that spans both databases calls this once per
    // part, on a connection to the matching database. No heading is written, and a part without
    // rows adds nothing.
    const QString procedure = part.database == ReportDatabase::Backup
                                  ? QStringLiteral("UAD_ECN_Volume_Intraday")
                                  : QStringLiteral("UAD_ECN_Volume_Historical");
    ado::Recordset rs = cn.call(procedure, {trader, adminUser, CommissionDayText(part.first),
                                            CommissionDayText(part.last)});
    for (; !rs.eof(); rs.moveNext())
        text += LeftField(Trim(rs[QStringLiteral("date")].text()), 12) + LeftField(trader, 8) +
                LeftField(Trim(rs[QStringLiteral("market")].text()), 6) + QStringLiteral("  ") +
                LeftField(Trim(rs[QStringLiteral("liq")].text()), 1) + QStringLiteral("  ") +
                LeftField(Trim(rs[QStringLiteral("shares")].text()), 15) + kCrLf;
    rs.close();
}

void ComposePulls(ado::Connection& cn, const ReportDatePart& part, const QString& trader,
                  PullsTotals& totals, QString& text) {
    ado::Recordset rs =
        cn.call(QStringLiteral("UA_GetShortSaleViolations"),
                {trader, CommissionDayText(part.first), CommissionDayText(part.last)});
    for (; !rs.eof(); rs.moveNext()) {
        // The flag lives in the shared totals, so the heading appears once, before the first row
        // of whichever part has one. If the first part is empty and the second has three rows, the
        // second part writes it.
        if (!totals.headed) {
            text += kPullsHeading + kCrLf + Rule(71) + kCrLf;
            totals.headed = true;
        }
        const Currency pnl = rs[QStringLiteral("PNL")].toCurrency();
        const int32_t shares = rs[QStringLiteral("shares")].toInt();
        text += LeftField(rs[QStringLiteral("trader")].text(), 7) +
                LeftField(rs[QStringLiteral("symbol")].text(), 7) +
                PictureField(rs, "PNL", "####,###0.00", 8) +
                PictureField(rs, "ShortPrice", "###,#####0.00", 10) +
                PictureField(rs, "CoverPrice", "###,###0.00", 10) +
                RightField(QString::number(shares), 8) +
                RightField(FormatDatePicture(rs[QStringLiteral("ShortSaleTime")].toDateTime(),
                                             QStringLiteral("MM/DD/YY HH:MM:SS")),
                           20) +
                kCrLf;
        // Added to what earlier parts left there; nothing here resets the sums, so a new report
        // needs a fresh PullsTotals.
        totals.pnl += pnl;
        totals.shares += shares;
    }
    rs.close();
}

void AppendPullsTotals(const PullsTotals& totals, QString& text) {
    // The sums sit under their columns: 14 blanks for trader and symbol (7 + 7), 8 for the P&L, 20
    // blanks for the two prices (10 + 10), then 8 for the shares.
    text += Rule(73) + kCrLf + PadSpaces(14) +
            RightField(FormatPicture(totals.pnl, QStringLiteral("####,###0.00")), 8) +
            PadSpaces(20) + RightField(FormatNumber(double(totals.shares), 0), 8) + kCrLf;
}

TextQuery PnlQuery(const Access& access, const PnlArguments& a) {
    return {access.like(Db::Backup),
            [a](ado::Connection& cn, QString& text) { ComposePnl(cn, a, text); }};
}

TextQuery HaltedQuery(const Access& access, const QString& symbol,
                      std::shared_ptr<QList<HaltedPosition>> positions) {
    return {access.like(Db::Backup),
            [symbol, positions = std::move(positions)](ado::Connection& cn, QString&) {
                *positions = HaltedPositions(cn, symbol);
            }};
}

QList<HaltedPosition> HaltedPositions(ado::Connection& cn, const QString& symbol) {
    QList<HaltedPosition> positions;
    ado::Recordset rs = cn.call(QStringLiteral("usp_UADFirmOpenPosition_V2"), {symbol});
    for (; !rs.eof(); rs.moveNext()) {
        // Only the e-mail is tested for NULL; it becomes an empty string, so the composed line
        // simply ends after the principal.
        const ado::Field email = rs[QStringLiteral("Email")];
        positions.append({rs[QStringLiteral("TraderID")].text(),
                          rs[QStringLiteral("Symbol")].text(), rs[QStringLiteral("Shares")].toInt(),
                          rs[QStringLiteral("Principal")].text(),
                          email.isNull() ? QString() : email.text()});
    }
    rs.close();
    return positions;
}

void ComposeHalted(const QList<HaltedPosition>& positions,
                   const std::function<bool(const QString&)>& shown, QString& text) {
    // The heading depends on the positions alone, not on the filter: if `shown` turns down every
    // trader, the heading and its rule still stand there without lines.
    if (positions.isEmpty())
        return;
    text += QStringLiteral("TraderID  Symbol      Shares      Principal            E-Mail") +
            kCrLf + Rule(87) + kCrLf;
    for (const HaltedPosition& p : positions) {
        if (!shown(p.trader))
            continue;
        // The widths 10, 12, 12 and 21 match the spacing of the heading above. The e-mail comes
        // last and is not padded, so its length shifts nothing.
        text += LeftField(Trim(p.trader), 10) + LeftField(Trim(p.symbol), 12) +
                LeftField(FormatNumber(double(p.shares), 0), 12) +
                LeftField(Trim(p.principal), 21) + Trim(p.email) + kCrLf;
    }
}

bool DeleteRebate(const ado::Connection& cn, const QString& trader, const QVariant& amount,
                  const QString& reason) {
    ado::Command cmd = StoredProcedure(cn, QStringLiteral("UAD_DelDIVORebateUpload"));
    cmd.addParameter(QStringLiteral("@traderID"), ado::adVarChar, ado::adParamInput, 9, trader);
    AddNumeric(cmd, QStringLiteral("@Amount"), amount, 15, 5);
    cmd.addParameter(QStringLiteral("@Reason"), ado::adVarChar, ado::adParamInput, 1000, reason);
    // No rows are expected; the answer is the procedure's return value, which is read after the
    // call. Anything but 1 counts as not deleted.
    cmd.execute(nullptr, ado::adExecuteNoRecords);
    return cmd.returnValue().toInt() == 1;
}

Outcome<bool> DeleteRebateAudited(const Access& access, const RebateDeletion& rebate) {
    constexpr int32_t kAuditChargesChange = 16;
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        // The deletion and the audit record use the same connection, which puts both inside this
        // transaction.
        Transaction transaction(cn);
        // Leaves before the audit record and without a commit, so a refused deletion is not logged
        // as done.
        if (!DeleteRebate(cn, rebate.trader, rebate.amount, rebate.reason))
            return false;
        InsertAudit(cn, access, kAuditChargesChange,
                    QStringLiteral("Rebate for trader ") + rebate.trader +
                        QStringLiteral(" in the amount of $") + rebate.amountText +
                        QStringLiteral(" has been deleted."));
        // Must stay after InsertAudit: if writing the record throws, the commit is not reached and
        // the deletion is not kept.
        transaction.commit();
        return true;
    });
}

} // namespace qb

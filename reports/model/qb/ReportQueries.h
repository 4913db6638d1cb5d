#pragma once
// The reports' procedure calls, each on the connection it is given. The text
// reports' calls append their fixed-width lines to `text` and throw on any
// failure; they touch nothing but their arguments, so they may run off the
// GUI thread on a connection of their own.
#include "ado/Ado.h"
#include "qb/Access.h"
#include "qb/Currency.h"
#include "qb/DateRangeRule.h"
#include "qb/ReportCriteria.h"
#include "qb/TextReport.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>

namespace qb {

// Gross P&L of a trader per day, then the totals (USP_UAD_GetTraderGrossPNL).
void ComposeGross(ado::Connection& cn, const QString& trader, QDate start, QDate end,
                  QString& text);

// P&L per symbol over closing dates with their sum (UAD_GetSymbolPNL_V2). A
// NULL argument is no filter; `shownTrader` is the trader column's text.
struct PnlArguments {
    QVariant symbol;
    QVariant trader;
    QDateTime start;
    QDateTime end;
    QVariant shares;
    QString shownTrader;
};
void ComposePnl(ado::Connection& cn, const PnlArguments& a, QString& text);
// The same as the P&L report's query, on the backup database.
TextQuery PnlQuery(const Access& access, const PnlArguments& a);

// The ECN volume of one database part (UAD_ECN_Volume_Intraday on the recent
// part, UAD_ECN_Volume_Historical on the historic one).
void ComposeLiquidity(ado::Connection& cn, const ReportDatePart& part, const QString& trader,
                      const QString& adminUser, QString& text);

// Short sales recorded as violations (UA_GetShortSaleViolations), one query
// per database part; the totals run over every part.
struct PullsTotals {
    Currency pnl;
    int32_t shares = 0;
    bool headed = false;
};
void ComposePulls(ado::Connection& cn, const ReportDatePart& part, const QString& trader,
                  PullsTotals& totals, QString& text);
void AppendPullsTotals(const PullsTotals& totals, QString& text);

// Every holder of an open position in a symbol (usp_UADFirmOpenPosition_V2).
struct HaltedPosition {
    QString trader;
    QString symbol;
    int32_t shares = 0;
    QString principal;
    QString email; // empty for a NULL
};
QList<HaltedPosition> HaltedPositions(ado::Connection& cn, const QString& symbol);
// The halted report's query on the backup database: it composes no text but
// reads the positions into `positions`, which the report composes once it
// knows the traders the administrator sees.
TextQuery HaltedQuery(const Access& access, const QString& symbol,
                      std::shared_ptr<QList<HaltedPosition>> positions);
// The heading when there are positions, then a line for each whose trader
// `shown` accepts.
void ComposeHalted(const QList<HaltedPosition>& positions,
                   const std::function<bool(const QString&)>& shown, QString& text);

// The commission report and the ECN fee report, each rows then totals, from
// the slots of the run.
void ComposeCommissions(const CommissionReportQueries& queries, ado::Connection& cn, QString& text);
void ComposeECNFees(const CommissionReportQueries& queries, ado::Connection& cn, QString& text);
// The rows of one commission query.
ado::Rows CommissionRows(const CommissionQuery& query, ado::Connection& cn);
// The same as an operation, on the current database.
Outcome<ado::Rows> ReadCommissionRows(const Access& access, const CommissionQuery& query);

// Deletes an open rebate (UAD_DelDIVORebateUpload); true when the procedure
// answers 1. The amount goes as the list read it, numeric(15,5).
bool DeleteRebate(const ado::Connection& cn, const QString& trader, const QVariant& amount,
                  const QString& reason);

// An open rebate to delete, as the list shows it.
struct RebateDeletion {
    QString trader;
    QVariant amount; // as the list read it
    QString amountText;
    QString reason;
};
// Deletes the rebate and writes its audit record in one transaction on the
// current database: both are kept or neither. Done with false when the
// procedure deleted nothing (no record is written then).
Outcome<bool> DeleteRebateAudited(const Access& access, const RebateDeletion& rebate);

} // namespace qb

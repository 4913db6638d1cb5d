#pragma once
// The Reports window (frmTrade) and the windows it opens meet here.
//
// Criteria: a reader (the trade list, a report window) calls
// ReadReportCriteria(session) (qb/CriteriaReader.h) each time it runs its query, at
// its load and again at each refresh, and keeps nothing between runs: the
// administrator may change the criteria meanwhile and the next run must see
// them. A reader never writes to the Reports window.
//
// Mode: the trade list takes CurrentReportMode(session) once, when it loads, and
// keeps that mode while later launches change it.
//
// Commission queries: the commission report and its ECN charges list run the
// slots of CommissionQueries(session) with RunCommissionQuery() each time they query.
//
// The mode and the slots belong to the Session, not to the window: they keep
// their values when the Reports window is closed.
#include "ado/Ado.h"

#include <QDate>
#include <QMetaType>
#include <QString>

namespace qb {

class Session;

// The criteria controls of the Reports window as they stand, each field named
// after its control.
struct ReportCriteria {
    QDate startDate; // the calendars' days (no time of day)
    QDate endDate;
    QString cmbStartTime; // "3:00 AM" ... "8:00 PM", or what was typed
    QString cmbEndTime;
    QString txtTrader; // texts exactly as in the boxes, never trimmed
    QString txtSymbol;
    QString txtQuantity;
    QString txtPrice;
    QString txtMMID;
    QString txtRUXA;
    QString txtRepCode;
    QString txtParentAccount;
    QString txtTKID;
    QString txtAccountType;
    QString cmbSolicited; // "", "Solicited", "Unsolicited" or what was typed
    QString cmbFirm;
    QString cmbOffice;
    QString cmbBuySell; // "All", "Equities", "Options", "Futures"
    QString txtLiquidityIndicator;
    QString txtUnderlyer;
    QString txtOrderType;
    QString txtTIF;
    QString cboMarkets; // the market list's text ("All Markets" for every market)
    // The selected Action option: optBuy, optSell, optShortSell, optActionAll,
    // optActionAllSales, optBuyToOpen, optBuyToClose, optSellToOpen, optSellToClose.
    QString action;
    // The selected Market option: optMarketAll, optSOES, optSNET, optISLD,
    // optNONE, optNYSE, optINCA.
    QString marketOption;
};

// The trade list's mode: trades (bTrade), away trades (bTrade and
// bAwayTrade), tickets (bTickets) or pending orders (bPending).
struct ReportMode {
    bool bTrade = false;
    bool bTickets = false;
    bool bPending = false;
    bool bAwayTrade = false;

    static ReportMode Trades() { return {true, false, false, false}; }
    static ReportMode AwayTrades() { return {true, false, false, true}; }
    static ReportMode Tickets() { return {false, true, false, false}; }
    static ReportMode PendingOrders() { return {false, false, true, false}; }
    bool operator==(const ReportMode&) const = default;
};

// The session's one set of flags; written by the Reports window's launchers.
ReportMode& CurrentReportMode(Session& session);

// One commission query: a statement and its three values (the trader as
// typed, the start day and the end day), which are always bound, never
// pasted into the statement. Empty until a launch fills it.
class CommissionQuery {
public:
    enum class Form {
        Empty,
        Table,     // a select with three "?" markers: trader, start day, end day
        Procedure, // a stored procedure taking @TraderID, @sDate, @eDate ("MM/DD/YYYY")
    };

    CommissionQuery() = default;
    static CommissionQuery Select(const QString& statement, const QString& trader, QDate startDay,
                                  QDate endDay);
    static CommissionQuery Procedure(const QString& procedure, const QString& trader,
                                     QDate startDay, QDate endDay);

    Form form() const { return form_; }
    bool isEmpty() const { return form_ == Form::Empty; }
    const QString& statement() const { return statement_; }
    const QString& trader() const { return trader_; }
    QDate startDay() const { return startDay_; }
    QDate endDay() const { return endDay_; }
    bool operator==(const CommissionQuery&) const = default;

private:
    Form form_ = Form::Empty;
    QString statement_;
    QString trader_;
    QDate startDay_;
    QDate endDay_;
};

// The five slots. mSQL2 is filled only by the menu's launch.
struct CommissionReportQueries {
    CommissionQuery mSQL;             // commission rows
    CommissionQuery mSQLTotal;        // commission totals, one row
    CommissionQuery mSQLECNFees;      // ECN fee rows
    CommissionQuery mSQLECNFeesTOTAL; // ECN fee totals, one row
    CommissionQuery mSQL2;            // commission rows again, for the ECN charges list
};

// The session's slots; written by the commission launchers only.
CommissionReportQueries& CommissionQueries(Session& session);

// Runs a slot on `cn` (the current database, or a connection made like it) and
// returns its rows, read by column name. An empty slot or a query the
// database refuses throws qb::RuntimeError: the reader shows it in the error
// box.
ado::Recordset RunCommissionQuery(const CommissionQuery& query, ado::Connection& cn);

// "MM/DD/YYYY", the form in which days are passed as text.
QString CommissionDayText(QDate day);

} // namespace qb

Q_DECLARE_METATYPE(qb::ReportCriteria)

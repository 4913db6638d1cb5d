/*
 * Keeps the trade list's mode and the commission queries with the Session, and builds and runs
 * those queries. A launcher fills a slot through the reference from CommissionQueries();
 * RunCommissionQuery() later goes by the query's form, binding values to a select or naming
 * parameters for a stored procedure. Mode and slots share one ReportLaunches record, reached
 * through session.Kept.
 */
#include "qb/ReportCriteria.h"

#include "qb/Session.h"

namespace qb {

namespace {
// The number the data layer has always given a command without text.
constexpr int32_t kNoCommandText = -2147217908;

// What the Reports window's launches leave for the windows they open.
struct ReportLaunches {
    ReportMode mode;
    CommissionReportQueries commissionQueries;
};
} // namespace

// Hands out the kept record's own field, so assigning through the reference changes what later
// callers see. Copy the value to hold on to a mode.
ReportMode& CurrentReportMode(Session& session) {
    return session.Kept<ReportLaunches>().mode;
}

CommissionQuery CommissionQuery::Select(const QString& statement, const QString& trader,
                                        QDate startDay, QDate endDay) {
    CommissionQuery query;
    query.form_ = Form::Table;
    query.statement_ = statement;
    query.trader_ = trader;
    query.startDay_ = startDay;
    query.endDay_ = endDay;
    return query;
}

CommissionQuery CommissionQuery::Procedure(const QString& procedure, const QString& trader,
                                           QDate startDay, QDate endDay) {
    // Select fills every field, the procedure's name going in as the statement; only the form then
    // differs.
    CommissionQuery query = Select(procedure, trader, startDay, endDay);
    query.form_ = Form::Procedure;
    return query;
}

CommissionReportQueries& CommissionQueries(Session& session) {
    return session.Kept<ReportLaunches>().commissionQueries;
}

QString CommissionDayText(QDate day) {
    // 5 March 2024 gives "03/05/2024": always padded, so it fills exactly the size 10 declared for
    // @sDate and @eDate. An invalid day gives an empty text.
    return day.toString(QStringLiteral("MM/dd/yyyy"));
}

ado::Recordset RunCommissionQuery(const CommissionQuery& query, ado::Connection& cn) {
    switch (query.form()) {
    // Leads to the throw at the end, so an empty slot is an error and not a result without rows.
    case CommissionQuery::Form::Empty:
        break;
    case CommissionQuery::Form::Table:
        // The values meet the "?" markers by position, so this order must match the select. The
        // days go as dates here, but as text to a procedure.
        return cn.execute(query.statement(), {query.trader(), query.startDay(), query.endDay()});
    case CommissionQuery::Form::Procedure: {
        ado::Command cmd(cn);
        cmd.setCommandText(query.statement());
        cmd.setCommandType(ado::adCmdStoredProc);
        // An ADO command does not inherit its connection's timeout, so it is copied over.
        cmd.setCommandTimeout(cn.commandTimeout());
        // Parameters are matched by name, so the names below must be the procedure's own.
        cmd.setNamedParameters(true);
        cmd.addParameter(QStringLiteral("@TraderID"), ado::adVarChar, ado::adParamInput, 15,
                         query.trader());
        cmd.addParameter(QStringLiteral("@sDate"), ado::adVarChar, ado::adParamInput, 10,
                         CommissionDayText(query.startDay()));
        cmd.addParameter(QStringLiteral("@eDate"), ado::adVarChar, ado::adParamInput, 10,
                         CommissionDayText(query.endDay()));
        return cmd.execute();
    }
    }
    throw RuntimeError(kNoCommandText,
                       QStringLiteral("Command text was not set for the command object."));
}

} // namespace qb

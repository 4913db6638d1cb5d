/*
 * Wraps two stored procedures of the trade entry windows as plain functions on a connection the
 * caller supplies. TraderBrokers reads a list of rows, while MovePosition runs a command without
 * rows and judges it by its return value.
 */
#include "qb/TradeEntryCalls.h"

#include "qb/ProcedureCall.h"
#include "qb/VbRuntime.h"

namespace qb {

QStringList TraderBrokers(const ado::Connection& cn, const QString& trader) {
    ado::Command cmd = StoredProcedure(cn, QStringLiteral("UA_GetTraderBrokers"));
    cmd.addParameter(QStringLiteral("@TraderID"), ado::adVarChar, ado::adParamInput, 8, trader);
    QStringList brokers;
    for (ado::Recordset rows = cmd.execute(); !rows.eof(); rows.moveNext()) {
        const ado::Field broker = rows.field(QStringLiteral("Broker"));
        // Nulls and blank names are skipped. Trimming serves only this test: a name that passes is
        // added with its own blanks, and repeated names stay in.
        if (!broker.isNull() && !Trim(broker.text()).isEmpty())
            brokers.append(broker.text());
    }
    return brokers;
}

bool MovePosition(const ado::Connection& cn, const PositionMove& move) {
    ado::Command cmd(cn);
    cmd.setCommandType(ado::adCmdStoredProc);
    cmd.setCommandText(QStringLiteral("usp_MovePosition_V2"));
    // ADO expects the return value ahead of the other parameters, so this one has to stay first.
    cmd.addParameter(QStringLiteral("Return"), ado::adInteger, ado::adParamReturnValue);
    cmd.addParameter(QStringLiteral("shares"), ado::adInteger, ado::adParamInput, 4, move.shares);
    cmd.addParameter(QStringLiteral("Source"), ado::adVarChar, ado::adParamInput, 8, move.source);
    cmd.addParameter(QStringLiteral("Destin"), ado::adVarChar, ado::adParamInput, 8,
                     move.destination);
    cmd.addParameter(QStringLiteral("Symbol"), ado::adVarChar, ado::adParamInput, 35, move.symbol);
    cmd.addParameter(QStringLiteral("Audit"), ado::adVarChar, ado::adParamInput, 15, move.audit);
    cmd.addParameter(QStringLiteral("IP"), ado::adVarChar, ado::adParamInput, 15, move.ip);
    cmd.addParameter(QStringLiteral("Reason"), ado::adVarChar, ado::adParamInput, 100, move.reason);
    cmd.addParameter(QStringLiteral("returnout"), ado::adInteger, ado::adParamInputOutput, 4, 0);
    cmd.execute(nullptr, ado::adExecuteNoRecords);
    // The return value is there only after execute(). Zero means the position was moved; any other
    // number gives false.
    return WholeNumberOf(cmd.returnValue()) == 0;
}

} // namespace qb

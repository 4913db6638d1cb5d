/*
 * Wraps the stored procedures that list corporate actions, keep their status and the names of the
 * charting databases that have them, and carry out one action on a charting database. Applying an
 * action and recording that it was applied are separate calls on separate connections, so nothing
 * here ties them together: the caller runs ApplyCorporateAction first and then
 * SetCorporateActionAppliedTo. Errors from the database reach the caller as exceptions.
 */
#include "qb/CorporateActionCalls.h"

#include "qb/ProcedureCall.h"
#include "qb/VbRuntime.h"

#include <QSet>

namespace qb {

namespace {

// The id stays the text it was read as, although the parameter is declared as an integer.
void AddActionId(ado::Command& cmd, const QString& id) {
    cmd.addParameter(QStringLiteral("@ID"), ado::adInteger, ado::adParamInput, 0, id);
}

QString ActionColumn(const ado::Recordset& rs, const char* name) {
    return rs.field(QString::fromLatin1(name)).text();
}

} // namespace

RowsSoFar<CorporateAction> LoadCorporateActions(const ado::Connection& cn) {
    return ReadRowsSoFar<CorporateAction>([&cn](QList<CorporateAction>& actions) {
        QSet<QString> ids;
        for (ado::Recordset rs =
                 ProcedureCommand(cn, QStringLiteral("UAD_LoadCorporateActions")).execute();
             !rs.eof(); rs.moveNext()) {
            CorporateAction action;
            action.ID = ActionColumn(rs, "ID");
            action.EventType = ActionColumn(rs, "Event");
            action.Symbol = ActionColumn(rs, "Symbol");
            action.NewSymbol = ActionColumn(rs, "NewSymbol");
            action.Exchange = ActionColumn(rs, "Exchange");
            action.NewExchange = ActionColumn(rs, "NewExchange");
            action.Factor = ActionColumn(rs, "Factor");
            action.EffectiveDate = ActionColumn(rs, "EffectiveDate");
            // Keeps just symbol changes and splits. For those the text is never empty, even with a
            // blank new symbol or factor, because it starts with a label.
            if (action.action().isEmpty())
                continue;
            // Rows skipped above never enter the set, so a repeated ID raises the error only among
            // the rows that are kept.
            if (ids.contains(action.ID))
                Raise(vbErrDuplicateKey);
            ids.insert(action.ID);
            actions.append(action);
        }
    });
}

// The approving code passes 1 and the rejecting code passes -1; the user's name is stored with the
// decision through a parameter 50 wide.
void SetCorporateActionStatus(const ado::Connection& cn, const QString& id, int code,
                              const QString& user) {
    ado::Command status = ProcedureCommand(cn, QStringLiteral("UAD_ApproveCorporateAction"));
    AddActionId(status, id);
    status.addParameter(QStringLiteral("@Code"), ado::adInteger, ado::adParamInput, 0, code);
    status.addParameter(QStringLiteral("@User"), ado::adVarChar, ado::adParamInput, 50, user);
    status.execute(nullptr, ado::adExecuteNoRecords);
}

// An action that no database has yet gives an empty list, not an error.
QStringList CorporateActionAppliedTo(const ado::Connection& cn, const QString& id) {
    ado::Command applied = ProcedureCommand(cn, QStringLiteral("UAD_CorporateActionAppliedTo"));
    AddActionId(applied, id);
    QStringList databases;
    for (ado::Recordset rs = applied.execute(); !rs.eof(); rs.moveNext())
        databases << rs.field(QStringLiteral("ChartingDatabase")).text();
    return databases;
}

void SetCorporateActionAppliedTo(const ado::Connection& cn, const QString& id,
                                 const QString& chartingDatabase, const QString& user) {
    ado::Command applied = ProcedureCommand(cn, QStringLiteral("UAD_SetCorporateActionAppliedTo"));
    AddActionId(applied, id);
    applied.addParameter(QStringLiteral("@ChartingDatabase"), ado::adVarChar, ado::adParamInput,
                         300, chartingDatabase);
    applied.addParameter(QStringLiteral("@User"), ado::adVarChar, ado::adParamInput, 50, user);
    applied.execute(nullptr, ado::adExecuteNoRecords);
}

// The event type picks the procedure and its parameters. An action that is neither a symbol change
// nor a split returns without executing anything and without an error.
void ApplyCorporateAction(const ado::Connection& charting, const CorporateAction& action,
                          int commandTimeout) {
    ado::Command cmd(charting);
    cmd.setCommandType(ado::adCmdStoredProc);
    cmd.setCommandTimeout(commandTimeout);
    if (action.isSymbolChange()) {
        cmd.setCommandText(QStringLiteral("CA_SymbolChange"));
        cmd.addParameter(QStringLiteral("@oldsymbol"), ado::adChar, ado::adParamInput, 13,
                         action.Symbol);
        cmd.addParameter(QStringLiteral("@newsymbol"), ado::adChar, ado::adParamInput, 13,
                         action.NewSymbol);
        cmd.addParameter(QStringLiteral("@effective"), ado::adDBDate, ado::adParamInput, 0,
                         action.EffectiveDate);
    } else if (action.isSplit()) {
        cmd.setCommandText(QStringLiteral("CA_Split"));
        cmd.addParameter(QStringLiteral("@symbol"), ado::adChar, ado::adParamInput, 13,
                         action.Symbol);
        cmd.addParameter(QStringLiteral("@effective"), ado::adDBDate, ado::adParamInput, 0,
                         action.EffectiveDate);
        // The factor is passed on as text with precision 18 and scale 8, which leaves ten digits
        // before the decimal point.
        AddNumeric(cmd, QStringLiteral("@factor"), action.Factor, 18, 8);
    } else {
        return;
    }
    // The command is cancelled after a failure. An error from the cancel itself is swallowed, so
    // the caller gets the error of the execution and not that of the clean-up.
    try {
        cmd.execute(nullptr, ado::adExecuteNoRecords);
    } catch (const std::exception&) {
        try {
            cmd.cancel();
        } catch (const std::exception&) {
        }
        throw;
    }
}

} // namespace qb

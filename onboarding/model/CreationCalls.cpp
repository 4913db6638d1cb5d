/*
 * Holds the stored procedure calls that create a trader, and the texts that tell what a failed
 * creation left behind. Most steps describe their procedure as a StepCall, which Judged turns into
 * a command and passes to JudgeCall, so they report failure through a CallOutcome. InsertNewTrader
 * and KnownUserIds work on the connection directly instead. The callers choose the connection for
 * each step, and with it the database and the transaction the step belongs to.
 */
#include "qb/CreationCalls.h"

#include "qb/ProcedureCall.h"
#include "qb/Session.h" // OfficeRecord
#include "qb/VbRuntime.h"

#include <functional>
#include <vector>

namespace qb {

namespace {

// An input parameter as the procedure declares it. `name` is not copied, so it must point to text
// that outlives the call, such as a literal.
struct Input {
    const char* name;
    ado::DataTypeEnum type;
    long size;
    QString value;
};

// One step's procedure with its integer return value first, then its inputs,
// judged on `cn`.
struct StepCall {
    QString procedure;
    std::vector<Input> inputs;
    // Gets the procedure's integer return value and tells whether the step succeeded.
    std::function<bool(int32_t)> accepted;
    // Some procedures below are called with the name without the @ sign and override this.
    QString returnName = QStringLiteral("@RETURN_VALUE");
    // Set to false when the caller wants to read the connection's errors after a failure.
    bool clearErrorsAfter = true;
    int options = ado::adExecuteNoRecords;
};

// `call` may be a temporary: the builder captures it by reference, but JudgeCall runs it before
// this function returns.
CallOutcome Judged(ado::Connection& cn, const StepCall& call) {
    return JudgeCall(
        cn,
        [&] {
            ado::Command cmd(cn);
            cmd.setCommandText(call.procedure);
            cmd.setCommandType(ado::adCmdStoredProc);
            // ADO expects the return value to be the first parameter of a stored procedure, so it
            // goes in ahead of the inputs.
            cmd.addParameter(call.returnName, ado::adInteger, ado::adParamReturnValue);
            for (const Input& input : call.inputs)
                cmd.addParameter(QLatin1String(input.name), input.type, ado::adParamInput,
                                 input.size, input.value);
            return cmd;
        },
        call.accepted, call.clearErrorsAfter, call.options);
}

// For a procedure that may return any non-negative number on success: 0 and 12 pass, -1 fails.
bool AtLeastZero(int32_t value) {
    return value >= 0;
}
bool OnlyOne(int32_t value) {
    return value == 1;
}

} // namespace

// The copy goes from `source` to the new `id`. Both are fixed-length parameters of 6 characters,
// shorter than the id parameters of the later steps.
CallOutcome CopyUser(ado::Connection& cn, const QString& source, const QString& id) {
    return Judged(cn,
                  {QStringLiteral("sp_copy_user"),
                   {{"@source_user", ado::adChar, 6, source}, {"@dest_user", ado::adChar, 6, id}},
                   AtLeastZero});
}

// Needs the web database's connection, so a transaction on the trading database doesn't cover it.
// Only a return value of 1 counts as success.
CallOutcome SetPrimaryEmail(ado::Connection& cnWeb, const QString& id, const QString& email) {
    return Judged(cnWeb, {QStringLiteral("usp_OfficeContactUpdate_V2"),
                          {{"@TraderID", ado::adVarChar, 15, id},
                           {"@PrimaryEmail", ado::adVarChar, 100, email}},
                          OnlyOne,
                          QStringLiteral("RETURN_VALUE"),
                          true,
                          ado::adOptionUnspecified});
}

CallOutcome UpdateTraderInfo(ado::Connection& cn, const TraderInfo& info,
                             const OfficeRecord& office) {
    StepCall call{QStringLiteral("usp_UpdateTraderInfo_V4"),
                  {{"@TraderID", ado::adVarChar, 8, info.id},
                   {"@Password", ado::adVarChar, 32, info.password},
                   {"@Name", ado::adVarChar, 50, info.name},
                   {"@traderAccount", ado::adVarChar, 20, info.account},
                   {"@AccountCode", ado::adVarChar, 20, office.AccountCode},
                   {"@BrSeq", ado::adChar, 4, office.BrSeq},
                   {"@Firm", ado::adChar, 4, info.firm},
                   {"@NYSE_Van", ado::adVarChar, 32, info.nyseVan}},
                  ZeroOrOne};
    // The caller builds its error message from the connection's errors, so they must survive the
    // call; it clears them itself afterwards.
    call.clearErrorsAfter = false;
    return Judged(cn, call);
}

// Separates a refusal by the procedure from a technical failure: -2 or -4 returned by a call that
// ran cleanly gives true, -3 gives false. The error tests come first because returnValue says
// nothing when the call failed before it was read.
bool PasswordRefused(const CallOutcome& update) {
    return !update.done && !update.providerFailure && !update.error &&
           (update.returnValue == -2 || update.returnValue == -4);
}

// Runs on the historic database's connection, so the record stays even when the creation in the
// trading database is given up.
CallOutcome RecordConsent(ado::Connection& historic, const QString& id) {
    return Judged(historic, {QStringLiteral("usp_Zarnix_ConsentNewTrader"),
                             {{"@TraderID", ado::adVarChar, 15, id}},
                             ZeroOrOne});
}

CallOutcome CreateFuturesTrader(ado::Connection& cn, const QString& id,
                                const QString& futuresAccount) {
    return Judged(cn, {QStringLiteral("usp_CreateFuturesTrader"),
                       {{"@TraderID", ado::adVarChar, 8, id},
                        {"@FutAccount", ado::adVarChar, 10, futuresAccount}},
                       ZeroOrOne});
}

// Here the input names, too, are given without the @ sign.
CallOutcome SetTraderClassification(ado::Connection& cn, const QString& id,
                                    const QString& classification) {
    return Judged(cn, {QStringLiteral("UAD_InsertTraderMarketClass"),
                       {{"TraderID", ado::adVarChar, 8, id},
                        {"ClassType", ado::adVarChar, 16, classification}},
                       OnlyZero,
                       QStringLiteral("RETURN_VALUE"),
                       true,
                       ado::adOptionUnspecified});
}

CallOutcome AdminServersDuplicate(ado::Connection& cn, const QString& destTrader,
                                  const QString& sourceTrader) {
    StepCall call{QStringLiteral("usp_AdminServersDuplicate"),
                  {{"@DestTrader", ado::adVarChar, 8, destTrader},
                   {"@SourceTrader", ado::adVarChar, 8, sourceTrader}},
                  ZeroOrOne};
    // Leaves the connection's errors in place after a failure, as UpdateTraderInfo does.
    call.clearErrorsAfter = false;
    return Judged(cn, call);
}

// Ids go into the list as they are read, so those read before an error are still there for the
// caller, next to the error.
RowsSoFar<QString> KnownUserIds(ado::Connection& cn) {
    return ReadRowsSoFar<QString>([&cn](QList<QString>& ids) {
        for (ado::Recordset rs = cn.execute(QStringLiteral("UA_GetUsers")); !rs.eof();
             rs.moveNext())
            ids.append(Trim(rs.field(0).text()));
    });
}

// Returns the procedure's own value unjudged; CreateWizardTrader takes anything but 0 as not
// created. Database errors are thrown, not returned.
int32_t InsertNewTrader(ado::Connection& cn, const NewTrader& trader) {
    ado::Command cmd = StoredProcedure(cn, QStringLiteral("UA_CreateNewTrader"));
    const auto text = [&cmd](const QString& name, long size, const QString& value) {
        cmd.addParameter(name, ado::adVarChar, ado::adParamInput, size, value);
    };
    text(QStringLiteral("@NewID"), 8, trader.id);
    text(QStringLiteral("@FullName"), 50, trader.fullName);
    text(QStringLiteral("@Password"), 32, trader.password);
    text(QStringLiteral("@AllFromOne"), 8, trader.allFromOne);
    // The flag travels as an integer, 1 or 0.
    cmd.addParameter(QStringLiteral("@AllFlag"), ado::adInteger, ado::adParamInput, 0,
                     trader.allFlag ? 1 : 0);
    text(QStringLiteral("@AccountCode"), 20, trader.accountCode);
    text(QStringLiteral("@AccountNumber"), 20, trader.accountNumber);
    text(QStringLiteral("@AccountSource"), 8, trader.accountSource);
    // Kinds and sources are paired by index, while the parameter names count from 1: index 0 fills
    // @Kind1 and @Source1. `trader.sources` must therefore follow the order of kNewTraderKinds.
    for (size_t i = 0; i < kNewTraderKinds.size(); ++i) {
        text(QStringLiteral("@Kind%1").arg(i + 1), 50, QLatin1String(kNewTraderKinds[i]));
        text(QStringLiteral("@Source%1").arg(i + 1), 8, trader.sources[i]);
    }
    cmd.execute(nullptr, ado::adExecuteNoRecords);
    return ReturnValueOf(cmd);
}

// With both a kept email and a kept consent record, the two parts are joined by "and" after a
// semicolon; with neither, the sentence ends after "trading database". The text goes to the log
// and the audit alike.
QString NotCreatedText(const QString& id, const KeptSteps& kept) {
    QString text = QStringLiteral("Trader id ") + id +
                   QStringLiteral(" was not created: nothing of it was kept in the trading "
                                  "database");
    if (!kept.any())
        return text + QLatin1Char('.');
    QStringList stays;
    if (!kept.email.isEmpty())
        stays << QStringLiteral("its primary email ") + kept.email +
                     QStringLiteral(" is set in the web database");
    if (kept.consent)
        stays << QStringLiteral("its consent record is in the historic database");
    return text + QStringLiteral("; ") + stays.join(QStringLiteral(" and ")) + QLatin1Char('.');
}

// For ids A, B and C with B failing, the lines are "Created: A.", the not-created text for B, and
// "Not tried: C.". A list that is empty gets no line, and no line break follows the last line.
QString CreationRunFailedText(const QStringList& created, const QString& failed,
                              const KeptSteps& kept, const QStringList& notTried) {
    QStringList lines;
    if (!created.isEmpty())
        lines << QStringLiteral("Created: ") + created.join(QStringLiteral(", ")) +
                     QLatin1Char('.');
    lines << NotCreatedText(failed, kept);
    if (!notTried.isEmpty())
        lines << QStringLiteral("Not tried: ") + notTried.join(QStringLiteral(", ")) +
                     QLatin1Char('.');
    return lines.join(kCrLf);
}

} // namespace qb

/*
 * Runs the stored procedures that copy settings from one trader to another, and holds the common
 * way to judge such a call. Each copy function hands JudgeCall a builder for its command and a
 * test for the return value, and gets a CallOutcome back. CallFailure turns a failed outcome into
 * a DbFailure, for which it may need the errors still held by the connection. LoadQBCategories
 * stands apart: it reads rows and lets its errors pass to the caller.
 */
#include "qb/CopyCalls.h"

#include "qb/ProcedureCall.h"
#include "qb/VbRuntime.h"

namespace qb {

// Returns the categories in the order the procedure delivers them, with the ID kept as trimmed
// text; CopyQBTargetKey turns it into a number later.
QList<QBCategory> LoadQBCategories(ado::Connection& cn) {
    ado::Command cmd = StoredProcedure(cn, QStringLiteral("usp_GetQBCategoryNames"));
    ado::Recordset rs = cmd.execute();
    QList<QBCategory> categories;
    for (; !rs.eof(); rs.moveNext())
        categories.append({Trim(rs.field(QStringLiteral("CategoryDescription")).text()),
                           Trim(rs.field(QStringLiteral("ID")).text())});
    rs.close();
    return categories;
}

// A call passes three gates: nothing thrown and no error left on the connection, a readable return
// value, and a value that `accepted` takes. `done` is set only at the last gate, while
// `providerFailure` marks a stop at the first.
CallOutcome JudgeCall(ado::Connection& cn, const std::function<ado::Command()>& build,
                      const std::function<bool(int32_t)>& accepted, bool clearErrorsAfter,
                      int options) {
    CallOutcome outcome;
    // Errors left by an earlier call would otherwise be counted against this one in the check
    // after execute.
    cn.clearErrors();
    std::optional<ado::Command> cmd;
    try {
        // Building inside the try means that a parameter that can't be converted ends as a failed
        // outcome, just like an error from execute.
        cmd = build();
        cmd->execute(nullptr, options);
    } catch (const RuntimeError& error) {
        outcome.error = error;
    } catch (const std::exception& error) {
        outcome.error = RuntimeError(VbRuntimeError(0).number(), QString::fromUtf8(error.what()));
    }
    // A provider can report errors without throwing, so the connection's list is checked as well.
    if (outcome.error || !cn.errors().isEmpty()) {
        outcome.providerFailure = true;
        if (clearErrorsAfter)
            cn.clearErrors();
        return outcome;
    }
    try {
        // `cmd` surely holds a command here, because a builder that threw has already led to the
        // return above.
        outcome.returnValue = ReturnValueOf(*cmd);
    } catch (const RuntimeError& error) {
        outcome.error = error; // no return value: not accepted
        return outcome;
    }
    outcome.done = accepted(outcome.returnValue);
    return outcome;
}

// Prefers the error that was thrown, then the first one in the connection's list. Call it before
// that list is cleared, or a failure that was only reported there loses its number and text.
DbFailure CallFailure(const CallOutcome& outcome, const ado::Connection& cn) {
    if (outcome.error)
        return DbFailure::Of(*outcome.error, cn);
    const QList<ado::Error>& errors = cn.errors();
    if (errors.isEmpty())
        return DbFailure::Of(RuntimeError(VbRuntimeError(0).number(), QString()));
    return DbFailure::Of(RuntimeError(errors.first().number, errors.first().description), cn);
}

namespace {

// Both traders are plain strings, so swapped arguments would compile and copy in the wrong
// direction: the destination comes first.
ado::Command DuplicateCommand(ado::Connection& cn, const QString& procedure,
                              const QString& destTrader, const QString& sourceTrader) {
    ado::Command cmd = StoredProcedure(cn, procedure);
    cmd.addParameter(QStringLiteral("@DestTrader"), ado::adVarChar, ado::adParamInput, 8,
                     destTrader);
    cmd.addParameter(QStringLiteral("@SourceTrader"), ado::adVarChar, ado::adParamInput, 8,
                     sourceTrader);
    return cmd;
}

} // namespace

CallOutcome AdminCommissionDuplicate(ado::Connection& cn, const QString& destTrader,
                                     const QString& sourceTrader) {
    return JudgeCall(
        cn,
        [&] {
            return DuplicateCommand(cn, QStringLiteral("usp_AdminCommissionDuplicate"), destTrader,
                                    sourceTrader);
        },
        ZeroOrOne);
}

// The false keeps the connection's errors after a failure; the next JudgeCall on that connection
// clears them before it starts.
CallOutcome AdminRebateDuplicate(ado::Connection& cn, const QString& destTrader,
                                 const QString& sourceTrader) {
    return JudgeCall(
        cn,
        [&] {
            return DuplicateCommand(cn, QStringLiteral("upload.dbo.usp_AdminRebateDuplicate"),
                                    destTrader, sourceTrader);
        },
        ZeroOrOne, false);
}

// Takes the source before the destination, the reverse of the two duplicate calls above. Errors
// stay on the connection, so that the caller can pass the outcome to CallFailure.
CallOutcome CopyConfigFromArchive(ado::Connection& cn, const QString& sourceTrader,
                                  const QString& destTrader) {
    return JudgeCall(
        cn,
        [&] {
            ado::Command cmd = StoredProcedure(cn, QStringLiteral("UAD_CopyConfigFromArchive_V2"));
            cmd.addParameter(QStringLiteral("@sUser"), ado::adVarChar, ado::adParamInput, 15,
                             sourceTrader);
            cmd.addParameter(QStringLiteral("@dUser"), ado::adVarChar, ado::adParamInput, 15,
                             destTrader);
            return cmd;
        },
        OnlyZero, false);
}

CallOutcome CopyQBTargetKey(ado::Connection& cn, const QString& sourceId, const QString& destId,
                            const QString& category) {
    return JudgeCall(
        cn,
        [&] {
            ado::Command cmd = StoredProcedure(cn, QStringLiteral("usp_CopyQBTargetKey_v2"));
            cmd.addParameter(QStringLiteral("@SourceID"), ado::adVarChar, ado::adParamInput, 8,
                             sourceId);
            cmd.addParameter(QStringLiteral("@DestID"), ado::adVarChar, ado::adParamInput, 8,
                             destId);
            // The conversion runs inside the builder, so a category id that raises an error here
            // comes back as a provider failure.
            cmd.addParameter(QStringLiteral("@Category"), ado::adInteger, ado::adParamInput, 0,
                             CLng(category));
            return cmd;
        },
        ZeroOrOne);
}

} // namespace qb

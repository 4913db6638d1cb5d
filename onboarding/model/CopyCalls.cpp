#include "qb/CopyCalls.h"

#include "qb/Global.h"
#include "qb/ProcedureCall.h"
#include "qb/VbRuntime.h"

namespace qb {

QList<QBCategory> LoadQBCategories() {
    ado::Command cmd = StoredProcedure(cnBackup, QStringLiteral("usp_GetQBCategoryNames"));
    ado::Recordset rs = cmd.execute();
    QList<QBCategory> categories;
    for (; !rs.eof(); rs.moveNext())
        categories.append({Trim(rs.field(QStringLiteral("CategoryDescription")).text()),
                           Trim(rs.field(QStringLiteral("ID")).text())});
    rs.close();
    return categories;
}

CallOutcome JudgeCall(ado::Connection& cn, const std::function<ado::Command()>& build,
                      const std::function<bool(int32_t)>& accepted, bool clearErrorsAfter,
                      int options) {
    CallOutcome outcome;
    cn.clearErrors();
    std::optional<ado::Command> cmd;
    try {
        cmd = build();
        cmd->execute(nullptr, options);
    } catch (const RuntimeError& error) {
        outcome.error = error;
    } catch (const std::exception& error) {
        outcome.error = RuntimeError(VbRuntimeError(0).number(), QString::fromUtf8(error.what()));
    }
    if (outcome.error || !cn.errors().isEmpty()) {
        outcome.providerFailure = true;
        if (clearErrorsAfter)
            cn.clearErrors();
        return outcome;
    }
    try {
        outcome.returnValue = ReturnValueOf(*cmd);
    } catch (const RuntimeError& error) {
        outcome.error = error; // no return value: not accepted
        return outcome;
    }
    outcome.done = accepted(outcome.returnValue);
    return outcome;
}

namespace {

ado::Command DuplicateCommand(const QString& procedure, const QString& destTrader,
                              const QString& sourceTrader) {
    ado::Command cmd = StoredProcedure(cnCurrent, procedure);
    cmd.addParameter(QStringLiteral("@DestTrader"), ado::adVarChar, ado::adParamInput, 8,
                     destTrader);
    cmd.addParameter(QStringLiteral("@SourceTrader"), ado::adVarChar, ado::adParamInput, 8,
                     sourceTrader);
    return cmd;
}

} // namespace

CallOutcome AdminCommissionDuplicate(const QString& destTrader, const QString& sourceTrader) {
    return JudgeCall(
        cnCurrent,
        [&] {
            return DuplicateCommand(QStringLiteral("usp_AdminCommissionDuplicate"), destTrader,
                                    sourceTrader);
        },
        ZeroOrOne);
}

CallOutcome AdminRebateDuplicate(const QString& destTrader, const QString& sourceTrader) {
    return JudgeCall(
        cnCurrent,
        [&] {
            return DuplicateCommand(QStringLiteral("upload.dbo.usp_AdminRebateDuplicate"),
                                    destTrader, sourceTrader);
        },
        ZeroOrOne, false);
}

CallOutcome CopyQBTargetKey(const QString& sourceId, const QString& destId,
                            const QString& category) {
    return JudgeCall(
        cnCurrent,
        [&] {
            ado::Command cmd = StoredProcedure(cnCurrent, QStringLiteral("usp_CopyQBTargetKey_v2"));
            cmd.addParameter(QStringLiteral("@SourceID"), ado::adVarChar, ado::adParamInput, 8,
                             sourceId);
            cmd.addParameter(QStringLiteral("@DestID"), ado::adVarChar, ado::adParamInput, 8,
                             destId);
            cmd.addParameter(QStringLiteral("@Category"), ado::adInteger, ado::adParamInput, 0,
                             CLng(category));
            return cmd;
        },
        ZeroOrOne);
}

} // namespace qb

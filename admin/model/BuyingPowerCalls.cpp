/*
 * Changes the buying power of many traders at once, in two stages on two databases.
 * UpdateMassBuyingPower first has a stored procedure on the backup database judge the trader data,
 * then has another on the current database write the amounts. It announces each stage through the
 * step callback before starting it. Exceptions from the database work become failures tagged with
 * the stage, so a done outcome may still carry one.
 */
#include "qb/BuyingPowerCalls.h"

namespace qb {

LimitsCheck CheckMaxBPThresholds(ado::Connection& cn, const QString& traderData) {
    ado::Command cmd(cn);
    cmd.setCommandText(QStringLiteral("UA_CheckMaxBPThresholdForMultipleTraders"));
    cmd.setCommandType(ado::adCmdStoredProc);
    cmd.addParameter(QStringLiteral("@TraderData"), ado::adVarChar, ado::adParamInput,
                     traderData.size(), traderData);
    cmd.addParameter(QStringLiteral("@Result"), ado::adTinyInt, ado::adParamOutput);
    cmd.addParameter(QStringLiteral("@Reason"), ado::adVarChar, ado::adParamOutput, 100);
    cmd.execute(nullptr, ado::adExecuteNoRecords);
    // The verdict comes back in output parameters, so it can be read only after execute. Just 1
    // passes; another number, such as 0, is a refusal that carries the text of @Reason.
    if (cmd.parameter(QStringLiteral("@Result")).value().toInt() == 1)
        return {true, QString()};
    return {false, cmd.parameter(QStringLiteral("@Reason")).value().toString()};
}

void UpdateBuyingPowers(ado::Connection& cn, const QString& traderIds, const QString& amounts) {
    ado::Command cmd(cn);
    cmd.setCommandText(QStringLiteral("usp_UPDUserBP"));
    cmd.setCommandType(ado::adCmdStoredProc);
    cmd.addParameter(QStringLiteral("@TraderID"), ado::adVarChar, ado::adParamInput, 3000,
                     traderIds);
    cmd.addParameter(QStringLiteral("@BegBalance"), ado::adVarChar, ado::adParamInput, 3000,
                     amounts);
    cmd.execute(nullptr, ado::adExecuteNoRecords);
}

Outcome<MassBuyingPowerEnd>
UpdateMassBuyingPower(const Access& access, const MassBuyingPower& update,
                      const std::function<void(const MassBuyingPowerStep&)>& step) {
    Outcome<MassBuyingPowerEnd>::Failures failed;
    if (!update.traderData.isEmpty()) {
        step(MassBuyingPowerStep::CheckingLimits);
        // Declared outside the try so that the handler can still hand it to DbFailure::Of, even
        // when the opening itself threw.
        ado::Connection backup;
        try {
            backup = access.open(Db::Backup);
            const LimitsCheck check = CheckMaxBPThresholds(backup, update.traderData);
            if (!check.passed)
                return Outcome<MassBuyingPowerEnd>::Refused(
                    {check.reason, vbCritical, QStringLiteral("Update failed")});
        } catch (const std::exception& error) {
            failed.add(DbFailure::Of(error, backup), MassBuyingPowerStep::CheckingLimits);
            // Without a verdict nothing may be written, so the function ends before the update.
            // The outcome is done with a CheckingLimits failure, not refused: a caller has to look
            // at the failed parts to tell it from success.
            return Outcome<MassBuyingPowerEnd>::Done({}, failed);
        }
    }
    step(MassBuyingPowerStep::Updating);
    ado::Connection current;
    try {
        current = access.open(Db::Current);
        UpdateBuyingPowers(current, update.traderIds, update.amounts);
    } catch (const std::exception& error) {
        failed.add(DbFailure::Of(error, current), MassBuyingPowerStep::Updating);
    }
    return Outcome<MassBuyingPowerEnd>::Done({}, failed);
}

} // namespace qb

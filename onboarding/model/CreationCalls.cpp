#include "qb/CreationCalls.h"

#include "qb/Global.h"
#include "qb/VbRuntime.h"

#include <functional>
#include <vector>

namespace qb {

namespace {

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
    std::function<bool(int32_t)> accepted;
    QString returnName = QStringLiteral("@RETURN_VALUE");
    bool clearErrorsAfter = true;
    int options = ado::adExecuteNoRecords;
};

CallOutcome Judged(ado::Connection& cn, const StepCall& call) {
    return JudgeCall(
        cn,
        [&] {
            ado::Command cmd(cn);
            cmd.setCommandText(call.procedure);
            cmd.setCommandType(ado::adCmdStoredProc);
            cmd.addParameter(call.returnName, ado::adInteger, ado::adParamReturnValue);
            for (const Input& input : call.inputs)
                cmd.addParameter(QLatin1String(input.name), input.type, ado::adParamInput,
                                 input.size, input.value);
            return cmd;
        },
        call.accepted, call.clearErrorsAfter, call.options);
}

bool AtLeastZero(int32_t value) {
    return value >= 0;
}
bool OnlyOne(int32_t value) {
    return value == 1;
}

} // namespace

CallOutcome CopyUser(const QString& source, const QString& id) {
    return Judged(cnCurrent,
                  {QStringLiteral("sp_copy_user"),
                   {{"@source_user", ado::adChar, 6, source}, {"@dest_user", ado::adChar, 6, id}},
                   AtLeastZero});
}

CallOutcome SetPrimaryEmail(ado::Connection& cnWeb, const QString& id, const QString& email) {
    return Judged(cnWeb, {QStringLiteral("usp_OfficeContactUpdate_V2"),
                          {{"@TraderID", ado::adVarChar, 15, id},
                           {"@PrimaryEmail", ado::adVarChar, 100, email}},
                          OnlyOne,
                          QStringLiteral("RETURN_VALUE"),
                          true,
                          ado::adOptionUnspecified});
}

CallOutcome UpdateTraderInfo(const TraderInfo& info, const OfficeRecord& office) {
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
    call.clearErrorsAfter = false;
    return Judged(cnCurrent, call);
}

CallOutcome RecordConsent(const QString& id) {
    return Judged(cnHistoric, {QStringLiteral("usp_Zarnix_ConsentNewTrader"),
                               {{"@TraderID", ado::adVarChar, 15, id}},
                               ZeroOrOne});
}

CallOutcome CreateFuturesTrader(const QString& id, const QString& futuresAccount) {
    return Judged(cnCurrent, {QStringLiteral("usp_CreateFuturesTrader"),
                              {{"@TraderID", ado::adVarChar, 8, id},
                               {"@FutAccount", ado::adVarChar, 10, futuresAccount}},
                              ZeroOrOne});
}

CallOutcome SetTraderClassification(const QString& id, const QString& classification) {
    return Judged(cnCurrent, {QStringLiteral("UAD_InsertTraderMarketClass"),
                              {{"TraderID", ado::adVarChar, 8, id},
                               {"ClassType", ado::adVarChar, 16, classification}},
                              OnlyZero,
                              QStringLiteral("RETURN_VALUE"),
                              true,
                              ado::adOptionUnspecified});
}

CallOutcome AdminServersDuplicate(const QString& destTrader, const QString& sourceTrader) {
    StepCall call{QStringLiteral("usp_AdminServersDuplicate"),
                  {{"@DestTrader", ado::adVarChar, 8, destTrader},
                   {"@SourceTrader", ado::adVarChar, 8, sourceTrader}},
                  ZeroOrOne};
    call.clearErrorsAfter = false;
    return Judged(cnCurrent, call);
}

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

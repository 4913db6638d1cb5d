#include "qb/SettingsCopy.h"

#include "qb/Dialogs.h"
#include "qb/Global.h"
#include "qb/ProcedureCall.h"
#include "qb/VbRuntime.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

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

void AppendToActivityLog(QPlainTextEdit* log, const QString& text) {
    QTextCursor cursor = log->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    log->setTextCursor(cursor);
    log->ensureCursorVisible();
}

void StartStep(QPlainTextEdit* log, const QString& text) {
    AppendToActivityLog(log, text);
    DoEvents();
}

void EndStep(QPlainTextEdit* log, bool done) {
    AppendToActivityLog(log, (done ? QStringLiteral("done") : QStringLiteral("FAILED")) + kCrLf);
    DoEvents();
}

void EndRunCompleted(QPlainTextEdit* log) {
    AppendToActivityLog(log, QStringLiteral("Operation completed") + kCrLf);
    DoEvents();
    SetMousePointer(vbDefault);
    MsgBox(QStringLiteral("Operation was completed successfully. Please refer to activity log for "
                          "more information."),
           vbOKOnly);
}

void EndRunFailed(QPlainTextEdit* log) {
    SetMousePointer(vbDefault);
    MsgBox(QStringLiteral("Unable to complete the operation. Please refer to activity log for more "
                          "information"),
           vbCritical, QStringLiteral("Operation Failed"));
    log->setPlainText(QStringLiteral("\n") + log->toPlainText() +
                      QStringLiteral("Unable to complete the operation.\n"));
    QTextCursor cursor = log->textCursor();
    cursor.movePosition(QTextCursor::End);
    log->setTextCursor(cursor);
    log->ensureCursorVisible();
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

void ShowCallError(const CallOutcome& outcome, ado::Connection& cn) {
    if (outcome.error)
        TrapError(*outcome.error, cn);
    else if (!cn.errors().isEmpty())
        TrapError(RuntimeError(cn.errors().first().number, cn.errors().first().description), cn);
    ShowDBError();
    clearCurrentError();
    cn.clearErrors();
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

#pragma once
// What trader creation and the settings copy share: the settings categories,
// the activity log with its step and run endings, and the judged call of a
// copy procedure.
#include "ado/Ado.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QPlainTextEdit;

namespace qb {

// ---------------------------------------------------------------- categories

struct QBCategory {
    QString description; // trimmed
    QString id;          // trimmed, as text; passed on as a whole number
};

// The settings categories of usp_GetQBCategoryNames on cnBackup, in its row
// order. A failure is thrown to the caller, whose window then does not open.
QList<QBCategory> LoadQBCategories();

// ---------------------------------------------------------------- activity log

// Adds the text at the end of the log and keeps the end in view.
void AppendToActivityLog(QPlainTextEdit* log, const QString& text);
// A step's start text (no line break), then pending events are processed so
// the log repaints during a long run.
void StartStep(QPlainTextEdit* log, const QString& text);
// "done" or "FAILED" with a line break on the step's line, then pending events.
void EndStep(QPlainTextEdit* log, bool done);
// The run's two endings: "Operation completed" and the success box; or the
// failure box, then the log ends with "Unable to complete the operation.".
void EndRunCompleted(QPlainTextEdit* log);
void EndRunFailed(QPlainTextEdit* log);

// ---------------------------------------------------------------- judged calls

struct CallOutcome {
    bool done = false;
    // The connection reported errors (warnings too) or the call raised one.
    bool providerFailure = false;
    std::optional<RuntimeError> error; // what the call raised, when it did
    int32_t returnValue = 0;
};

// Runs one procedure call and judges it by itself: the connection's error list
// is cleared first, so only what this call reports counts. It failed when the
// list then holds an entry or the call (or preparing it) raised an error, else
// when `accepted` refuses its return value. After a failure of the first kind
// the list is cleared again when `clearErrorsAfter` is set.
CallOutcome JudgeCall(ado::Connection& cn, const std::function<ado::Command()>& build,
                      const std::function<bool(int32_t)>& accepted, bool clearErrorsAfter = true,
                      int options = ado::adExecuteNoRecords);

// The error box for a failed call, with what the call reported (its own
// error, else the connection's first provider error); then the pending error
// and the connection's error list are cleared.
void ShowCallError(const CallOutcome& outcome, ado::Connection& cn);

inline bool ZeroOrOne(int32_t value) {
    return value == 0 || value == 1;
}
inline bool OnlyZero(int32_t value) {
    return value == 0;
}

// The shared copy procedures on cnCurrent, each judged (0 and 1 accepted).
CallOutcome AdminCommissionDuplicate(const QString& destTrader, const QString& sourceTrader);
CallOutcome AdminRebateDuplicate(const QString& destTrader, const QString& sourceTrader);
// `category` is the category's id as text; one that is no whole number fails the call.
CallOutcome CopyQBTargetKey(const QString& sourceId, const QString& destId,
                            const QString& category);

} // namespace qb

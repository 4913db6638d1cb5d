#pragma once
// What trader creation and the settings copy share in their windows: the
// activity log with its step and run endings, and the error box of a failed
// call (the calls themselves are in CopyCalls.h).
#include "qb/CopyCalls.h"

#include <QString>

class QPlainTextEdit;

namespace qb {

// ---------------------------------------------------------------- activity log

// Adds the text at the end of the log and keeps the end in view.
void AppendToActivityLog(QPlainTextEdit* log, const QString& text);
// A step's start text (no line break), then pending events are processed so
// the log repaints during a long run.
void StartStep(QPlainTextEdit* log, const QString& text);
// "done" or "FAILED" with a line break on the step's line, then pending events.
void EndStep(QPlainTextEdit* log, bool done);
// The run's two endings: "Operation completed" and the success box; or the
// failure box (with `detail` after its text, when given), then the log ends
// with "Unable to complete the operation.".
void EndRunCompleted(QPlainTextEdit* log);
void EndRunFailed(QPlainTextEdit* log, const QString& detail = {});

// ---------------------------------------------------------------- judged calls

// The error box for a failed call, with what the call reported (its own
// error, else the connection's first provider error); then the pending error
// and the connection's error list are cleared.
void ShowCallError(const CallOutcome& outcome, ado::Connection& cn);

} // namespace qb

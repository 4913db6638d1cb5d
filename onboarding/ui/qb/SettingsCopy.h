#pragma once
// What trader creation and the settings copy share in their windows: the
// activity log with its step and run endings (the calls and the runs
// themselves are in CopyCalls.h and the operations beside it).
#include <QString>

class QPlainTextEdit;

namespace qb {

// ---------------------------------------------------------------- activity log

// Adds the text at the end of the log and keeps the end in view.
void AppendToActivityLog(QPlainTextEdit* log, const QString& text);
// A step's start text (no line break).
void StartStep(QPlainTextEdit* log, const QString& text);
// "done" or "FAILED" with a line break on the step's line.
void EndStep(QPlainTextEdit* log, bool done);
// The run's two endings: "Operation completed" and the success box; or the
// failure box (with `detail` after its text, when given), then the log ends
// with "Unable to complete the operation.".
void EndRunCompleted(QPlainTextEdit* log);
void EndRunFailed(QPlainTextEdit* log, const QString& detail = {});

} // namespace qb

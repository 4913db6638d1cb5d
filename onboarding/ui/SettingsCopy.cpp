/*
 * Writes the activity log of a run and shows its closing box. StartStep adds its text without a
 * line break, so the "done" or "FAILED" that EndStep adds lands on the same line. A run closes
 * with either EndRunCompleted or EndRunFailed, which both reset the mouse pointer before their
 * box.
 */
#include "qb/SettingsCopy.h"

#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/VbRuntime.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

namespace qb {

void AppendToActivityLog(QPlainTextEdit* log, const QString& text) {
    QTextCursor cursor = log->textCursor();
    // textCursor() returns a copy, so moving it has no effect on the view until setTextCursor
    // hands it back.
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    log->setTextCursor(cursor);
    log->ensureCursorVisible();
}

void StartStep(QPlainTextEdit* log, const QString& text) {
    AppendToActivityLog(log, text);
}

void EndStep(QPlainTextEdit* log, bool done) {
    AppendToActivityLog(log, (done ? QStringLiteral("done") : QStringLiteral("FAILED")) + kCrLf);
}

void EndRunCompleted(QPlainTextEdit* log) {
    AppendToActivityLog(log, QStringLiteral("Operation completed") + kCrLf);
    SetMousePointer(vbDefault);
    MsgBox(QStringLiteral("Operation was completed successfully. Please refer to activity log for "
                          "more information."),
           vbOKOnly);
}

void EndRunFailed(QPlainTextEdit* log, const QString& detail) {
    SetMousePointer(vbDefault);
    QString text = QStringLiteral("Unable to complete the operation. Please refer to activity log "
                                  "for more information");
    if (!detail.isEmpty())
        text += kCrLf + kCrLf + detail;
    MsgBox(text, vbCritical, QStringLiteral("Operation Failed"));
    // Replacing the whole text puts the cursor back at the start, so it is moved to the end again
    // to keep the last line in view.
    log->setPlainText(QStringLiteral("\n") + log->toPlainText() +
                      QStringLiteral("Unable to complete the operation.\n"));
    QTextCursor cursor = log->textCursor();
    cursor.movePosition(QTextCursor::End);
    log->setTextCursor(cursor);
    log->ensureCursorVisible();
}

} // namespace qb

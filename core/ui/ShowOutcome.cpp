/*
 * Shows a failed database call to the user in one box, with the provider's own errors listed below
 * the main one. Exceptions are first turned into a DbFailure, so both kinds of failure end in the
 * same function.
 */
#include "qb/ShowOutcome.h"

#include "qb/DbCalls.h"
#include "qb/VbRuntime.h"

namespace qb {

void ShowDBError(const DbFailure& failure) {
    const RuntimeError error = failure.error();
    setCurrentError(error);
    // Takes away an hourglass left by the failed call before the box waits for the user.
    SetMousePointer(vbDefault);
    QString text = QStringLiteral("The following Error occurred:") + kCrLf + kCrLf +
                   error.description() + kCrLf + QStringLiteral("Number: ") +
                   QString::number(error.number());
    const QList<ado::Error> errors = ProviderErrorsOf(error, failure.errors);
    // The heading appears only when there are provider errors to list under it.
    if (!errors.isEmpty()) {
        text += kCrLf + kCrLf + QStringLiteral("Database Errors") + kCrLf + kCrLf;
        for (const ado::Error& entry : errors)
            text += QStringLiteral("Number: ") + QString::number(entry.number) + kCrLf +
                    QStringLiteral("Source: ") + entry.source + kCrLf;
    }
    Beep();
    MsgBox(text, vbOKOnly);
}

void ShowDBError(const std::exception& error) {
    ShowDBError(DbFailure::Of(error));
}

// False means the failure has already been shown, so callers need not report it again. Exceptions
// not derived from std::exception pass through.
bool CallShowingError(const std::function<void()>& call) {
    try {
        call();
        return true;
    } catch (const std::exception& error) {
        ShowDBError(error);
        return false;
    }
}

void ShowWebDBOpenError(int32_t number, const QString& description) {
    MsgBox(QStringLiteral("Connection error to web database.") + kCrLf + QString::number(number) +
               kCrLf + description,
           vbOKOnly + vbCritical);
}

} // namespace qb

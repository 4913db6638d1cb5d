/*
 * Reports the failures that stop a start-up, in message boxes. A ready text or a caught exception
 * goes straight into one critical box, and a failure of the connections as a whole goes to
 * ShowDBError. For one named connection the text is built here from the failure and the provider's
 * error list.
 */
#include "qb/StartupBoxes.h"

#include "qb/Dialogs.h"
#include "qb/ShowOutcome.h"
#include "qb/VbRuntime.h"

namespace qb {

void ShowStartupStopped(const QString& text) {
    MsgBox(text, vbOKOnly + vbCritical);
}

void ShowStartupRunTimeError(const std::exception& error) {
    setCurrentErrorFrom(error);
    // Number and description are read back from currentError(), so the exception has to be
    // recorded there first.
    MsgBox(QStringLiteral("Run-time error '") + QString::number(currentError().number()) +
               QStringLiteral("':") + kCrLf + kCrLf + currentError().description(),
           vbOKOnly + vbCritical);
}

void ShowSharedConnectionsFailure(const DbFailure& failure) {
    ShowDBError(failure);
}

void ShowSharedConnectionFailure(const QString& which, const DbFailure& failure) {
    // Number 0 with an empty description means that no error was raised. The current error then
    // stays as it was, and only the first box shows, with "0" under its heading.
    const bool silent = failure.number == 0 && failure.description.isEmpty();
    if (!silent)
        setCurrentError(failure.error());
    const QString first = QStringLiteral("Connection error to ") + which +
                          QStringLiteral(" database.") + kCrLf + QString::number(failure.number) +
                          kCrLf + failure.description;
    MsgBox(first, vbOKOnly + vbCritical);
    if (silent || failure.errors.isEmpty())
        return;
    QString text;
    for (const ado::Error& error : failure.errors)
        text += QStringLiteral("Error #") + QString::number(error.number) + QLatin1Char(' ') +
                error.description + kCrLf + QStringLiteral("NativeError: ") +
                QString::number(error.nativeError) + kCrLf + QStringLiteral("SQLState: ") +
                error.sqlState + kCrLf + QStringLiteral("Reported by: ") + error.source + kCrLf +
                QStringLiteral("Help file: ") + error.helpFile + kCrLf +
                QStringLiteral("Help Context ID: ") + QString::number(error.helpContext) + kCrLf +
                QStringLiteral("Application will be shutdown");
    MsgBox(text, vbOKOnly);
}

} // namespace qb

/*
 * Shows a critical box of three lines (prefix, error number, description), taken from a caught
 * exception, which first becomes the current error, or from a failure's own fields.
 */
#include "qb/WebBoxes.h"

#include "qb/CurrentError.h"
#include "qb/Dialogs.h"
#include "qb/VbRuntime.h"

namespace qb {

void ShowWebError(const QString& prefix, const std::exception& error) {
    setCurrentErrorFrom(error);
    MsgBox(prefix + kCrLf + QString::number(currentError().number()) + kCrLf +
               currentError().description(),
           vbOKOnly + vbCritical);
}

void ShowWebError(const QString& prefix, const DbFailure& failure) {
    MsgBox(prefix + kCrLf + QString::number(failure.number) + kCrLf + failure.description,
           vbOKOnly + vbCritical);
}

} // namespace qb

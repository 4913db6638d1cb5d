/*
 * Formats amounts as whole numbers in the regional style and tells whether a clearing firm refuses
 * an account.
 */
#include "qb/EditorText.h"

#include "qb/VbRuntime.h"

#include <QLocale>
#include <cmath>

namespace qb {

QString FormatWholeNumber(double value) {
    // Half away from zero, as the regional number format rounds.
    double whole = std::round(value);
    // For example, -0.4 rounds to -0.0, which equals 0 and is replaced here.
    if (whole == 0)
        whole = 0; // no "-0"
    return QLocale().toString(whole, 'f', 0);
}

QString FormatWholeNumber(const QString& value) {
    bool ok = false;
    const double number = Trim(value).toDouble(&ok);
    return ok ? FormatWholeNumber(number) : QString();
}

// With a firm starting with J, account "4123" passes, while "5123" and an empty account are
// refused.
bool ClearingAccountRefused(const QString& clearingFirm, const QString& account) {
    return clearingFirm != QLatin1String("Training") && clearingFirm.startsWith(QLatin1Char('J')) &&
           !account.startsWith(QLatin1Char('4'));
}

} // namespace qb

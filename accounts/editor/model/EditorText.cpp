#include "qb/EditorText.h"

#include "qb/ReportText.h"
#include "qb/VbRuntime.h"

namespace qb {

QString FormatWholeNumber(const QString& value) {
    bool ok = false;
    const double number = Trim(value).toDouble(&ok);
    return ok ? FormatNumber(number, 0) : QString();
}

bool ClearingAccountRefused(const QString& clearingFirm, const QString& account) {
    return clearingFirm != QLatin1String("Training") && clearingFirm.startsWith(QLatin1Char('J')) &&
           !account.startsWith(QLatin1Char('4'));
}

} // namespace qb

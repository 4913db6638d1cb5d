/*
 * Decides whether a clearing firm may be used with an account, giving nothing when it may and a
 * message to show when it may not.
 */
#include "qb/EditorText.h"

#include "qb/Dialogs.h"

namespace qb {

std::optional<Outcome<>::Refusal> ClearingAccountRefusal(const QString& clearingFirm,
                                                         const QString& account) {
    // A firm starting with J needs an account starting with 4: "4123" passes, "5123" or an empty
    // account is refused.
    if (clearingFirm == QLatin1String("Training") || !clearingFirm.startsWith(QLatin1Char('J')) ||
        account.startsWith(QLatin1Char('4')))
        return std::nullopt;
    return Outcome<>::Refusal{QStringLiteral("This is not valid account for Vevir Ozur firm,\r\n"
                                             "contact tech support for further information."),
                              vbOKOnly + vbInformation};
}

} // namespace qb

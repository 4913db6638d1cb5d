#include "qb/LinkRules.h"

#include "qb/Dialogs.h"
#include "qb/VbRuntime.h"

namespace qb::links {

QString LinkDescription(const QString& typed) {
    return Trim(typed).left(kMaxDescription);
}

QString AddLinkQuestion(const QString& source, const QString& account, const QString& description) {
    return QStringLiteral("Process new Link with Source ID: ") + source +
           QStringLiteral(", Account ID: ") + account + QStringLiteral(", description : ") +
           description + QStringLiteral("?");
}

Outcome AddLinkOutcome(int returnValue, const QString& source, const QString& account) {
    switch (returnValue) {
    case -10:
        return {false, QStringLiteral("Source ID: ") + source + QStringLiteral(" is invalid"),
                vbExclamation};
    case -11:
        return {false, QStringLiteral("Account ID: ") + account + QStringLiteral(" is invalid"),
                vbExclamation};
    case -12:
        return {false,
                QStringLiteral("Source ID: ") + source + QStringLiteral(" and Account ID: ") +
                    account + QStringLiteral(" relationship already exists"),
                vbExclamation};
    case -1:
        return {false, QStringLiteral("Inserting a new link failed"), vbExclamation};
    default:
        return {true, QStringLiteral("New link inserted successfully"), vbOKOnly};
    }
}

} // namespace qb::links

/*
 * Supplies the texts and checks for adding a link between a source and an account. NewLinkRefusal
 * looks at the typed IDs, AddLinkQuestion words the confirmation, and AddLinkRefusal turns a
 * procedure's return value into a message.
 */
#include "qb/LinkRules.h"

#include "qb/Dialogs.h"
#include "qb/VbRuntime.h"

namespace qb::links {

QString LinkDescription(const QString& typed) {
    // Trimming comes before the cut, so leading spaces do not use up the allowed length.
    return Trim(typed).left(kMaxDescription);
}

QString AddLinkQuestion(const QString& source, const QString& account, const QString& description) {
    return QStringLiteral("Process new Link with Source ID: ") + source +
           QStringLiteral(", Account ID: ") + account + QStringLiteral(", description : ") +
           description + QStringLiteral("?");
}

std::optional<FieldRefusal<LinkField>> NewLinkRefusal(const QString& source,
                                                      const QString& account) {
    auto refused = [](const char* text, LinkField field) {
        return FieldRefusal<LinkField>{QString::fromLatin1(text), vbOKOnly, QString(), field};
    };
    // The source is tested first, so when both are empty the refusal points to the source field.
    if (source.isEmpty())
        return refused("Please first search for a valid Trader ID", LinkField::Source);
    if (account.isEmpty())
        return refused("Please enter a valid Trader ID", LinkField::Account);
    return std::nullopt;
}

std::optional<Outcome<>::Refusal> AddLinkRefusal(int returnValue, const QString& source,
                                                 const QString& account) {
    auto refused = [](const QString& text) { return Outcome<>::Refusal{text, vbExclamation}; };
    // Only the listed codes are refusals. Any other number gives nullopt, so a new error code of
    // the procedure needs its own case here.
    switch (returnValue) {
    case -10:
        return refused(QStringLiteral("Source ID: ") + source + QStringLiteral(" is invalid"));
    case -11:
        return refused(QStringLiteral("Account ID: ") + account + QStringLiteral(" is invalid"));
    case -12:
        return refused(QStringLiteral("Source ID: ") + source +
                       QStringLiteral(" and Account ID: ") + account +
                       QStringLiteral(" relationship already exists"));
    case -1:
        return refused(QStringLiteral("Inserting a new link failed"));
    default:
        return std::nullopt;
    }
}

} // namespace qb::links

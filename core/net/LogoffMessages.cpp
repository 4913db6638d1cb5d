/*
 * Builds the texts that log off one trader or a group. Both functions check the ids first and
 * return a refusal as an Outcome, since the envelope builders would throw on a reserved character.
 * The same %LO body then goes into the admin envelopes, beside an LO update without arguments.
 */
#include "qb/LogoffMessages.h"

#include "qb/Envelopes.h"
#include "qb/MessageKinds.h"
#include "qb/VbRuntime.h"

namespace qb::logoff {

QString LogoffMessage(int frontEndCode) {
    return QStringLiteral("%LO|") + QString::number(frontEndCode);
}

Outcome<LogoffTexts> TraderLogoffTexts(const QString& traderId, int frontEndCode) {
    const QString id = Trim(traderId);
    if (id.isEmpty())
        return Outcome<LogoffTexts>::Refused(QStringLiteral("No trader to log off"));
    if (auto refusal =
            CheckMessageFields({{QStringLiteral("trader id"), id, FieldRule::Recipient}}))
        return Outcome<LogoffTexts>::Refused(*refusal);
    // With a single id, the per-recipient form serves as both admin texts: id A and code 1 give
    // "A|%LO|1|A@".
    const QString admin = PerRecipientEnvelope({id}, LogoffMessage(frontEndCode));
    return Outcome<LogoffTexts>::Done(
        {UpdateBroadcastEnvelope({id}, QStringLiteral("LO")), admin, admin});
}

// Ids are used as given, without the trimming a single id gets above.
Outcome<LogoffTexts> GroupLogoffTexts(const QStringList& traderIds, int frontEndCode) {
    if (auto refusal = CheckRecipients(traderIds))
        return Outcome<LogoffTexts>::Refused(*refusal);
    const QString body = LogoffMessage(frontEndCode);
    return Outcome<LogoffTexts>::Done({UpdateBroadcastEnvelope(traderIds, QStringLiteral("LO")),
                                       RecipientListEnvelope(traderIds, body),
                                       PerRecipientEnvelope(traderIds, body)});
}

} // namespace qb::logoff

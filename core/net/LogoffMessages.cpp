#include "qb/LogoffMessages.h"

#include "qb/Envelopes.h"
#include "qb/VbRuntime.h"

namespace qb::logoff {

QString LogoffMessage(int frontEndCode) {
    return QStringLiteral("%LO|") + QString::number(frontEndCode);
}

LogoffTexts TraderLogoffTexts(const QString& traderId, int frontEndCode) {
    const QString id = Trim(traderId);
    if (id.isEmpty())
        throw RuntimeError(vbErrInvalidCall, QStringLiteral("No trader to log off"));
    const QString admin = PerRecipientEnvelope({id}, LogoffMessage(frontEndCode));
    return {UpdateBroadcastEnvelope({id}, QStringLiteral("LO")), admin, admin};
}

LogoffTexts GroupLogoffTexts(const QStringList& traderIds, int frontEndCode) {
    const QString body = LogoffMessage(frontEndCode);
    return {UpdateBroadcastEnvelope(traderIds, QStringLiteral("LO")),
            RecipientListEnvelope(traderIds, body), PerRecipientEnvelope(traderIds, body)};
}

} // namespace qb::logoff

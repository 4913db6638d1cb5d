/*
 * Builds both log-off texts for one trader from an id trimmed once, refusing an empty id before
 * any envelope is made and addressing front end 0.
 */
#include "qb/TraderMessages.h"

#include "qb/Envelopes.h"
#include "qb/VbRuntime.h"

namespace qb::logoff {

QString LogoffMessage(int frontEndCode) {
    return QStringLiteral("%LO|") + QString::number(frontEndCode);
}

LogoffTexts TraderLogoffTexts(const QString& traderId) {
    const QString id = Trim(traderId);
    if (id.isEmpty())
        throw RuntimeError(vbErrInvalidCall, QStringLiteral("No trader to log off"));
    return {UpdateBroadcastEnvelope({id}, QStringLiteral("LO")),
            PerRecipientEnvelope({id}, LogoffMessage(0))};
}

} // namespace qb::logoff

/*
 * Builds and checks the texts around an administrator's message: the recipient part, its division
 * into chunks, the audit details and the notices naming hosts not reached. The chunking measures
 * the same id-and-separator form that the recipient part is written in.
 */
#include "qb/MessageTexts.h"

#include "qb/ConfigServerLink.h"

namespace qb::messages {

// Ids "A" and "B" give "A@B@|"; no ids give "|".
QString LegacyRecipientPart(const QStringList& ids) {
    QString part;
    for (const QString& id : ids)
        part += id + u'@';
    return part + u'|';
}

QList<QStringList> RecipientChunks(const QStringList& ids) {
    if (LegacyRecipientPart(ids).size() <= kWholeSendLimit)
        return {ids};
    QList<QStringList> chunks;
    QStringList chunk;
    qsizetype length = 0;
    for (const QString& id : ids) {
        chunk.append(id);
        length += id.size() + 1;
        // Tested after the id is added, so a chunk may pass kChunkLimit by part of its last id; no
        // id is split or dropped, and the order stays.
        if (length > kChunkLimit) {
            chunks.append(chunk);
            chunk.clear();
            length = 0;
        }
    }
    if (!chunk.isEmpty())
        chunks.append(chunk);
    return chunks;
}

QString SendAuditDetails(const QString& sent, const QStringList& notReached) {
    constexpr int kAuditLength = 255;
    // The cut covers the sent text alone; the hosts not reached are added after it in full.
    const QString details = sent.left(kAuditLength);
    if (notReached.isEmpty())
        return details;
    return details + QStringLiteral("\r\n") + NotSentToConfigText(notReached);
}

QString NotReachedText(const QStringList& notReached) {
    return QStringLiteral("Admin Message has been sent on the broadcast channels but ") +
           NotSentToConfigText(notReached) + QLatin1Char('.');
}

QString ServerChangeNotReachedText(const QStringList& notReached) {
    return QStringLiteral("The server change has been sent on the admin channel but ") +
           NotSentToConfigText(notReached) + QLatin1Char('.');
}

bool HoldsReservedCharacter(const QString& text) {
    return text.contains(u'|') || text.contains(u'@') || text.contains(u'%');
}

Outcome<> CheckHostMessageText(const QString& text) {
    if (const auto refusal = CheckMessageText(text))
        return Outcome<>::Refused({refusal->text, vbOKOnly, QStringLiteral("Invalid Message")});
    return Outcome<>::Done();
}

} // namespace qb::messages

#include "qb/MessageTexts.h"

#include "qb/Ansi.h"
#include "qb/ConfigServerLink.h"
#include "qb/Envelopes.h"

namespace qb::messages {

AdminTexts AdminTextMessage(const QStringList& ids, const QString& text) {
    return {UpdateBroadcastEnvelope(ids, QStringLiteral("SM"), {text}),
            RecipientListEnvelope(ids, QStringLiteral("%SM|") + text)};
}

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

QString UnsendableCharacterRefusal(const QString& text) {
    const QString character = FirstCharacterOutsideAnsi(text);
    if (character.isEmpty())
        return {};
    return QStringLiteral("The message cannot be sent: the character \"") + character +
           QStringLiteral("\" is not in the character set the front ends read. Remove it or "
                          "write it another way.");
}

Outcome<> CheckHostMessageText(const QString& text) {
    QString refusal = UnsendableCharacterRefusal(text);
    if (text.contains(u'|') || text.contains(u'@'))
        refusal = QStringLiteral("The message cannot contain the characters | or @");
    if (refusal.isEmpty())
        return Outcome<>::Done();
    return Outcome<>::Refused(Refusal{refusal, vbOKOnly, QStringLiteral("Invalid Message"), 0});
}

QString ServerChangeCode(ServerKind kind) {
    switch (kind) {
    case ServerKind::QuoteServer:
        return QStringLiteral("%QC|");
    case ServerKind::Executor:
        return QStringLiteral("%XC|");
    case ServerKind::ChartServer:
        return QStringLiteral("%CC|");
    case ServerKind::None:
        break;
    }
    return {};
}

} // namespace qb::messages

/*
 * Builds the messages, confirmations and audit lines for a change of buying power, and splits the
 * data of a mass update into trader and amount. The makers ask for the server text first and pass
 * a refusal on, so a finished message always has its texts. The functions keep no state, and the
 * audit lines end in a line break like those of BuildChangeList.
 */
#include "qb/BuyingPowerTexts.h"

#include "qb/AccountRules.h"
#include "qb/MessageKinds.h"
#include "qb/VbRuntime.h"

namespace qb::account {

Outcome<BuyingPowerMessage> MakeBuyingPowerMessage(const QString& trader, const QString& amount) {
    BuyingPowerMessage message;
    // The commas go out once, and each text below uses this form, so "1,000,000" appears as
    // "1000000" to the servers, in the audit line and in the confirmation.
    message.amount = WithoutSeparators(amount);
    const Outcome<BuyingPowerTexts> texts = BuyingPowerPush(trader, message.amount);
    if (texts.isRefused())
        return Outcome<BuyingPowerMessage>::Refused(texts.refusal());
    message.updateText = texts.value().update;
    message.adminText = texts.value().admin;
    message.auditDetails = trader + QStringLiteral(", Modi-flyed Buying Power = ") +
                           message.amount + QStringLiteral("\r\n");
    message.confirmation = QStringLiteral("Updated buying power for ") + trader +
                           QStringLiteral(" to ") + message.amount;
    return Outcome<BuyingPowerMessage>::Done(std::move(message));
}

Outcome<FuturesBuyingPowerMessage> MakeFuturesBuyingPowerMessage(const QString& trader,
                                                                 const QString& amount) {
    // The amount goes into the server text and the audit line just as the caller gives it; no
    // separators are taken out here.
    const Outcome<QString> text = FuturesBuyingPowerPush(trader, amount);
    if (text.isRefused())
        return Outcome<FuturesBuyingPowerMessage>::Refused(text.refusal());
    FuturesBuyingPowerMessage message;
    message.configText = text.value();
    message.auditDetails = trader + QStringLiteral(", Modi-flyed Futures Buying Power = ") +
                           amount + QStringLiteral("\r\n");
    message.confirmation = QStringLiteral("Updated futures buying power for ") + trader +
                           QStringLiteral(" to ") + amount;
    return Outcome<FuturesBuyingPowerMessage>::Done(std::move(message));
}

QString FuturesRefusedAuditDetails(const QString& trader, const QString& amount,
                                   const QString& reason) {
    return trader + QStringLiteral(", Futures Buying Power = ") + amount +
           QStringLiteral(" saved but not sent: ") + reason + QStringLiteral("\r\n");
}

QString NotSentAuditDetails(const QString& trader, const QString& amount,
                            const QStringList& hosts) {
    // The mass update passes the amount as it stood in its line, so the commas are removed here to
    // match the audit line of a delivered message.
    return trader + QStringLiteral(", Buying Power = ") + QString(amount).remove(QLatin1Char(',')) +
           QStringLiteral(" saved but not sent to config server ") +
           hosts.join(QStringLiteral(", ")) + QStringLiteral("\r\n");
}

QString FuturesNotSentAuditDetails(const QString& trader, const QString& amount,
                                   const QStringList& hosts) {
    return trader + QStringLiteral(", Futures Buying Power = ") + amount +
           QStringLiteral(" saved but not sent to config server ") +
           hosts.join(QStringLiteral(", ")) + QStringLiteral("\r\n");
}

QString NotSentText(const QStringList& traders) {
    return QStringLiteral("The new buying power was saved but did not reach every config "
                          "server for: ") +
           traders.join(QStringLiteral(", ")) +
           QStringLiteral(".\r\nThe servers hold the old amount until it is sent again.");
}

QList<MassUpdateLine> MassUpdateLines(const QStringList& data) {
    QList<MassUpdateLine> lines;
    // The last element is not turned into a line: {"A\t1", "B\t2", ""} gives two lines, and a list
    // of one or none gives an empty result.
    for (qsizetype i = 0; i + 1 < data.size(); ++i) {
        const QString& line = data[i];
        // Only the first tab splits, so a further tab stays within the amount. A line without a
        // tab becomes a trader with an empty amount and is not dropped.
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab < 0)
            lines.append({Trim(line), QString()});
        else
            lines.append({Trim(line.left(tab)), Trim(line.mid(tab + 1))});
    }
    return lines;
}

QString ListSpelling(const QString& trader, const TraderList& traders) {
    // The search ignores case and outer blanks. A trader who is not found comes back exactly as
    // given, untrimmed.
    const qsizetype listed = traders.indexIgnoringCase(Trim(trader));
    return listed < 0 ? trader : traders.id(listed);
}

} // namespace qb::account

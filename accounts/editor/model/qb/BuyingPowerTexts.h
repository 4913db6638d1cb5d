#pragma once
// The texts that tell the servers and front ends a trader's new buying power,
// their audit details and boxes, and the lines of a mass update.
#include "qb/Outcome.h"
#include "qb/TraderList.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qb::account {

// BuyingPowerMessage: the amount with every "," removed, nothing else changed.
struct BuyingPowerMessage {
    QString amount;       // A
    QString updateText;   // update channel: T@|BP@A@|
    QString adminText;    // admin channel and configuration servers: T|%BP|A|T@
    QString auditDetails; // T, "Modi-flyed Buying Power = " A CR LF
    QString confirmation; // "Updated buying power for T to A"
};
// Refused for a trader id or amount that a message may not carry.
Outcome<BuyingPowerMessage> MakeBuyingPowerMessage(const QString& trader, const QString& amount);

// FuturesBuyingPowerMessage: the amount exactly as given (a "," stays).
struct FuturesBuyingPowerMessage {
    QString configText;   // T|%FP|A|T@
    QString auditDetails; // T, "Modi-flyed Futures Buying Power = " A CR LF
    QString confirmation; // "Updated futures buying power for T to A"
};
Outcome<FuturesBuyingPowerMessage> MakeFuturesBuyingPowerMessage(const QString& trader,
                                                                 const QString& amount);
// The record of a futures buying power saved but refused for its message:
// T, ", Futures Buying Power = " A, " saved but not sent: " and the reason, CR LF.
QString FuturesRefusedAuditDetails(const QString& trader, const QString& amount,
                                   const QString& reason);

// One line of a mass update handed back by the dialog.
struct MassUpdateLine {
    QString trader; // trimmed text before the first TAB
    QString amount; // trimmed text after it
};
// The lines of the dialog's Data: every element but the last (the element
// after the last line break is not a line). A line without a TAB gives the
// whole trimmed line as the trader and an empty amount.
// The on-the-fly record of a buying power that the database holds but that
// did not reach every configuration server: T, ", Buying Power = " A,
// " saved but not sent to config server " and the hosts, CR LF.
QString NotSentAuditDetails(const QString& trader, const QString& amount, const QStringList& hosts);
// The same for a futures buying power: T, ", Futures Buying Power = " A (as
// given), " saved but not sent to config server " and the hosts, CR LF.
QString FuturesNotSentAuditDetails(const QString& trader, const QString& amount,
                                   const QStringList& hosts);
// The one box after a mass update that names the traders not told.
QString NotSentText(const QStringList& traders);

QList<MassUpdateLine> MassUpdateLines(const QStringList& data);
// The id as the administrator's trader list spells it (letter case ignored,
// blanks around it too); the id as given when the list does not hold it.
QString ListSpelling(const QString& trader, const TraderList& traders);

} // namespace qb::account

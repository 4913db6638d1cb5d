/*
 * Lays out equity and futures margin calls as text, one labelled block per call with a blank line
 * after it, or a fixed text when there are none.
 */
#include "qb/MarginCallText.h"

#include "qb/ReportText.h"
#include "qb/VbRuntime.h"
#include "qb/WorkstationLocale.h"

namespace qb::margin {

QString EquityCallsText(const QList<EquityCall>& calls) {
    if (calls.isEmpty())
        return QString::fromLatin1(kNoEquityCalls);
    QString text;
    for (const EquityCall& call : calls) {
        text += QStringLiteral("BRANCH - ") + Trim(call.branch) + kCrLf;
        text += QStringLiteral("TYPE       - ") + Trim(call.type) + kCrLf;
        // The equity amount is already text and is shown as it came, while a futures amount is a
        // number formatted below with two decimals.
        text += QStringLiteral("AMOUNT - ") + call.amount + kCrLf;
        // The picture formatter takes a date with a time, so midnight is added; the picture does
        // not show it.
        text += QStringLiteral("DATE       - ") +
                FormatDatePicture(QDateTime(call.date, QTime(0, 0)), QStringLiteral("MM/DD/YYYY")) +
                kCrLf;
        text += QStringLiteral("DESCR    - ") + Trim(call.description);
        text += kCrLf + kCrLf;
    }
    return text;
}

QString FuturesCallsText(const QList<FuturesCall>& calls) {
    if (calls.isEmpty())
        return QString::fromLatin1(kNoFuturesCalls);
    QString text;
    for (const FuturesCall& call : calls) {
        text += QStringLiteral("Account #: ") + call.account + kCrLf;
        text += QStringLiteral("Amount: ") + FormatNumber(call.amount, 2) + kCrLf;
        text += QStringLiteral("Date: ") + ShortDate(call.date);
        text += kCrLf + kCrLf;
    }
    return text;
}

} // namespace qb::margin

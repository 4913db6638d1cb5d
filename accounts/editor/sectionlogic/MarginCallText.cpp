/*
 * Formats margin calls as plain text blocks for display, using the system locale for dates and
 * amounts. An empty list gives a fixed text instead.
 */
#include "qb/MarginCallText.h"

#include "qb/VbRuntime.h"

#include <QLocale>

namespace qb::margin {

namespace {

// Takes the first non-letter of the locale's short format: "dd.MM.yyyy" gives a dot, "M/d/yy" a
// slash.
QString dateSeparator() {
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    for (const QChar c : format)
        if (!c.isLetter())
            return QString(c);
    return QStringLiteral("/");
}
} // namespace

// Month comes first whatever the locale's own order; only the separator follows it.
QString MonthDayYear(const QDate& date) {
    const QString sep = dateSeparator();
    return date.toString(QStringLiteral("MM") + sep + QStringLiteral("dd") + sep +
                         QStringLiteral("yyyy"));
}

// Group separators are switched on explicitly, so 1234.5 reads "1,234.50" in a US English locale.
QString TwoDecimals(double value) {
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', 2);
}

QString EquityCallsText(const QList<EquityCall>& calls) {
    if (calls.isEmpty())
        return QString::fromLatin1(kNoEquityCalls);
    QString text;
    for (const EquityCall& call : calls) {
        text += QStringLiteral("BRANCH - ") + Trim(call.branch) + kCrLf;
        text += QStringLiteral("TYPE       - ") + Trim(call.type) + kCrLf;
        // The amount is already text here, unlike the number in FuturesCallsText.
        text += QStringLiteral("AMOUNT - ") + call.amount + kCrLf;
        text += QStringLiteral("DATE       - ") + MonthDayYear(call.date) + kCrLf;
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
        text += QStringLiteral("Amount: ") + TwoDecimals(call.amount) + kCrLf;
        text += QStringLiteral("Date: ") + ShortDate(call.date);
        text += kCrLf + kCrLf;
    }
    return text;
}

} // namespace qb::margin

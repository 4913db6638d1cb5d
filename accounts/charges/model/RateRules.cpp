/*
 * Parses, rounds and maps rate cells purely as text, so no digit passes through binary floating
 * point. RateNumber accepts or rejects typed text, and ExactNumberText rounds an accepted number
 * to a given count of decimals. RateNumberOrRaise turns a rejection into a raised error for
 * callers that convert several fields in a row.
 */
#include "qb/RateRules.h"

#include "qb/VbRuntime.h"

#include <QRegularExpression>

namespace qb::rates {

std::optional<QString> RateNumber(const QString& text) {
    // Accepts "5.", ".5" and "+5"; rejects an empty text, "1,000" and "1e3".
    static const QRegularExpression plain(
        QStringLiteral("^ *[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+) *$"));
    if (!plain.match(text).hasMatch())
        return std::nullopt;
    return text.trimmed();
}

QString ExactNumberText(const QString& number, int decimals) {
    QString digits = number.trimmed();
    const bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative || digits.startsWith(QLatin1Char('+')))
        digits.remove(0, 1);
    qsizetype point = digits.indexOf(QLatin1Char('.'));
    if (point < 0)
        point = digits.size();
    QString whole = digits.left(point);
    QString fraction = digits.mid(point + 1);
    if (fraction.size() > decimals) {
        const bool up = fraction.at(decimals) >= QLatin1Char('5');
        fraction.truncate(decimals);
        if (up) { // carry through the digits, whole and fraction as one
            // For "9.99996" at four decimals, 99999 becomes 00000 and the prepended 1 makes
            // 100000; splitting off four digits leaves 10 and 0000, returned as "10".
            QString all = whole + fraction;
            qsizetype i = all.size() - 1;
            for (; i >= 0 && all[i] == QLatin1Char('9'); --i)
                all[i] = QLatin1Char('0');
            if (i < 0)
                all.prepend(QLatin1Char('1'));
            else
                all[i] = QChar(all[i].unicode() + 1);
            whole = all.left(all.size() - fraction.size());
            fraction = all.right(fraction.size());
        }
    }
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    const QString text = fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
    // Keeps "-0.00001" at four decimals from coming out as "-0".
    const bool zero = whole == QLatin1String("0") && fraction.isEmpty();
    return negative && !zero ? QLatin1Char('-') + text : text;
}

// Matching is exact and case-sensitive; other text, including a code already converted, comes back
// unchanged.
QString LiquidityCode(const QString& cell) {
    if (cell == QLatin1String("Add") || cell == QLatin1String("Non-Billable"))
        return QStringLiteral("A");
    if (cell == QLatin1String("Remove") || cell == QLatin1String("Billable"))
        return QStringLiteral("R");
    if (cell == QLatin1String("N/A"))
        return QStringLiteral("N");
    return cell;
}

} // namespace qb::rates

namespace qb {

QString RateNumberOrRaise(const QString& text) {
    const std::optional<QString> number = rates::RateNumber(text);
    if (!number)
        Raise(vbErrTypeMismatch);
    return *number;
}

} // namespace qb

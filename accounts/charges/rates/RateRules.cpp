/*
 * Two text rules without state: a pattern decides whether a rate text is a number, and exact
 * comparisons turn a liquidity caption into its code.
 */
#include "qb/RateRules.h"

#include <QRegularExpression>

namespace qb::rates {

std::optional<QString> RateNumber(const QString& text) {
    // "5." and ".5" pass; "." alone and "1,5" do not.
    static const QRegularExpression plain(
        QStringLiteral("^ *[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+) *$"));
    if (!plain.match(text).hasMatch())
        return std::nullopt;
    return text.trimmed();
}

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

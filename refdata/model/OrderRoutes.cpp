/*
 * Parses route texts of starred key:value parts into rules and lays a rule out as the value list
 * to store.
 */
#include "qb/OrderRoutes.h"

#include "qb/VbRuntime.h"

namespace qb::routing {

// In "MKT: N*EX:Q" the key MKT gives "N". The first matching part wins, and a missing key looks
// the same as an empty value.
QString GetRouteValue(const QString& text, const QString& key) {
    for (const QString& part : text.split(QLatin1Char('*'))) {
        const qsizetype colon = part.indexOf(QLatin1Char(':'));
        if (colon >= 0 && part.left(colon) == key)
            return Trim(part.mid(colon + 1));
    }
    return {};
}

RouteRule ParseRouteText(const QString& text) {
    const qsizetype semicolon = text.indexOf(QLatin1Char(';'));
    if (semicolon < 0)
        Raise(vbErrSubscript);
    const QString head = text.left(semicolon);
    const QString tail = text.mid(semicolon + 1);
    RouteRule rule;
    rule.from = GetRouteValue(head, QStringLiteral("MKT"));
    // An exact "Q" selects kNasdaq; other values, or no EX part, select kAll.
    rule.exchange =
        QString::fromLatin1(GetRouteValue(head, QStringLiteral("EX")) == "Q" ? kNasdaq : kAll);
    rule.market = GetRouteValue(tail, QStringLiteral("Market"));
    rule.contra = GetRouteValue(tail, QStringLiteral("Contra"));
    return rule;
}

// Position 2 is stored as 102. The list has five values for kNasdaq and four otherwise.
QVariantList StoredRuleValues(int position, const RouteRule& rule) {
    QVariantList values{100 + position, rule.from, rule.market, rule.contra};
    if (rule.exchange == QLatin1String(kNasdaq))
        values.append(QStringLiteral("Q"));
    return values;
}

} // namespace qb::routing

#pragma once
// Order routing rules as the database hands them over (route texts) and as
// the routing window stores them again.
#include <QString>
#include <QVariantList>

namespace qb::routing {

inline constexpr const char* kAll = "All";
inline constexpr const char* kNasdaq = "Nasdaq";

// The value of `key` among the "*"-separated "key:value" parts of `text`:
// the text after the first ":" of the first part whose key is exactly `key`
// (letter case counts), blanks around it removed. A part without ":" matches
// no key. Empty when no part matches.
QString GetRouteValue(const QString& text, const QString& key);

// One rule. Market and contra are kept apart; `To` is how lists show them.
struct RouteRule {
    QString from;
    QString exchange; // kAll or kNasdaq
    QString market;
    QString contra;
    QString To() const { return DestinationText(market, contra); }
    static QString DestinationText(const QString& market, const QString& contra) {
        return market + QLatin1Char(' ') + contra;
    }
};

// "MKT:<ecn>[*EX:Q];Market:<m>*Contra:<c>" read as a rule: From the head's
// MKT, Nasdaq when the head's EX is exactly "Q", else All. A text without
// ";" raises Subscript out of range.
RouteRule ParseRouteText(const QString& text);

// The values a rule is stored with, `position` counting from 0 in list
// order: rule number 100 + position, From, market, contra, and "Q" for a
// Nasdaq rule only.
QVariantList StoredRuleValues(int position, const RouteRule& rule);

} // namespace qb::routing

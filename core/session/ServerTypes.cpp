/*
 * Translates between the keys of server types and the names shown for them. Both tables are loaded
 * into one dictionary on first use, so a single lookup serves both directions, while the list of
 * keys comes from the first table alone and keeps its order.
 */
#include "qb/ServerTypes.h"

#include "qb/ServerTypeKeys.h"

namespace qb {

namespace {

// The server types: type key and display name, in the order they are listed.
constexpr const char* kTypePairs[][2] = {
    {"Quote", "Quote Server"},
    {"Order", "Executor"},
    {"News", "News Server"},
    {"TickerAlert", "Ticker Alert"},
    {"RandF", "RandF"},
    {"HistChart", "History Chart"},
    {"Market", "Market"},
    {"Market|VPN", "Market|VPN"},
    {"Scanner", "Scanner"},
    {"Scanner|VPN", "Scanner|VPN"},
    {"PortfolioMargin", "PortfolioMargin"},
    {"HistChart|SSL", "HistChart|SSL"},
    {"News|SSL", "News|SSL"},
    {"Order|SSL", "Order|SSL"},
    {"PortfolioMargin|SSL", "PortfolioMargin|SSL"},
    {"Quote|SSL", "Quote|SSL"},
    {"RandF|SSL", "RandF|SSL"},
    {"Scanner|SSL", "Scanner|SSL"},
    {"TickerAlert|SSL", "TickerAlert|SSL"},
    {"Quote|VPN", "Quote|VPN"},
};

// Display names that lead back to a type key.
constexpr const char* kNamePairs[][2] = {
    {"Quote Server", "Quote"},      {"Chart Server", "Chart"},       {"Executor", "Order"},
    {"News Server", "News"},        {"Ticker Alert", "TickerAlert"}, {"FYI Server", "FYIHistory"},
    {"History Chart", "HistChart"},
};

} // namespace

const Dictionary<QString>& ServerTypeNames() {
    static const Dictionary<QString> names = [] {
        Dictionary<QString> both;
        for (const auto& pair : kTypePairs)
            both.Add(QString::fromLatin1(pair[0]), QString::fromLatin1(pair[1]));
        // These names must not repeat a key of the first table, since both share the dictionary;
        // at present none does.
        for (const auto& pair : kNamePairs)
            both.Add(QString::fromLatin1(pair[0]), QString::fromLatin1(pair[1]));
        return both;
    }();
    return names;
}

// Chart and FYIHistory are not listed: they occur only as targets in the second table.
const QStringList& ServerTypeKeys() {
    static const QStringList keys = [] {
        QStringList list;
        for (const auto& pair : kTypePairs)
            list << QString::fromLatin1(pair[0]);
        return list;
    }();
    return keys;
}

// Works both ways: "Order" gives "Executor" and "Executor" gives "Order". A text without an entry
// comes back unchanged, as "Chart" does, although "Chart Server" leads to it.
QString TranslateServerType(const QString& text) {
    const Dictionary<QString>& names = ServerTypeNames();
    return names.Exists(text) ? names.Item(text) : text;
}

} // namespace qb

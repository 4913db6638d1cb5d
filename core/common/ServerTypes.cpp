/*
 * Translates server names between two spellings through one global table. InitServerTypes must run
 * before TranslateServerType can find these pairs; a text the table lacks comes back unchanged.
 */
#include "qb/ServerTypes.h"

namespace qb {

Dictionary<QString> dictServerTypes;

void InitServerTypes() {
    // Most of the plain names run both ways: "Quote" gives "Quote Server" and that gives "Quote"
    // again. "Chart Server" gives "Chart", which is no key itself and so stays as it is.
    static const char* const pairs[][2] = {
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
        {"Quote Server", "Quote"},
        {"Chart Server", "Chart"},
        {"Executor", "Order"},
        {"News Server", "News"},
        {"Ticker Alert", "TickerAlert"},
        {"FYI Server", "FYIHistory"},
        {"History Chart", "HistChart"},
    };
    // Starting from an empty table drops earlier entries, so a second call adds no key twice.
    dictServerTypes = Dictionary<QString>();
    for (const auto& pair : pairs)
        dictServerTypes.Add(QString::fromLatin1(pair[0]), QString::fromLatin1(pair[1]));
}

QString TranslateServerType(const QString& text) {
    return dictServerTypes.Exists(text) ? dictServerTypes.Item(text) : text;
}

} // namespace qb

#pragma once
// The texts that tell the platform about a recorded trade: the execution
// report for the trader's executor (manual and away layouts) and the notice
// to the configuration servers and front ends.
#include <QString>
#include <cstdint>

namespace qb {

// An action of the manual window: its recorded code, the side the executor
// reads and the kind (plain, opening or closing).
struct TradeAction {
    const char* option; // the option button's name
    const char* caption;
    const char* code;
    const char* side;
    const char* kind;
};
// Buy, Sell, Short Sell, Buy To Open, Buy To Close, Sell To Open, Sell To Close.
inline constexpr TradeAction kManualActions[] = {
    {"optBuy", "Buy", "B", "B", "x"},
    {"optSell", "Sell", "S", "S", "x"},
    {"optShortSell", "Short Sell", "T", "T", "x"},
    {"optBuyToOpen", "Buy To Open", "F", "B", "O"},
    {"optBuyToClose", "Buy To Close", "C", "B", "C"},
    {"optSellToOpen", "Sell To Open", "G", "S", "O"},
    {"optSellToClose", "Sell To Close", "H", "S", "C"},
};

// The values of a recorded trade as the messages carry them (texts as typed).
struct TradeReport {
    QString trader;
    QString symbol;
    QString quantity;
    QString side; // the manual side, or the away window's action letter
    QString price;
    QString market;
    QString mmid;
    QString liquidity;
    QString kind; // manual layout only
    int32_t rptid = 0;
};

// E|0|0|trader|symbol|quantity|side|price|market|mmid|liquidity|300|Y|kind|M|rptid|@ CR LF
QString ManualExecutionReport(const TradeReport& trade);
// The same with an empty field after the liquidity and the kind "x".
QString AwayExecutionReport(const TradeReport& trade);
// trader|%AT|symbol|side|quantity|price|market|mmid|trader@ (no line end).
QString AddTradeNotice(const TradeReport& trade);
// " (Buy)" and the like after an action code in the confirmation; "" for others.
QString ActionLabel(const QString& code);

} // namespace qb

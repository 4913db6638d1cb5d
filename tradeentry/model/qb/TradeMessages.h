#pragma once
// The actions of the trade entry windows and their labels; the texts that
// tell the platform about a recorded trade are built by MessageKinds.h.
#include "qb/MessageKinds.h"

#include <QString>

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

// " (Buy)" and the like after an action code in the confirmation; "" for others.
QString ActionLabel(const QString& code);

} // namespace qb

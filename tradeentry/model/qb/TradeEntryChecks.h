#pragma once
// What the trade entry windows check before they ask for a trade or a move
// and record it: the first check that fails gives the box the window shows.
#include "qb/Outcome.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace qb {

// A trade entered by hand or an away trade, its texts trimmed.
struct EnteredTrade {
    QString trader;
    bool traderAllowed = false; // one of the administrator's traders
    QString symbol;
    QString quantity;
    QString price;
    bool actionChosen = false;
    QString broker; // away trades only
};
// The manual window's checks, titled "Add Trades".
std::optional<Outcome<>::Refusal> CheckManualTrade(const EnteredTrade& trade);
// The away window's checks: "Add Away Trade" for a missing trader, "Add Away
// Trades" for the others; the broker last.
std::optional<Outcome<>::Refusal> CheckAwayTrade(const EnteredTrade& trade);

// A move of the selected positions, as typed.
struct EnteredMove {
    QString destination; // trimmed
    bool destinationAllowed = false;
    QString symbol;
    std::optional<int32_t> shares; // nullopt: not a whole number of shares
    QString reason;
};
std::optional<Outcome<>::Refusal> CheckPositionMove(const EnteredMove& move);

} // namespace qb

/*
 * Checks what was typed into the trade entry windows before it is used, and gives back the first
 * refusal or nothing when all is well. Each function lists its checks in a table, and FirstFailed
 * walks it from the top, so the order of the rows decides which message is shown.
 */
#include "qb/TradeEntryChecks.h"

#include "qb/VbRuntime.h"

namespace qb {

namespace {

struct Check {
    bool failed;
    const char* text;
    const char* title;
};

// Every condition is worked out while the table is built, before this runs, so no row may rely on
// an earlier one having passed. A null title becomes an empty string.
template <size_t N>
std::optional<Outcome<>::Refusal> FirstFailed(const Check (&checks)[N], int style) {
    for (const Check& check : checks)
        if (check.failed)
            return Outcome<>::Refusal{QString::fromLatin1(check.text), style,
                                      check.title ? QString::fromLatin1(check.title) : QString()};
    return std::nullopt;
}

} // namespace

std::optional<Outcome<>::Refusal> CheckManualTrade(const EnteredTrade& trade) {
    const char* title = "Add Trades";
    // With both trader and price empty, only the message about the trader comes back.
    const Check checks[] = {
        {trade.trader.isEmpty(), "Please enter a trader id", title},
        {!trade.traderAllowed, "Invalid trader id", title},
        {trade.symbol.isEmpty(), "Please enter a symbol", title},
        {trade.quantity.isEmpty(), "Please enter a quantity", title},
        {trade.price.isEmpty(), "Please enter a price", title},
        {!trade.actionChosen, "Please select action", title},
    };
    return FirstFailed(checks, vbOKOnly);
}

std::optional<Outcome<>::Refusal> CheckAwayTrade(const EnteredTrade& trade) {
    const char* title = "Add Away Trades";
    // Price is asked for before quantity here, the reverse of CheckManualTrade, and the broker
    // comes last.
    const Check checks[] = {
        {trade.trader.isEmpty(), "Trader Id Is Empty!", "Add Away Trade"},
        {!trade.traderAllowed, "Invalid Trader Id", title},
        {trade.symbol.isEmpty(), "Symbol Is Empty!", title},
        {trade.price.isEmpty(), "Price Is Empty", title},
        {trade.quantity.isEmpty(), "Quantity Is Empty", title},
        {!trade.actionChosen, "Unrecognize Action!", title},
        {trade.broker.isEmpty(), "Unknown Broker Selection", title},
    };
    return FirstFailed(checks, vbOKOnly);
}

std::optional<Outcome<>::Refusal> CheckPositionMove(const EnteredMove& move) {
    // A symbol made up of a number, such as 123, is refused like an empty one. An empty
    // destination and one that is not allowed share a message.
    const Check checks[] = {
        {move.destination.isEmpty() || !move.destinationAllowed, "enter valid destination ID.",
         nullptr},
        {move.symbol.isEmpty() || IsNumeric(move.symbol), "enter valid symbol.", nullptr},
        {!move.shares, "enter valid amount of shares.", nullptr},
        {move.reason.isEmpty(), "enter a reson to move the position.", nullptr},
    };
    return FirstFailed(checks, vbExclamation);
}

} // namespace qb

// What the trade entry windows refuse before they ask for anything: the
// first check that fails, with its box's text, title and icon.
#include "qb/TradeEntryChecks.h"

#include <functional>
#include <gtest/gtest.h>

using namespace qb;

namespace {

// What a check should answer. A default one, written {} in the tables, stands for an entry that is
// accepted.
struct Expected {
    QString text; // empty: nothing refused
    QString title;
};

// Compares one check's answer with the expected box. The icon comes as a separate argument because
// it is the same for all cases of a test.
void expectRefusal(const std::optional<Outcome<>::Refusal>& refusal, const Expected& expected,
                   int style) {
    if (expected.text.isEmpty()) {
        // The text after << is evaluated only when the expectation fails, which is when there is a
        // refusal to read, so the empty optional is never dereferenced.
        EXPECT_FALSE(refusal.has_value()) << refusal->text.toStdString();
        return;
    }
    // Leaves this helper, not the calling test, and keeps the lines below from reading an empty
    // optional.
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->text, expected.text);
    EXPECT_EQ(refusal->title, expected.title);
    EXPECT_EQ(refusal->style, style);
}

// A complete trade, with `change` made to it.
EnteredTrade trade(const std::function<void(EnteredTrade&)>& change) {
    // Filled by position: trader, whether he is allowed, symbol, quantity, price, whether an
    // action is chosen, broker. A field added or moved in EnteredTrade must be followed here.
    EnteredTrade entered{"T1", true, "IBM", "100", "12.5", true, "GSCO"};
    change(entered);
    return entered;
}

} // namespace

TEST(TradeEntryChecks, EachTradeWindowRefusesTheFirstMissingValueInItsOrder) {
    // The same changed entry goes to both checks, so a row shows side by side how the two windows
    // word and order their refusals. Several rows spoil a second, later value as well, to prove
    // that the earlier one is reported.
    const struct {
        const char* what;
        std::function<void(EnteredTrade&)> change;
        Expected manual;
        Expected away;
    } cases[] = {
        {"complete", [](EnteredTrade&) {}, {}, {}},
        {"no trader",
         [](EnteredTrade& t) {
             // The right and the symbol are gone too, yet the empty trader id is what gets
             // reported.
             t.trader.clear();
             t.traderAllowed = false;
             t.symbol.clear();
         },
         {"Please enter a trader id", "Add Trades"},
         {"Trader Id Is Empty!", "Add Away Trade"}},
        {"not his trader",
         [](EnteredTrade& t) {
             // The price is missing as well, so the trader's right is seen to be checked before
             // the values of the trade.
             t.traderAllowed = false;
             t.price.clear();
         },
         {"Invalid trader id", "Add Trades"},
         {"Invalid Trader Id", "Add Away Trades"}},
        {"no symbol",
         [](EnteredTrade& t) { t.symbol.clear(); },
         {"Please enter a symbol", "Add Trades"},
         {"Symbol Is Empty!", "Add Away Trades"}},
        // The manual window asks for the quantity first, the away one for the price.
        {"no quantity and no price",
         [](EnteredTrade& t) {
             t.quantity.clear();
             t.price.clear();
         },
         {"Please enter a quantity", "Add Trades"},
         {"Price Is Empty", "Add Away Trades"}},
        {"no quantity",
         [](EnteredTrade& t) { t.quantity.clear(); },
         {"Please enter a quantity", "Add Trades"},
         {"Quantity Is Empty", "Add Away Trades"}},
        {"no action",
         [](EnteredTrade& t) {
             // The broker is cleared too: the away check must name the action first, and the
             // broker only in the last case.
             t.actionChosen = false;
             t.broker.clear();
         },
         {"Please select action", "Add Trades"},
         {"Unrecognize Action!", "Add Away Trades"}},
        // Only the away window has a broker.
        {"no broker",
         [](EnteredTrade& t) { t.broker.clear(); },
         {},
         {"Unknown Broker Selection", "Add Away Trades"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // trade() builds a new entry for each call, so what one check is given cannot affect the
        // other.
        expectRefusal(CheckManualTrade(trade(c.change)), c.manual, vbOKOnly);
        expectRefusal(CheckAwayTrade(trade(c.change)), c.away, vbOKOnly);
    }
}

TEST(TradeEntryChecks, AMoveNeedsHisTraderASymbolWholeSharesAndAReason) {
    // Shares are an optional number: a value is a whole quantity, an empty optional means there is
    // none.
    const EnteredMove complete{"CAROL", true, "IBM", 100, "wrong account"};
    const struct {
        const char* what;
        std::function<void(EnteredMove&)> change;
        QString text;
    } cases[] = {
        {"complete", [](EnteredMove&) {}, ""},
        {"no destination",
         [](EnteredMove& m) {
             // The missing symbol must not be mentioned as long as the destination is missing.
             m.destination.clear();
             m.symbol.clear();
         },
         "enter valid destination ID."},
        {"not his trader", [](EnteredMove& m) { m.destinationAllowed = false; },
         "enter valid destination ID."},
        {"no symbol", [](EnteredMove& m) { m.symbol.clear(); }, "enter valid symbol."},
        {"a number for a symbol", [](EnteredMove& m) { m.symbol = "42"; }, "enter valid symbol."},
        {"no whole shares",
         [](EnteredMove& m) {
             // The reason is cleared as well, which shows that the shares are checked before it.
             m.shares.reset();
             m.reason.clear();
         },
         "enter valid amount of shares."},
        {"no reason", [](EnteredMove& m) { m.reason.clear(); },
         "enter a reson to move the position."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case changes its own copy, so the complete move stays complete for the next one.
        EnteredMove move = complete;
        c.change(move);
        // A refused move has a box with no title and the exclamation icon, unlike the refusals of
        // the trade windows. An empty text in the table means the move is accepted.
        expectRefusal(CheckPositionMove(move), {c.text, ""}, vbExclamation);
    }
}

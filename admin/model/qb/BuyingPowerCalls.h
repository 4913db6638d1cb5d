#pragma once
// The mass buying-power update's calls. Failures are thrown to the caller.
#include "ado/Ado.h"
#include "qb/Access.h"
#include "qb/Outcome.h"

#include <QString>
#include <functional>
#include <optional>

namespace qb {

// The firms' limits on new buying powers: "id:amount:" per trader, joined.
struct LimitsCheck {
    bool passed = false;
    QString reason; // why they refuse, when they do
};
LimitsCheck CheckMaxBPThresholds(ado::Connection& cn, const QString& traderData);

// Sets the buying powers: trader ids and amounts each joined by ",", in
// the same order.
void UpdateBuyingPowers(ado::Connection& cn, const QString& traderIds, const QString& amounts);

// The mass update as one operation: the firms' limits checked (skipped
// when there is no pair), then every buying power set. `traderData` as
// CheckMaxBPThresholds takes it; ids and amounts as UpdateBuyingPowers.
struct MassBuyingPower {
    QString traderData;
    QString traderIds;
    QString amounts;
};
// Its steps, as `step` is told them and as the failed part names them.
enum class MassBuyingPowerStep { CheckingLimits = 1, Updating };
// Refused when the limits refuse, with their reason in the box "Update
// failed". A step that failed is the one failed part of a done outcome
// (nothing was updated); done without one, every buying power is set.
// `step` is told each step as it starts.
using MassBuyingPowerEnd = WithParts<Nothing, MassBuyingPowerStep>;
Outcome<MassBuyingPowerEnd>
UpdateMassBuyingPower(const Access& access, const MassBuyingPower& update,
                      const std::function<void(const MassBuyingPowerStep&)>& step);

} // namespace qb

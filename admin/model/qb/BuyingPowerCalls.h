#pragma once
// The mass buying-power update's calls. Failures are thrown to the caller.
#include "ado/Ado.h"

#include <QString>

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

} // namespace qb

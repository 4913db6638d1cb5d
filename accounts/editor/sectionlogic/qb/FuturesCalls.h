#pragma once
// The Futures section's writes of the futures buying power.
#include "ado/Ado.h"

#include <QString>

namespace qb::futures {

// usp_FutSetBP: the trader's new futures buying power. false when no row was
// written: the trader is no futures trader permissioned for futures trading.
bool SetFuturesBuyingPower(const ado::Connection& cn, const QString& trader, double amount);

} // namespace qb::futures

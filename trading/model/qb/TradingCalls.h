#pragma once
// The Reports window's and the trade list's look-ups in the trading
// database. Failures are thrown to the caller.
#include "ado/Ado.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace qb {

// The firms' MPIDs the Reports window offers, trimmed; none when no row.
QStringList ValidFirms(ado::Connection& cn);
// The address of the executor that holds the order with this executor
// order id, trimmed; empty when no executor has it. A NULL address is
// Invalid use of Null.
QString ExecutorAddressOfOrder(ado::Connection& cn, int32_t tkid);

} // namespace qb

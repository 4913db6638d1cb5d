#pragma once
// The trade entry windows' procedure calls, each on the connection it is given.
#include "ado/Ado.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace qb {

// The executing brokers of a trader (UA_GetTraderBrokers), NULL and blank
// names left out, in the procedure's order.
QStringList TraderBrokers(const ado::Connection& cn, const QString& trader);

// One position moved from one trader to another (usp_MovePosition_V2).
struct PositionMove {
    int32_t shares = 0;
    QString source;
    QString destination;
    QString symbol;
    QString audit; // the administrator
    QString ip;    // the workstation's address
    QString reason;
};
// true when the procedure answers 0 (moved); throws on a failed call.
bool MovePosition(const ado::Connection& cn, const PositionMove& move);

} // namespace qb

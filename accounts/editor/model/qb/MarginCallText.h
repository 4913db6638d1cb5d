#pragma once
// The Margin Calls section's two text boxes.

#include "qb/Currency.h"

#include <QDate>
#include <QList>
#include <QString>

namespace qb::margin {

inline constexpr const char* kNoEquityCalls = "No outstanding margin calls";
inline constexpr const char* kNoFuturesCalls = "No outstanding future margin calls";

struct EquityCall {
    QString branch;
    QString type;
    QString amount; // the column's value as text, unformatted
    QDate date;
    QString description;
};

struct FuturesCall {
    QString account;
    Currency amount;
    QDate date;
};

// One block of five lines per call, each block followed by an empty line;
// kNoEquityCalls when there is none.
QString EquityCallsText(const QList<EquityCall>& calls);
// "Account #:", "Amount:" (two decimals, grouped) and "Date:" (short date)
// per call, each followed by an empty line; kNoFuturesCalls when none.
QString FuturesCallsText(const QList<FuturesCall>& calls);

} // namespace qb::margin

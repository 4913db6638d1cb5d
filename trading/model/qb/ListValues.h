#pragma once
// The values the trade and ticket queries take from the Reports window's
// criteria, and how wide each of their text parameters is: the launch
// refuses a longer text rather than have the query fail on it.
#include "qb/ReportCriteria.h"

#include <QString>
#include <QVariant>

namespace qb {

namespace list_widths {
inline constexpr int kTime = 12;
inline constexpr int kTrader = 8;
inline constexpr int kSymbol = 35;
inline constexpr int kRoute = 6; // MMID, or the ticket's preferred route
inline constexpr int kAction = 6;
inline constexpr int kMarket = 6;
inline constexpr int kRepCode = 3;
inline constexpr int kParent = 8;
inline constexpr int kRuxa = 15;
inline constexpr int kSolicited = 1;
inline constexpr int kSecurityType = 10;
inline constexpr int kFirm = 4;
inline constexpr int kUnderlyer = 35;
inline constexpr int kLiquidity = 1;
inline constexpr int kOrderType = 50;
} // namespace list_widths

// The list's text unless empty or "All Markets", replaced by the first
// selected market option (SOES, SNET, ISLD, NONE, NYSE); "AWAY" for away trades.
QString ListMarket(const ReportCriteria& criteria, bool awayTrades);

// @IsUnsolicited: "Y" for "Unsolicited", "N" for "Solicited", NULL for an
// empty choice; any other text is passed on as typed.
QVariant SolicitedValue(const QString& choice);

} // namespace qb

#pragma once
// Server codes of the trader-to-server table tblUserServers and the
// per-trader configuration keys that belong to them.
#include <QString>

namespace qb {

// "SRV_Ip_Quote" for QSL and the like; empty for a code without a key (QSR, EXR).
QString ServerCodeKey(const QString& code);
bool IsQuoteServerCode(const QString& code); // QSL, QSR
bool IsExecutorCode(const QString& code);    // EXL, EXR
// The code of an entry of server host management, by its display name
// (Quote Server QSL, Chart Server CHL, Executor EXL, FYI Server FYL); empty
// for the others.
QString ServerEntryCode(const QString& displayName);

} // namespace qb

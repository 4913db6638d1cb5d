#pragma once
// What the account editor's Logoff button sends for the loaded trader.
#include <QString>

namespace qb::logoff {

// The log-off request for front end `frontEndCode` (0: every front end).
QString LogoffMessage(int frontEndCode);

struct LogoffTexts {
    QString update; // update channel: id@|LO@|
    QString admin;  // admin channel and configuration servers: id|%LO|0|id@
};

// The texts for one trader id (trimmed here). An empty id, or one holding a
// character that frames the messages, raises a RuntimeError: nothing may go
// out without its recipient.
LogoffTexts TraderLogoffTexts(const QString& traderId);

} // namespace qb::logoff

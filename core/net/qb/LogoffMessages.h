#pragma once
// What a log-off sends: the account editor's log-off of its trader and the
// log-off window's, for one front end (0: every front end).
#include "qb/Outcome.h"

#include <QString>
#include <QStringList>

namespace qb::logoff {

// The log-off request for front end `frontEndCode`: "%LO|" and the code.
QString LogoffMessage(int frontEndCode);

struct LogoffTexts {
    QString update; // update channel
    QString admin;  // admin channel
    QString config; // configuration servers
};

// One trader: id@|LO@| on the update channel, id|%LO|fe|id@ on the admin
// channel and to the configuration servers. The id is trimmed; an empty one,
// or one holding what frames the messages (MessageKinds.h), is refused:
// nothing may go out without its recipient.
Outcome<LogoffTexts> TraderLogoffTexts(const QString& traderId, int frontEndCode = 0);

// Several traders in one set: T1@T2@|LO@| , T1|T2|%LO|fe@ and, to the
// configuration servers, T1|%LO|fe|T1@T2|%LO|fe|T2@ .
Outcome<LogoffTexts> GroupLogoffTexts(const QStringList& traderIds, int frontEndCode);

} // namespace qb::logoff

#pragma once
// Sessions a connection has closed wait here for the next open with the same
// settings, as the provider's session pooling keeps them: an open then costs
// a round trip instead of a new server process. A session comes back clean
// (its locks, temporary tables, cursors and settings discarded) and is closed
// after a minute unused; one opened ahead waits for its first open.
#include <QByteArray>
#include <libpq-fe.h>

namespace ado::detail {

// A live pooled session opened with `key`, or null.
PGconn* takePooledSession(const QByteArray& key);
// Keeps `pg` for the next open with `key` when it is idle and comes back
// clean within `waitMs`; closes it otherwise. Takes it either way.
void poolSession(const QByteArray& key, PGconn* pg, int waitMs = 2000);
void closePooledSessions();

// Whether the server has ended this idle session: its last message (a FATAL
// one, or the warning of an immediate shutdown) or the end of the
// connection is already here. Reads what has arrived without waiting; the
// caller installs its notice receiver again afterwards.
bool serverEndedSession(PGconn* pg);

} // namespace ado::detail

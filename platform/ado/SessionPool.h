#pragma once
// Sessions a connection has closed wait here for the next open with the same
// settings, as the provider's session pooling keeps them: an open then costs
// nothing instead of a new server process. Neither giving a session back nor
// taking it waits for the server: a session that was used is cleaned (its
// locks, temporary tables, cursors and settings discarded) in the first flush
// of its next use, and one the server ended meanwhile is found by what it
// sent before it went. A session is closed after a minute unused; one opened
// ahead waits for its first open.
#include <QByteArray>
#include <libpq-fe.h>

namespace ado::detail {

// A live pooled session opened with `key`, or null; *dirty: it was used
// and must be cleaned before its next statement.
PGconn* takePooledSession(const QByteArray& key, bool* dirty);
// Keeps `pg` for the next open with `key` when it is idle; closes it
// otherwise. Takes it either way.
void poolSession(const QByteArray& key, PGconn* pg, bool dirty);
void closePooledSessions();
// Set on the threads that open sessions ahead.
extern thread_local bool openingAhead;

// Whether the server has ended this idle session: its last message (a FATAL
// one, or the warning of an immediate shutdown) or the end of the
// connection is already here. Reads what has arrived without waiting; the
// caller installs its notice receiver again afterwards.
bool serverEndedSession(PGconn* pg);

} // namespace ado::detail

#pragma once
// The executor link of the trade entry windows: the execution report of a
// recorded trade goes to the trader's executor over a TCP connection of its
// own, and every send ends in one audit record (code 4).
#include <QObject>
#include <QString>
#include <cstdint>

namespace qb {

class Session;

inline constexpr quint16 kExecutorPort = 11150;
// How long a send waits for its connection before it counts as failed (ms).
inline constexpr int kExecutorConnectTimeout = 30000;

// Looks up the trader's executor (UA_GetIPAddressForSSL on the session's
// current connection) and
// starts sending `message` there; returns at once. No address: the box
// "Unable to retrieve executor ip for <trader>" and nothing is sent. A failed
// lookup goes to the error box. Each send has its own socket, which outlives
// the window that started it, so a later trade or a closed window never drops
// it. The send then writes "Successfully added trade <message> to executor
// <host>" or "Unable to add trade <message> to executor <host>" (the latter
// also in a box). True when a send was started.
bool SendTradeToExecutor(Session& session, const QString& traderId, const QString& message,
                         quint16 port = kExecutorPort);

// Sends started and not yet ended with their audit record.
int PendingExecutorSends();

} // namespace qb

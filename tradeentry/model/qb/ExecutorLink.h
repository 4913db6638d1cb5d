#pragma once
// The executor link of the trade entry windows: the execution report of a
// recorded trade goes to the trader's executor over a TCP connection of its
// own, and every send ends in one audit record (code 4).
#include "qb/Access.h"
#include "qb/Outcome.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace qb {

inline constexpr quint16 kExecutorPort = 11150;
// How long a send waits for its connection before it counts as failed (ms).
inline constexpr int kExecutorConnectTimeout = 30000;

// The address of the trader's executor (UA_GetIPAddressForSSL for the
// trimmed id), trimmed; nothing when the trader has none.
Outcome<std::optional<QString>> FindTradeExecutor(const Access& access, const QString& traderId);
// "Unable to retrieve executor ip for <trader>".
QString NoExecutorAddressText(const QString& traderId);

// Starts sending `message` to the executor at `host` and returns at once.
// Each send has its own socket, which outlives the window that started it,
// so a later trade or a closed window never drops it. The send then writes
// the audit record "Successfully added trade <message> to executor <host>"
// or "Unable to add trade <message> to executor <host>" off the GUI thread,
// and hands `ended` the record's outcome and, for a send that did not reach
// the executor, that text (the starter shows both, the record's first).
using ExecutorSendEnded =
    std::function<void(const Outcome<Nothing>& written, const std::optional<QString>& unsent)>;
void StartExecutorSend(const Access& access, const QString& host, const QString& message,
                       ExecutorSendEnded ended, quint16 port = kExecutorPort);

// The record of a trade whose message to the executor was refused:
// "Unable to add trade for <trader>: " and the refusal.
QString UnsentTradeText(const QString& traderId, const Outcome<QString>& refused);

// Sends started and not yet ended with their audit record.
int PendingExecutorSends();

} // namespace qb

#pragma once
// The boxes of a start-up that stops before the login window shows.
#include "qb/Outcome.h"

#include <QString>
#include <exception>

namespace qb {

// The settings cannot be read, or the scrambler they need cannot be made:
// `text` says which file, where and what to do.
void ShowStartupStopped(const QString& text);
// Anything else that stopped the reading of the settings.
void ShowStartupRunTimeError(const std::exception& error);
// The opening of the shared connections failed as a whole.
void ShowSharedConnectionsFailure(const DbFailure& failure);
// A shared connection ("current", "backup", "historic") that did not open:
// its box, then one with the provider's errors when there are any. A failure
// with neither number nor text is a connection that did not open without an error.
void ShowSharedConnectionFailure(const QString& which, const DbFailure& failure);

} // namespace qb

#pragma once

namespace qb {

class Session;

// Makes the trade and position entry windows known by their names. A new window of the
// subsystem adds its line here.
void RegisterTradeEntryWindows(Session& session);

} // namespace qb

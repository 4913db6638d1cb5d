#pragma once

namespace qb {

class Session;

// Makes the Reports window and its trade list known by their names. A new window of the
// subsystem adds its line here.
void RegisterTradingWindows(Session& session);

} // namespace qb

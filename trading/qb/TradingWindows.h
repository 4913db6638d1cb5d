#pragma once

namespace qb {

// Makes the Reports window and its trade list known by their names. A new window of the
// subsystem adds its line here.
void RegisterTradingWindows();

} // namespace qb

#pragma once

namespace qb {

// Makes the windows of the logged-on traders and the servers known by their names. A new window of
// the subsystem adds its line here.
void RegisterSessionsWindows();

} // namespace qb

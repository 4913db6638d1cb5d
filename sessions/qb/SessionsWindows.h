#pragma once

namespace qb {

class Session;

// Makes the windows of the logged-on traders and the servers known by their names. A new window of
// the subsystem adds its line here.
void RegisterSessionsWindows(Session& session);

} // namespace qb

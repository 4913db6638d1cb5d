#pragma once

namespace qb {

class Session;

// Makes the report windows known by their names. A new window of the
// subsystem adds its line here.
void RegisterReportsWindows(Session& session);

} // namespace qb

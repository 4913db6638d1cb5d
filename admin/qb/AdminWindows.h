#pragma once

namespace qb {

class Session;

// Makes the administration windows known by their names. A new window of the
// subsystem adds its line here.
void RegisterAdminWindows(Session& session);

} // namespace qb

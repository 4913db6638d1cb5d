#pragma once

namespace qb {

// Makes the administration windows known by their names. A new window of the
// subsystem adds its line here.
void RegisterAdminWindows();

} // namespace qb

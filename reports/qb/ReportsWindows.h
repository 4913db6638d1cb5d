#pragma once

namespace qb {

// Makes the report windows known by their names. A new window of the
// subsystem adds its line here.
void RegisterReportsWindows();

} // namespace qb

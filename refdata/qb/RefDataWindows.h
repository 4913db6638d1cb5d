#pragma once

namespace qb {

// Makes the reference data windows known by their names. A new window of the
// subsystem adds its line here.
void RegisterRefDataWindows();

} // namespace qb

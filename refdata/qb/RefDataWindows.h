#pragma once

namespace qb {

class Session;

// Makes the reference data windows known by their names. A new window of the
// subsystem adds its line here.
void RegisterRefDataWindows(Session& session);

} // namespace qb

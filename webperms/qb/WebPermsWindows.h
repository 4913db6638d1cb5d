#pragma once

namespace qb {

class Session;

// Makes the web permission manager known by its name. A new window of the
// subsystem adds its line here.
void RegisterWebPermsWindows(Session& session);

} // namespace qb

#pragma once

namespace qb {

class Session;

// Makes the new trader's windows and the copy to other traders known by their names. A new window
// of the subsystem adds its line here.
void RegisterOnboardingWindows(Session& session);

} // namespace qb

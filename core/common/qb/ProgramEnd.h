#pragma once
#include <functional>

namespace qb {

// Ends the program. In the console the process ends here; tests install a
// hook that records the call, so a caller returns right after End().
void End(int exitCode = 0);
void SetEndHook(std::function<void(int)> hook); // empty: back to ending the process

} // namespace qb

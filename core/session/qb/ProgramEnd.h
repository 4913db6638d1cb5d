#pragma once
#include <functional>

namespace qb {

// Ends the program. In the console the process ends here; tests install a
// hook that records the call, so a caller returns right after End().
void End(int exitCode = 0);
void SetEndHook(std::function<void(int)> hook); // empty: back to ending the process
// Runs before the process ends (at End and at the end of main): work still
// running on other threads is stopped while what it uses is still there.
void SetBeforeEnd(std::function<void()> step);
void RunBeforeEnd();

} // namespace qb

#pragma once
// Windows opened by name in a test, released at its end.

namespace qbtest {

// Runs the releases that closed windows asked for, and pending events.
void FlushDeletes();
// Releases every window the window registry knows as loaded, then flushes.
void ReleaseLoadedWindows();

} // namespace qbtest

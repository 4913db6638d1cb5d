#pragma once
// Tests wait for the operations a click or a key started, as the
// administrator waits for the window to answer.

namespace qbtest {

// Runs the events until no operation runs and no outcome waits to be taken
// (those an outcome starts included), nor a window for the trader list. After a minute
// without that, fails the running test and returns false.
bool WaitForOperations();

} // namespace qbtest

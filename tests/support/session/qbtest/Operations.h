#pragma once
// Tests wait for the operations a click or a key started, as the
// administrator waits for the window to answer.

class QObject;

namespace qbtest {

// Runs the events until no operation runs and no outcome waits to be taken
// (those an outcome starts included), nor a window for the trader list. After a minute
// without that, fails the running test and returns false.
bool WaitForOperations();

// True while a list of `window` streams its rows (a load the runner does not
// count as running).
bool Loading(const QObject& window);
// As WaitForOperations, and until no list of `window` streams its rows.
bool WaitForLoads(const QObject& window);

} // namespace qbtest

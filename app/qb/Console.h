#pragma once

namespace qb {

class Session;

// What the console's main does around its event loop, for the program and for
// what measures it as it runs. StartConsole needs the application object and
// is false when start-up stopped; EndConsole follows the event loop.
bool StartConsole(Session& session);
void EndConsole(Session& session);

} // namespace qb

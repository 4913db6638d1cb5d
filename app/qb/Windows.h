#pragma once

namespace qb {

class Session;

// Makes every window of the console known by its name, so that windows open
// each other by name only. The program calls it once at start-up.
void RegisterWindows(Session& session);

} // namespace qb

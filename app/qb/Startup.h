#pragma once

namespace qb {

// The console's start-up: settings, unscrambling, the three shared
// connections, the configuration rows, the version and the server types, then
// the login window (shown modeless). True when the login window is up; false
// when start-up stopped (its boxes have been shown) and the program ends.
bool Main();

} // namespace qb

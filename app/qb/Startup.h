#pragma once

namespace qb {

class Session;

// The console's start-up, into the session: settings, unscrambling, the three
// shared connections, the configuration rows, the version and the server types, then
// the login window (shown modeless). True when the login window is up; false
// when start-up stopped (its boxes have been shown) and the program ends.
bool Main(Session& session);

} // namespace qb

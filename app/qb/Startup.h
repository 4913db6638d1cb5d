#pragma once

namespace qb {

class Session;

// The console's start-up, into the session: settings and unscrambling, then,
// off the GUI thread, the three shared connections and the configuration
// rows, then the server types and the login window (shown modeless). False
// when the settings stopped it (its box has been shown); a connection that
// fails later shows its boxes and ends the program.
bool Main(Session& session);

} // namespace qb

#pragma once

namespace qb {

class Session;

// Makes the account editor known by its name and every section of it known
// to the editor. A new section adds its line here.
void RegisterAccountsWindows(Session& session);

} // namespace qb

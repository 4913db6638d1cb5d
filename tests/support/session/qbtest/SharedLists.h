#pragma once
// Tests and benches load the session's shared lists as the console does:
// the main window's reads of the lists, put in place, and the trader list
// loaded beside them.
#include "qb/Session.h"

#include <initializer_list>

namespace qbtest {

enum class List { Offices, Firms, Administrators, MPIDs, Traders };

// Reads the lists named on the session's connections and puts them in
// place, each showing its own failures; the trader list (which brings the
// administrators) is waited for. After a minute without it, fails the
// running test and returns false.
bool LoadLists(qb::Session& session, std::initializer_list<List> lists);

} // namespace qbtest

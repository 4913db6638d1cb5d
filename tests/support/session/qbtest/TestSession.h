#pragma once
#include "qb/Session.h"

namespace qbtest {

// The session the tests' windows and calls run on; the window registry makes
// its windows for it.
qb::Session& TestSession();

} // namespace qbtest

#include "qbtest/TestSession.h"

#include "qb/Forms.h"

namespace qbtest {

qb::Session& TestSession() {
    // One for the test program, as the console has one for its run.
    static qb::Session session;
    qb::forms::UseSession(session);
    return session;
}

} // namespace qbtest

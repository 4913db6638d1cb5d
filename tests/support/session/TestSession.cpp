#include "qbtest/TestSession.h"

#include "qb/Forms.h"
#include "qb/Global.h"

namespace qbtest {

qb::Session& TestSession() {
    qb::Session& session = qb::ProcessSession();
    qb::forms::UseSession(session);
    return session;
}

} // namespace qbtest

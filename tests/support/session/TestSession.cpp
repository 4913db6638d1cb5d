#include "qbtest/TestSession.h"

#include "qb/ServerMessaging.h"

#include <QCoreApplication>

namespace qbtest {

namespace {

qb::Session& MadeSession() {
    static qb::Session session;
    qb::MakeMessaging(session);
    // Its services go while the application object still runs, as the console's do.
    qAddPostRoutine([] { TestSession().EndServices(); });
    return session;
}

} // namespace

qb::Session& TestSession() {
    // One for the test program, as the console has one for its run.
    static qb::Session& session = MadeSession();
    return session;
}

} // namespace qbtest

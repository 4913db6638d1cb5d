#include "qbtest/Operations.h"

#include "qb/Async.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace qbtest {

bool WaitForOperations() {
    QDeadlineTimer deadline(60000);
    while (!qb::async::Idle()) {
        if (deadline.hasExpired()) {
            ADD_FAILURE() << "An operation was still running a minute after it started";
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    // What the last outcome posted runs too.
    QCoreApplication::processEvents();
    return true;
}

} // namespace qbtest

#include "qbtest/Operations.h"

#include "qb/Async.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace qbtest {

bool WaitForOperations() {
    QDeadlineTimer deadline(60000);
    while (!qb::async::Idle()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    // What the last outcome posted runs too.
    QCoreApplication::processEvents();
    return true;
}

} // namespace qbtest

/*
 * Keeps the GUI event loop turning inside a test until background work has ended.
 * WaitForOperations watches the runner, Loading the window's own queries, and WaitForLoads goes
 * back and forth between the two until both are quiet.
 */
#include "qbtest/Operations.h"

#include "qb/Async.h"
#include "qb/BackgroundQuery.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>

namespace qbtest {

bool WaitForOperations() {
    QDeadlineTimer deadline(60000);
    while (!qb::async::Idle()) {
        if (deadline.hasExpired()) {
            ADD_FAILURE() << "An operation was still running a minute after it started";
            return false;
        }
        // Outcomes need the event loop to arrive, so a plain sleep here would wait out the whole
        // minute.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    // What the last outcome posted runs too.
    QCoreApplication::processEvents();
    return true;
}

bool Loading(const QObject& window) {
    // The search takes in nested children, so a query owned by a control inside the window counts
    // too.
    const QList<qb::BackgroundQuery*> loads = window.findChildren<qb::BackgroundQuery*>();
    return std::any_of(loads.begin(), loads.end(),
                       [](const qb::BackgroundQuery* load) { return load->isRunning(); });
}

bool WaitForLoads(const QObject& window) {
    // One minute for the loads of all rounds together; each WaitForOperations inside starts a
    // minute of its own.
    QDeadlineTimer deadline(60000);
    do {
        if (!WaitForOperations())
            return false;
        while (Loading(window)) {
            if (deadline.hasExpired()) {
                ADD_FAILURE() << "A list was still loading a minute after it started";
                return false;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
    } while (!qb::async::Idle()); // what the end of a load started
    return true;
}

} // namespace qbtest

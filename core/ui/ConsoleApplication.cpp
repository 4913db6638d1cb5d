#include "qb/ConsoleApplication.h"

#include "qb/Outcome.h"
#include "qb/ShowOutcome.h"

#include <QDebug>
#include <QMetaObject>
#include <QThreadPool>

#include <exception>

namespace qb {

namespace {

bool boxWaiting = false;

// The box comes after the event that threw, never inside its handler (a
// paint or a socket's event); one at a time, so a handler that throws at
// every event does not pile boxes up.
void ShowEscaped(const DbFailure& failure) {
    qCritical().noquote() << "Unhandled error" << failure.number << failure.description;
    if (boxWaiting)
        return;
    boxWaiting = true;
    QMetaObject::invokeMethod(
        qApp,
        [failure] {
            boxWaiting = false;
            ShowDBError(failure);
        },
        Qt::QueuedConnection);
}

} // namespace

ConsoleApplication::ConsoleApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // Qt's own pooled workers stay parked, as the runner's do: each one
    // ending at its expiry would wake the console at rest.
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
}

bool ConsoleApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowEscaped(DbFailure::Of(error));
    } catch (...) {
        ShowEscaped(UnexpectedFailure());
    }
    return false;
}

} // namespace qb

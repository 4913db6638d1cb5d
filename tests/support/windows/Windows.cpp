/*
 * Destroys the windows a test left loaded, then drains the deferred deletes and events.
 */
#include "qbtest/Windows.h"

#include "qb/Forms.h"
#include "qbtest/TestSession.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

namespace qbtest {

void FlushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void ReleaseLoadedWindows() {
    // Guarded pointers, since deleting one window may destroy another here; that entry then reads
    // null.
    QList<QPointer<QWidget>> left;
    for (QWidget* window : qb::forms::Loaded(qbtest::TestSession()))
        left.append(window);
    for (const QPointer<QWidget>& window : left)
        delete window.data();
    FlushDeletes();
}

} // namespace qbtest

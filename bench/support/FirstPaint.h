#pragma once
// The first paint of a top-level window of a class, for the start-up
// benchmark's child processes: once that paint has drawn the whole window,
// "ready" goes to standard output and the process ends.
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace bench {

class FirstPaint : public QObject {
public:
    explicit FirstPaint(const char* windowClass) : windowClass_(windowClass) {}
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (painted || event->type() != QEvent::Paint || !watched->isWidgetType() ||
            !static_cast<QWidget*>(watched)->isWindow() || !watched->inherits(windowClass_))
            return false;
        // The paint itself, so that it ends before "ready".
        QCoreApplication::instance()->removeEventFilter(this);
        QCoreApplication::sendEvent(watched, event);
        painted = true;
        return true;
    }

private:
    const char* windowClass_;
};

[[noreturn]] inline void reportWhenPainted(const FirstPaint& watch) {
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    std::_Exit(0);
}

} // namespace bench

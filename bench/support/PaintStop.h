#pragma once
// Stops a clock where the administrator sees the result: at the end of the
// first paint of a widget (a list's viewport, a window) once `ready` holds
// (its first rows are in, its load has ended). The paint is the widget's
// own, run from the event filter so that its end is timed.
//
//   QElapsedTimer clock;
//   bench::PaintStop firstRows(view->viewport(), [&] { return model->rowCount() > 0; }, clock);
//   clock.start(); click(); ... firstRows.ms()   // -1 until painted
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace bench {

class PaintStop : public QObject {
public:
    PaintStop(QWidget* widget, std::function<bool()> ready, const QElapsedTimer& clock)
        : widget_(widget), ready_(std::move(ready)), clock_(clock) {
        widget->installEventFilter(this);
    }
    ~PaintStop() override {
        if (widget_)
            widget_->removeEventFilter(this);
    }
    bool painted() const { return ms_ >= 0; }
    double ms() const { return ms_; }
    // Asks for the paint once ready, for a change the widget does not show
    // by itself (rows beyond its visible part).
    void ask() {
        if (widget_ && !painted())
            widget_->update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || painted() || watched != widget_ || !ready_())
            return false;
        widget_->removeEventFilter(this);
        QCoreApplication::sendEvent(watched, event);
        ms_ = clock_.nsecsElapsed() / 1e6;
        return true;
    }

private:
    QPointer<QWidget> widget_;
    std::function<bool()> ready_;
    const QElapsedTimer& clock_;
    double ms_ = -1;
};

} // namespace bench

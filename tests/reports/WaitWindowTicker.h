#pragma once
// A timer that ticks while a report loads behind the wait window: it counts
// its ticks (the events keep running), notes the window's label, and once
// the window has been shown for a few ticks acts on it once (say, Cancel).
#include "qb/frmPleaseWait.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <functional>

class WaitWindowTicker {
public:
    explicit WaitWindowTicker(std::function<void(qb::frmPleaseWait&)> act = {},
                              int shownTicksBeforeActing = 20)
        : act_(std::move(act)), actAfter_(shownTicksBeforeActing) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start();
    }

    int ticks = 0;      // while anything ran
    int shownTicks = 0; // while the wait window was shown
    QString label;      // the wait window's label, as last seen
    bool acted = false;

private:
    void tick() {
        ++ticks;
        qb::frmPleaseWait* wait = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* candidate = qobject_cast<qb::frmPleaseWait*>(window);
                candidate && candidate->isVisible())
                wait = candidate;
        if (!wait)
            return;
        ++shownTicks;
        label = wait->lblWait->text();
        if (act_ && !acted && shownTicks >= actAfter_) {
            acted = true;
            act_(*wait);
        }
    }

    std::function<void(qb::frmPleaseWait&)> act_;
    int actAfter_;
    QTimer timer_;
};

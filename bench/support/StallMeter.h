#pragma once
// The gaps between the GUI thread's turns of its event loop, and the time
// it waited in them: a gap less the thread's processor time in it.
#include "BenchSupport.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

namespace bench {

class StallMeter {
public:
    StallMeter() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    }
    void start() {
        waited_ = longest_ = longestCpu_ = 0;
        clock_.start();
        last_ = 0;
        lastCpu_ = threadCpuNs();
        timer_.start();
    }
    void stop() {
        tick();
        timer_.stop();
    }
    double waitedMs() const { return waited_; }
    double longestMs() const { return longest_; }
    // The thread's own processor time in the longest gap: the rest of it the
    // thread waited (for a lock, for the system, for a core).
    double longestCpuMs() const { return longestCpu_; }

private:
    void tick() {
        const double now = clock_.nsecsElapsed() / 1e6;
        const qint64 cpu = threadCpuNs();
        const double gap = now - last_;
        const double busy = (cpu - lastCpu_) / 1e6;
        if (gap > 10) { // a turn of the loop that did more than wait for its next event
            waited_ += std::max(0.0, gap - busy);
            if (gap > longest_) {
                longest_ = gap;
                longestCpu_ = busy;
            }
        }
        last_ = now;
        lastCpu_ = cpu;
    }
    QTimer timer_;
    QElapsedTimer clock_;
    double last_ = 0, waited_ = 0, longest_ = 0, longestCpu_ = 0;
    qint64 lastCpu_ = 0;
};

} // namespace bench

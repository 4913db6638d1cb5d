/*
 * Hands shared pointers to one background thread that drops them, so the caller does not wait for
 * a destructor. Callers queue under a mutex and wake the thread; WaitForReleases sleeps until the
 * queue is empty and no release is running.
 */
#include "qb/Heap.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace qb {

namespace {

struct Releaser {
    std::mutex lock;
    std::condition_variable work, idle;
    std::deque<std::shared_ptr<void>> queue;
    bool busy = false;
    int asked = 0;
};

Releaser& releaser() {
    static Releaser* const shared = new Releaser; // outlives every static that releases
    return *shared;
}

[[noreturn]] void releaseInTurn() {
#if defined(__linux__)
    // Freeing is never urgent: the interface thread and the loaders go first.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
    Releaser& r = releaser();
    for (;;) {
        std::shared_ptr<void> next;
        {
            std::unique_lock hold(r.lock);
            r.busy = false;
            r.idle.notify_all();
            r.work.wait(hold, [&] { return !r.queue.empty(); });
            next = std::move(r.queue.front());
            r.queue.pop_front();
            // Set under the same lock as the pop, so a waiter never sees an empty queue while the
            // last release still runs.
            r.busy = true;
        }
        // Done outside the lock: a destructor that queues another release would otherwise deadlock
        // on the mutex.
        next.reset();
    }
}

} // namespace

namespace detail {
void ReleaseOnReleaser(std::shared_ptr<void> held) {
    Releaser& r = releaser();
    static std::once_flag started;
    std::call_once(started, [] { std::thread(releaseInTurn).detach(); });
    {
        const std::lock_guard hold(r.lock);
        r.queue.push_back(std::move(held));
        ++r.asked;
    }
    r.work.notify_one();
}
} // namespace detail

int ReleasesAsked() {
    Releaser& r = releaser();
    const std::lock_guard hold(r.lock);
    return r.asked;
}

void WaitForReleases() {
    Releaser& r = releaser();
    std::unique_lock hold(r.lock);
    r.idle.wait(hold, [&] { return r.queue.empty() && !r.busy; });
}

} // namespace qb

#include "qb/Heap.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(__GLIBC__)
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <malloc.h>
#include <mutex>
#include <thread>
#endif

namespace qb {

#if defined(__GLIBC__)
namespace {

constexpr size_t kFall = size_t(64) * 1024 * 1024;
constexpr int kKeptFree = 128 * 1024 * 1024;
// While a closed list's rows are freed: what comes free at the top of a heap
// goes back at once. Only then does a loader's heap shrink: a trim leaves
// the top of the heaps of other threads as it is.
constexpr int kGivenBackFree = 1024 * 1024;
constexpr std::chrono::milliseconds kLook{250};
// Less than this moved over a look: the heap is still. The rows count as
// freed once it has been still for a few looks in a row: on a busy machine the
// thread that frees them can stand for a look or two.
constexpr size_t kStill = 1024 * 1024;
constexpr int kStillLooks = 4;
// A list's memory may come free a while after its window has gone (a loader
// ending its read, a deferred delete): watched this many looks after each note.
constexpr int kLooksAfterNote = 40;

struct Watch {
    std::mutex lock;
    std::condition_variable noted;
    int looksLeft = 0;
    bool keeping = false;   // KeepFreedMemory has run
    bool trimAsked = false; // a list has gone: trim once the heap settles
    bool lowered = false;   // the heaps give back what comes free at their top
    int stillLooks = 0;     // looks in a row, since the heaps were lowered, without a fall
    int givenBack = 0;      // GiveBackFreedMemory calls
};

Watch& watch() {
    static Watch* const shared = new Watch; // the watcher outlives every static
    return *shared;
}

// Sleeps until memory may have come free, then looks; at rest the process
// has nothing to wake it.
void waitForWork(size_t& peak, size_t& previous, bool& fallenBefore) {
    Watch& state = watch();
    std::unique_lock hold(state.lock);
    if (state.looksLeft == 0) {
        state.noted.wait(hold, [&] { return state.looksLeft > 0; });
        // Unwatched meanwhile, the peak is what the heaps still hold.
        const auto info = mallinfo2();
        peak = info.uordblks + info.fordblks;
        previous = info.uordblks;
        fallenBefore = false;
    }
    --state.looksLeft;
}

// The heaps keep their free tops again (a load that follows takes them) once
// the rows have been freed: not while the heap still falls, however long the
// freeing takes on a busy machine, unless the watcher stops looking.
void keepFreeTopsAgain(Watch& state, bool falling) {
    std::lock_guard hold(state.lock);
    state.stillLooks = falling ? 0 : state.stillLooks + 1;
    if (!state.lowered || (state.stillLooks < kStillLooks && state.looksLeft > 0))
        return;
    mallopt(M_TRIM_THRESHOLD, kKeptFree);
    state.lowered = false;
}

// A trim asked for when a list went, once nothing takes memory again (or
// when the watcher stops looking).
bool trimDue(Watch& state, bool settled) {
    std::lock_guard hold(state.lock);
    if (!state.trimAsked || (!settled && state.looksLeft > 0))
        return false;
    state.trimAsked = false;
    return true;
}

[[noreturn]] void giveBackWhatStaysFree() {
    size_t peak = 0, previous = 0;
    bool fallenBefore = false;
    Watch& state = watch();
    for (;;) {
        waitForWork(peak, previous, fallenBefore);
        std::this_thread::sleep_for(kLook);
        const size_t inUse = mallinfo2().uordblks;
        keepFreeTopsAgain(state, inUse + kStill < previous);
        if (inUse > peak)
            peak = inUse;
        const bool fallen = peak - inUse >= kFall;
        if (trimDue(state, inUse <= previous) || (fallen && fallenBefore && inUse <= previous)) {
            malloc_trim(0);
            peak = inUse;
            fallenBefore = false;
        } else {
            fallenBefore = fallen;
        }
        previous = inUse;
    }
}

} // namespace
#endif

void KeepFreedMemory() {
#if defined(__GLIBC__)
    // The GUI thread alone on the main heap: sharing its lock with a loader
    // thread that allocates row after row held the GUI thread (painting a
    // list of a million rows) for up to a second. So the number of heaps is
    // left unbounded (a few per processor): with a bound, a further thread
    // is given one of the heaps in use, the GUI thread's among them. Each
    // loader's heap gives an emptied 64 MB part back at once, whatever the
    // trim threshold, which its next load pays in page faults.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, kKeptFree);
    {
        const std::lock_guard hold(watch().lock);
        watch().keeping = true;
    }
    static std::once_flag watching;
    std::call_once(watching, [] { std::thread(giveBackWhatStaysFree).detach(); });
#endif
}

void LookForFreedMemory() {
#if defined(__GLIBC__)
    Watch& state = watch();
    {
        const std::lock_guard hold(state.lock);
        state.looksLeft = kLooksAfterNote;
    }
    state.noted.notify_one();
#endif
}

void GiveBackFreedMemory() {
#if defined(__GLIBC__)
    Watch& state = watch();
    {
        const std::lock_guard hold(state.lock);
        if (state.keeping && !state.lowered) {
            mallopt(M_TRIM_THRESHOLD, kGivenBackFree);
            state.lowered = true;
        }
        state.stillLooks = 0;
        state.trimAsked = true;
        ++state.givenBack;
        state.looksLeft = kLooksAfterNote;
    }
    state.noted.notify_one();
#endif
}

int HeapGiveBacksAsked() {
#if defined(__GLIBC__)
    Watch& state = watch();
    const std::lock_guard hold(state.lock);
    return state.givenBack;
#else
    return 0;
#endif
}

int HeapLooksLeft() {
#if defined(__GLIBC__)
    Watch& state = watch();
    const std::lock_guard hold(state.lock);
    return state.looksLeft;
#else
    return 0;
#endif
}

} // namespace qb

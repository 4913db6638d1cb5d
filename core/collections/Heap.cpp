#include "qb/Heap.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(__GLIBC__)
#include <chrono>
#include <cstddef>
#include <malloc.h>
#include <mutex>
#include <thread>
#endif

namespace qb {

#if defined(__GLIBC__)
namespace {

constexpr size_t kFall = size_t(64) * 1024 * 1024;
constexpr std::chrono::milliseconds kLook{250};

[[noreturn]] void giveBackWhatStaysFree() {
    size_t peak = 0, previous = 0;
    bool fallenBefore = false;
    for (;;) {
        std::this_thread::sleep_for(kLook);
        const size_t inUse = mallinfo2().uordblks;
        if (inUse > peak)
            peak = inUse;
        const bool fallen = peak - inUse >= kFall;
        if (fallen && fallenBefore && inUse <= previous) {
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
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
    static std::once_flag watching;
    std::call_once(watching, [] { std::thread(giveBackWhatStaysFree).detach(); });
#endif
}

void MapAhead(const void* from, size_t bytes) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    // The pages wholly inside the range: those at its ends the writes map.
    static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = (uintptr_t(from) + page - 1) & ~(page - 1);
    const uintptr_t end = (uintptr_t(from) + bytes) & ~(page - 1);
    if (end > begin) // an older kernel refuses it; the writes then map the pages
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)from;
    (void)bytes;
#endif
}

} // namespace qb

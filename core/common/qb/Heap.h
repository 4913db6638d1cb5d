#pragma once
// How the process keeps freed memory. The console reloads lists of tens of
// thousands of rows; when the memory of one load goes back to the system, the
// next load has every page of it faulted in again, which costs more than
// building the rows. Kept, it serves the next load at once.
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qb {

// Large blocks come from the heap rather than from mappings of their own, and
// the heap keeps up to 128 MB free before it gives memory back.
inline void KeepFreedMemory() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
#endif
}

} // namespace qb

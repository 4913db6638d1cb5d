#pragma once
// How the process keeps freed memory. The console reloads lists of tens of
// thousands of rows; when the memory of one load goes back to the system, the
// next load has every page of it faulted in again, which costs more than
// building the rows. Kept, it serves the next load at once. Memory that lies
// unused once a list has gone (a window of a million rows closed) goes back.

#include <cstddef>

namespace qb {

// Every thread takes its memory from the one main heap (the loaders' threads
// included), large blocks come from it rather than from mappings of their
// own, and it keeps up to 128 MB free before it gives memory back itself.
// A thread of its own watches the heap: when what is in use has fallen by
// 64 MB or more from its peak and stayed down for a quarter of a second (no
// load is taking the memory again), the free memory goes back to the system.
void KeepFreedMemory();

// Maps in one go the pages of [from, from + bytes) that were never written,
// ahead of the writes that fill them, leaving what they hold as it is. Where
// each first write to a page traps on its own (a virtual machine), a list
// built row by row spends more on those traps than on its rows.
void MapAhead(const void* from, size_t bytes);

} // namespace qb

#pragma once
// How the process keeps freed memory. The console reloads lists of tens of
// thousands of rows; when the memory of one load goes back to the system, the
// next load has every page of it faulted in again, which costs more than
// building the rows. Kept, it serves the next load at once. Memory that lies
// unused once a list has gone (a window of a million rows closed) goes back.

#include <cstddef>

namespace qb {

// The GUI thread takes its memory from the main heap and the other threads
// (the loaders) from heaps of their own, so that the GUI thread never
// waits for their allocations; large blocks come from the heaps rather than
// from mappings of their own, and the main heap keeps up to 128 MB free
// before it gives memory back itself.
// A thread of its own watches the heap for ten seconds after each
// LookForFreedMemory: when what is in use has fallen by 64 MB or more from
// its peak and stayed down for a quarter of a second (no load is taking the
// memory again), the free memory goes back to the system. Otherwise it sleeps.
void KeepFreedMemory();

// Memory may have come free (a list emptied or freed): the heap is watched
// for a while. Any thread; cheap.
void LookForFreedMemory();

// A list's or report's rows are being freed for good (its window has gone,
// so no reload takes the memory again): from now until the watcher's next
// look what comes free at the top of any heap goes back at once, a loader's
// heap among them, and once the heap has settled the rest of the free memory
// goes back too, however little it is. GUI thread; cheap.
void GiveBackFreedMemory();

// How many times GiveBackFreedMemory was called.
int HeapGiveBacksAsked();

// How many more looks the watcher takes before it sleeps (0: asleep).
int HeapLooksLeft();

} // namespace qb

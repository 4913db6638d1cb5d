#pragma once
// Where the rows of a list go when the list goes. A list of a million rows
// took tens of thousands of blocks to build; freeing them, and giving their
// memory back to the system, on the interface thread would hold it for as
// long. So a list hands what it held to a thread of its own that destroys
// it there; rows kept in a MemoryPool (platform/base) go back to the system
// whole as their pool is destroyed. Nothing here changes how the process's
// heaps keep or give back memory.
//
//   ~ReportRowsModel() { ReleaseAside(std::move(store_)); }
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace qb {

namespace detail {
void ReleaseOnReleaser(std::shared_ptr<void> held);
}

// Destroys `held` (moved in) on the releasing thread, soon, in the order
// given. Any thread; what is handed over must not need the thread that
// made it (no QObject).
template <typename T> void ReleaseAside(T&& held) {
    using Held = std::decay_t<T>;
    detail::ReleaseOnReleaser(std::make_shared<Held>(std::forward<T>(held)));
}

// How many hand-overs ReleaseAside has had; waits until all of them so far
// were destroyed (tests and benchmarks).
int ReleasesAsked();
void WaitForReleases();

} // namespace qb

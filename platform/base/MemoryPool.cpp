/*
 * Hands out memory by moving next_ forward through the newest mapped chunk, up to end_. When a
 * request does not fit, addChunk maps another chunk and the rest of the old one stays unused.
 * Blocks are not tracked singly: release unmaps all chunks together, and both the destructor and
 * move assignment go through it.
 */
#include "qb/MemoryPool.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <sys/mman.h>
#include <utility>

namespace qb {

namespace {
// Chunks grow with the pool, so that a small list takes little and a large
// one few mappings.
constexpr size_t kFirstChunk = size_t(64) * 1024;
constexpr size_t kLargestChunk = size_t(8) * 1024 * 1024;
constexpr size_t kPage = 4096;

size_t roundToPages(size_t bytes) {
    return (bytes + kPage - 1) / kPage * kPage;
}
} // namespace

MemoryPool::~MemoryPool() {
    release();
}

MemoryPool::MemoryPool(MemoryPool&& other) noexcept
    : chunks_(std::move(other.chunks_)), next_(std::exchange(other.next_, nullptr)),
      end_(std::exchange(other.end_, nullptr)), reserved_(std::exchange(other.reserved_, 0)) {
    other.chunks_.clear();
}

MemoryPool& MemoryPool::operator=(MemoryPool&& other) noexcept {
    if (this != &other) {
        release();
        chunks_ = std::move(other.chunks_);
        other.chunks_.clear();
        next_ = std::exchange(other.next_, nullptr);
        end_ = std::exchange(other.end_, nullptr);
        reserved_ = std::exchange(other.reserved_, 0);
    }
    return *this;
}

void MemoryPool::addChunk(size_t atLeast) {
    // A new chunk is as large as all reserved so far, giving 64, 64, 128, 256 KiB and so on up to
    // 8 MiB; a larger request raises its own chunk above that.
    const size_t grown = chunks_.empty() ? kFirstChunk : std::min(kLargestChunk, reserved_);
    const size_t size = roundToPages(std::max(atLeast, grown));
    void* base = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED)
        throw std::bad_alloc();
    chunks_.push_back({static_cast<char*>(base), size});
    reserved_ += size;
    next_ = static_cast<char*>(base);
    end_ = next_ + size;
}

void MemoryPool::reserve(size_t bytes) {
    if (size_t(end_ - next_) < bytes)
        addChunk(bytes);
}

void* MemoryPool::allocate(size_t bytes, size_t align) {
    const auto aligned = [&] {
        const auto at = reinterpret_cast<uintptr_t>(next_);
        // With align 8, address 13 becomes (13 + 7) & ~7 = 16; the mask works only for powers of
        // two.
        return reinterpret_cast<char*>((at + align - 1) & ~uintptr_t(align - 1));
    };
    char* at = next_ ? aligned() : nullptr;
    if (!at || at + bytes > end_) {
        // The extra align bytes cover rounding up the start, so the second attempt needs no check.
        addChunk(bytes + align);
        at = aligned();
    }
    next_ = at + bytes;
    return at;
}

void MemoryPool::release() {
    for (const Chunk& chunk : chunks_)
        ::munmap(chunk.base, chunk.size);
    chunks_.clear();
    next_ = end_ = nullptr;
    reserved_ = 0;
}

} // namespace qb

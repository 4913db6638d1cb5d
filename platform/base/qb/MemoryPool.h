#pragma once
// Memory that one list holds for its rows: taken from the system in chunks
// of the pool's own, never from the heaps the rest of the program allocates
// from, and given back to the system whole when the pool goes, on whichever
// thread lets it go. Nothing is freed on its own before that: a pool is
// filled once and dropped once, as a list's rows are.
//
//   qb::MemoryPool pool;
//   char* text = static_cast<char*>(pool.allocate(length + 1, 1));
#include <cstddef>
#include <vector>

namespace qb {

class MemoryPool {
public:
    MemoryPool() = default;
    ~MemoryPool();
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;
    MemoryPool(MemoryPool&& other) noexcept;
    MemoryPool& operator=(MemoryPool&& other) noexcept;

    // `bytes` aligned to `align` (a power of two, at most 64); throws
    // std::bad_alloc when the system has no more.
    void* allocate(size_t bytes, size_t align = alignof(std::max_align_t));
    // The pool's next chunk holds at least this much (a batch whose size is
    // known ahead takes one chunk).
    void reserve(size_t bytes);
    // Gives every chunk back.
    void release();
    size_t reservedBytes() const { return reserved_; }

private:
    struct Chunk {
        char* base;
        size_t size;
    };
    void addChunk(size_t atLeast);

    std::vector<Chunk> chunks_;
    char* next_ = nullptr;
    char* end_ = nullptr;
    size_t reserved_ = 0;
};

// A standard container's allocator over a pool: what the container frees
// stays in the pool until the pool goes (a container that grows by copying
// leaves its old arrays there). The pool must outlive the container.
template <typename T> class PoolAllocator {
public:
    using value_type = T;
    explicit PoolAllocator(MemoryPool* pool) noexcept : pool_(pool) {}
    template <typename U>
    PoolAllocator(const PoolAllocator<U>& other) noexcept : pool_(other.pool()) {}
    T* allocate(size_t n) { return static_cast<T*>(pool_->allocate(n * sizeof(T), alignof(T))); }
    void deallocate(T*, size_t) noexcept {}
    MemoryPool* pool() const noexcept { return pool_; }
    template <typename U> bool operator==(const PoolAllocator<U>& other) const noexcept {
        return pool_ == other.pool();
    }

private:
    MemoryPool* pool_;
};

} // namespace qb

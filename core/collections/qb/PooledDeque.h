#pragma once
// A deque for what a list keeps per row (its order, its sort keys): its
// blocks come from a memory pool of its own, never from the heap the rest of
// the program allocates from, so a list of a million rows that goes leaves
// no holes there that stay resident. Released (or destroyed), it hands its
// blocks to the releasing thread, which gives them back to the system whole.
//
//   qb::PooledDeque<int> rows;
//   rows.push_back(7);
//   rows.release(); // empty again
#include "qb/Heap.h"
#include "qb/MemoryPool.h"

#include <deque>
#include <memory>
#include <utility>

namespace qb {

template <typename T> class PooledDeque {
    using Items = std::deque<T, PoolAllocator<T>>;
    struct Held {
        MemoryPool pool;
        Items items{PoolAllocator<T>(&pool)};
    };

public:
    using value_type = T;
    using iterator = typename Items::iterator;
    using const_iterator = typename Items::const_iterator;

    PooledDeque() = default;
    ~PooledDeque() { release(); }
    PooledDeque(const PooledDeque& other) { *this = other; }
    PooledDeque& operator=(const PooledDeque& other) {
        if (this != &other) {
            release();
            if (!other.empty())
                items().assign(other.begin(), other.end());
        }
        return *this;
    }
    PooledDeque(PooledDeque&&) = delete;
    PooledDeque& operator=(PooledDeque&&) = delete;

    // Empty again; the blocks go to the releasing thread. A pool is taken
    // only once something is stored.
    void release() {
        if (held_)
            ReleaseAside(std::move(held_));
    }

    size_t size() const { return held_ ? held_->items.size() : 0; }
    bool empty() const { return size() == 0; }
    T& operator[](size_t i) { return held_->items[i]; }
    const T& operator[](size_t i) const { return held_->items[i]; }
    T& back() { return held_->items.back(); }
    const T& back() const { return held_->items.back(); }
    iterator begin() { return held_ ? held_->items.begin() : iterator(); }
    iterator end() { return held_ ? held_->items.end() : iterator(); }
    const_iterator begin() const { return held_ ? held_->items.cbegin() : const_iterator(); }
    const_iterator end() const { return held_ ? held_->items.cend() : const_iterator(); }
    void push_back(const T& value) { items().push_back(value); }
    void resize(size_t n) { resize(n, T()); }
    void resize(size_t n, const T& value) {
        if (n != size())
            items().resize(n, value);
    }
    template <typename... Args> iterator insert(const_iterator at, Args&&... args) {
        if (!held_)
            at = items().cbegin();
        return items().insert(at, std::forward<Args>(args)...);
    }
    iterator erase(const_iterator from, const_iterator to) {
        return held_ ? held_->items.erase(from, to) : iterator();
    }
    iterator erase(const_iterator at) { return held_->items.erase(at); }

private:
    Items& items() {
        if (!held_)
            held_ = std::make_unique<Held>();
        return held_->items;
    }

    std::unique_ptr<Held> held_;
};

} // namespace qb

#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace eng {

/// Small fixed-size blocks for what a farm makes by the thousand and frees by the thousand: scene
/// objects, their components and their liveness flags. Blocks are carved from chunks of many and
/// kept for reuse once given back, so building a farm costs a few chunk allocations instead of one
/// heap allocation per piece. A block is handed out again only after it was given back (its object
/// freed, or the last reference to a liveness flag dropped). Larger sizes, and builds with the address
/// sanitizer (which must see every free), go to the heap.
class BlockPool {
  public:
    static void* Take(std::size_t size);
    static void Give(void* block, std::size_t size) noexcept;
};

/// An allocator on the pool, for allocate_shared.
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}  // NOLINT: rebinding is implicit
    T* allocate(std::size_t n) { return static_cast<T*>(BlockPool::Take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { BlockPool::Give(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace eng

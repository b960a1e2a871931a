#pragma once

#include <array>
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
    static void* Take(std::size_t size) {
        if (kPooled && size - 1 < kLargest) {  // size 0 wraps around to the heap
            FreeBlock*& head = freeLists_[(size - 1) / kGrain];
            if (FreeBlock* block = head) {
                head = block->next;
                return block;
            }
        }
        return TakeSlowly(size);
    }
    static void Give(void* block, std::size_t size) noexcept {
        if (kPooled && block && size - 1 < kLargest) {
            auto* freed = static_cast<FreeBlock*>(block);
            FreeBlock*& head = freeLists_[(size - 1) / kGrain];
            freed->next = head;
            head = freed;
            return;
        }
        ::operator delete(block);
    }

  private:
    struct FreeBlock {
        FreeBlock* next;
    };
    static constexpr std::size_t kGrain = 16;      // block sizes are multiples of this (the heap's alignment)
    static constexpr std::size_t kLargest = 1024;  // above this a block comes from the heap
#if defined(__SANITIZE_ADDRESS__)
    static constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    static constexpr bool kPooled = false;
#else
    static constexpr bool kPooled = true;
#endif
#else
    static constexpr bool kPooled = true;
#endif

    /// A new chunk for the size's list, or the heap for sizes the pool does not keep.
    static void* TakeSlowly(std::size_t size);

    // Each thread keeps its own free lists, so taking and giving need no lock; a block given back on
    // another thread than the one it came from simply joins that thread's list.
    static inline thread_local std::array<FreeBlock*, kLargest / kGrain> freeLists_{};
};

/// An allocator on the pool, for allocate_shared and containers.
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

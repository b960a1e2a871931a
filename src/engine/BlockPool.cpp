#include "engine/BlockPool.h"

#include <array>
#include <mutex>
#include <vector>

namespace eng {

namespace {

constexpr std::size_t kGrain = 16;     // block sizes are multiples of this (the heap's alignment)
constexpr std::size_t kLargest = 512;  // above this a block comes from the heap
constexpr std::size_t kPerChunk = 64;  // blocks carved from one chunk
constexpr std::size_t kClasses = kLargest / kGrain;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

struct FreeBlock {
    FreeBlock* next;
};

// Each thread keeps its own free lists, so taking and giving need no lock; a block given back on
// another thread than the one it came from simply joins that thread's list.
thread_local std::array<FreeBlock*, kClasses> freeLists{};

// The chunks stay allocated for the program's life (a block may be given back at any time, even while
// the program ends) and stay reachable from here.
std::vector<void*>& Chunks() {
    static auto* chunks = new std::vector<void*>();
    return *chunks;
}
std::mutex& ChunksLock() {
    static auto* lock = new std::mutex();
    return *lock;
}

FreeBlock* Carve(std::size_t blockSize) {
    auto* chunk = static_cast<unsigned char*>(::operator new(blockSize* kPerChunk));
    {
        const std::lock_guard<std::mutex> hold(ChunksLock());
        Chunks().push_back(chunk);
    }
    FreeBlock* head = nullptr;
    for (std::size_t i = kPerChunk; i-- > 0;) {
        auto* block = reinterpret_cast<FreeBlock*>(chunk + i * blockSize);
        block->next = head;
        head = block;
    }
    return head;
}

}  // namespace

void* BlockPool::Take(std::size_t size) {
    if (!kPooled || size == 0 || size > kLargest)
        return ::operator new(size);
    const std::size_t cls = (size - 1) / kGrain;
    FreeBlock*& head = freeLists[cls];
    if (!head)
        head = Carve((cls + 1) * kGrain);
    FreeBlock* block = head;
    head = block->next;
    return block;
}

void BlockPool::Give(void* block, std::size_t size) noexcept {
    if (!block)
        return;
    if (!kPooled || size == 0 || size > kLargest) {
        ::operator delete(block);
        return;
    }
    FreeBlock*& head = freeLists[(size - 1) / kGrain];
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = head;
    head = freed;
}

}  // namespace eng

#include "engine/BlockPool.h"

#include <mutex>
#include <vector>

namespace eng {

namespace {

constexpr std::size_t kPerChunk = 64;  // blocks carved from one chunk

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

}  // namespace

void* BlockPool::TakeSlowly(std::size_t size) {
    if (!kPooled || size - 1 >= kLargest)
        return ::operator new(size == 0 ? 1 : size);
    const std::size_t cls = (size - 1) / kGrain;
    const std::size_t blockSize = (cls + 1) * kGrain;
    auto* chunk = static_cast<unsigned char*>(::operator new(blockSize* kPerChunk));
    {
        const std::lock_guard<std::mutex> hold(ChunksLock());
        Chunks().push_back(chunk);
    }
    // The first block is handed out; the others go on the list in address order.
    FreeBlock*& head = freeLists_[cls];
    for (std::size_t i = kPerChunk; i-- > 1;) {
        auto* block = reinterpret_cast<FreeBlock*>(chunk + i * blockSize);
        block->next = head;
        head = block;
    }
    return chunk;
}

}  // namespace eng

#include <cstdlib>
#include <iostream>
#include <new>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/FrameLog.h"
#include "app/GameApp.h"

// Every plain and array new of the game counts, per thread, so that `dump frames` can tell how many
// allocations a frame's update made (the music worker's do not belong to a frame). The aligned forms
// are left to the library.
namespace {

thread_local std::size_t allocations = 0;

void* Allocate(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

std::size_t AllocationCount() {
    return allocations;
}

}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
// The nothrow forms too, so that every form of delete meets memory from the new it belongs with (the
// library's temporary buffers use them; a sanitizer build checks the pairing).
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

int main(int argc, char** argv) {
    farm::FrameLog::allocationCount = AllocationCount;
#if defined(__GLIBC__)
    // The store's commit of each frame takes and frees a few hundred kilobytes of page buffers inside
    // SQLite; with the default trim threshold a young heap gives them back to the system and maps them
    // again every frame (page faults on every frame until the heap has grown holes).
    mallopt(M_TRIM_THRESHOLD, 16 << 20);
    mallopt(M_TOP_PAD, 1 << 20);
#endif
    std::string error;
    auto options = farm::Options::Parse(argc, argv, error);
    if (!options) {
        std::cerr << "farmhold: " << error << "\n" << farm::Options::Usage() << "\n";
        return farm::GameApp::kUsage;
    }
    farm::GameApp app(std::move(*options));
    return app.Run();
}

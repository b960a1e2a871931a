#pragma once

#include <cstddef>

// Built into each executable (the game, the test programs, the benchmarks), not into a library: it
// replaces the global operator new, which only a program may do once.
namespace farm {

/// Heap allocations made through operator new by the calling thread since it started; the difference
/// across a call shows whether that call allocates (a worker's allocations never count for a frame).
std::size_t AllocationsOnThisThread();

/// Keeps freed heap for the next frame: the store's commit of each frame takes and frees a few hundred
/// kilobytes of page buffers inside SQLite, and with glibc's default trim threshold a young heap gives
/// them back to the system and maps them again every frame (page faults every frame). Does nothing
/// outside glibc.
void KeepFreedHeapForFrames();

}  // namespace farm

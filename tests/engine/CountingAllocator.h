#pragma once

#include <cstddef>

namespace eng::test {

/// Heap allocations made through operator new by this thread since the program started; the difference
/// across a call shows whether it allocates.
std::size_t AllocationCount();

}  // namespace eng::test

#pragma once

#include <cstddef>
#include <vector>

#include <nlohmann/json.hpp>

namespace farm {

/// What each frame of a scripted run cost, kept for `dump frames`: the last kCapacity frames, in storage
/// taken once, so that recording a frame allocates nothing.
class FrameLog {
  public:
    static constexpr std::size_t kCapacity = 10000;

    struct Frame {
        double updateMicroseconds = 0.0;
        double drawMicroseconds = 0.0;
        long long allocations = -1;  ///< heap allocations of the update; -1 when nothing counts them
    };

    /// Heap allocations so far on this thread, when the executable counts them (main.cpp sets it).
    static std::size_t (*allocationCount)();

    FrameLog();
    void Record(const Frame& frame);
    /// The frames recorded since the last call, oldest first, as `dump frames` prints them; then forgets
    /// them.
    nlohmann::json Take();

  private:
    std::vector<Frame> ring_;
    std::size_t next_ = 0;   // where the next frame goes
    std::size_t count_ = 0;  // frames held, at most kCapacity
};

}  // namespace farm

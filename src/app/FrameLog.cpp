/*
 * Keeps frame costs in a fixed ring that overwrites its oldest entry once full, and turns them
 * into JSON on request.
 */
#include "app/FrameLog.h"

namespace farm {

std::size_t (*FrameLog::allocationCount)() = nullptr;

FrameLog::FrameLog() : ring_(kCapacity) {}

void FrameLog::Record(const Frame& frame) {
    ring_[next_] = frame;
    next_ = (next_ + 1) % kCapacity;
    if (count_ < kCapacity)
        ++count_;
}

nlohmann::json FrameLog::Take() {
    nlohmann::json frames = nlohmann::json::array();
    // Adding kCapacity first keeps the unsigned subtraction from wrapping: with next_ at 3 and 5
    // frames held, first is 9,998.
    const std::size_t first = (next_ + kCapacity - count_) % kCapacity;
    for (std::size_t i = 0; i < count_; ++i) {
        const Frame& f = ring_[(first + i) % kCapacity];
        frames.push_back(
            {{"update", f.updateMicroseconds},
             {"draw", f.drawMicroseconds},
             {"allocations", f.allocations < 0 ? nlohmann::json(nullptr) : nlohmann::json(f.allocations)}});
    }
    count_ = 0;
    return frames;
}

}  // namespace farm

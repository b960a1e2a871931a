#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/BlockPool.h"
#include "engine/Routine.h"
#include "engine/Time.h"

namespace eng {

class Component;

/// Resumes suspended routines once their waits have elapsed. Game-second waits count on the frame step:
/// a wait of 1 s at 60 frames per second resumes 60 frames later; every wait lasts at least one frame.
class RoutineScheduler {
  public:
    ~RoutineScheduler();

    /// Runs the routine until its first wait and keeps it if it did not finish.
    RoutineId Start(Component& owner, Routine routine, const Time& now);
    /// Stops one routine. Safe from inside it: it is then never resumed and freed once it suspends.
    void Stop(RoutineId id);
    void StopAll(const Component& owner);
    /// Stops every routine of all these owners in one pass over the routines (a destroyed scene's
    /// components); the stopped frames are freed once none of them is listed any more.
    void StopAllOf(std::vector<const Component*> owners);
    bool IsRunning(RoutineId id) const;
    /// Resumes every routine whose wait has elapsed at this frame (frame step 3). afterEach runs after
    /// each resumed routine (the engine flushes pending second passes there).
    template <class AfterEach>
    void ResumeDue(const Time& now, AfterEach&& afterEach) {
        // Taken from the member (a nested call would find it empty) and given back: no allocation a frame.
        std::vector<RoutineId> due = std::move(due_);
        due.clear();
        for (const auto& e : entries_)
            if (IsDue(e, now))
                due.push_back(e.id);
        for (RoutineId id : due)
            if (ResumeIfDue(id, now))
                afterEach();
        due.clear();
        due_ = std::move(due);
    }
    std::size_t Count() const { return entries_.size(); }

  private:
    using Handle = std::coroutine_handle<Routine::promise_type>;
    struct Entry {
        RoutineId id = 0;
        const Component* owner = nullptr;
        Handle handle;
        double wakeAt = 0.0;
        bool realTime = false;
        std::uint64_t readyFrame = 0;
        bool cancelled = false;
        bool running = false;
    };
    static bool IsDue(const Entry& e, const Time& now);
    bool ResumeIfDue(RoutineId id, const Time& now);
    /// Runs the coroutine until it suspends or ends; the entry is re-armed or removed.
    void Run(RoutineId id, const Time& now);
    Entry* Find(RoutineId id);
    void Erase(RoutineId id);

    std::vector<Entry> entries_;  // sorted by id: ids only grow, so Find is a binary search
    // Entries per owner, so that stopping the routines of a component that has none (most of a scene being
    // destroyed) looks at nothing.
    // Its entries come from the block pool: every countdown's owner has one.
    std::unordered_map<const Component*, std::uint32_t, std::hash<const Component*>,
                       std::equal_to<const Component*>,
                       PoolAllocator<std::pair<const Component* const, std::uint32_t>>>
        owned_;
    std::vector<RoutineId> due_;
    RoutineId nextId_ = 1;
};

}  // namespace eng

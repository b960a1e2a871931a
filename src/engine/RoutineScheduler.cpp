/*
 * Starts coroutines, parks them at each wait and resumes them when the wait has run out. Start and
 * the per-frame pass both go through Run, which resumes the coroutine and then either re-arms its
 * entry from the promise or erases it. Entries stay sorted by id, and the per-owner counts must
 * change together with them. Resumed code and frame destructors can call back into the scheduler,
 * so entries are looked up again by id after such calls.
 */
#include "engine/RoutineScheduler.h"

#include <algorithm>

namespace eng {

namespace {
// Game time is a sum of float steps; this absorbs their rounding so 60 steps of 1/60 s make one second.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

RoutineScheduler::~RoutineScheduler() {
    // Taken out of the member first, so a local's destructor that stops a routine finds an empty
    // list, not one being walked.
    auto entries = std::move(entries_);
    for (auto& e : entries)
        if (e.handle)
            e.handle.destroy();
}

RoutineId RoutineScheduler::Start(Component& owner, Routine routine, const Time& now) {
    Handle h = routine.Release();
    if (!h)
        return 0;
    const RoutineId id = nextId_++;
    Entry e;
    e.id = id;
    e.owner = &owner;
    e.handle = h;
    entries_.push_back(e);
    ++owned_[&owner];
    Run(id, now);
    // A routine that finished or was stopped before its first wait has already been erased by Run,
    // so the caller gets 0.
    return Find(id) ? id : 0;
}

void RoutineScheduler::Run(RoutineId id, const Time& now) {
    Entry* e = Find(id);
    if (!e)
        return;
    // While this is set, a stop only marks the entry: destroying a coroutine that is executing is
    // undefined behaviour.
    e->running = true;
    Handle h = e->handle;
    h.resume();
    e = Find(id);  // the routine may have started others and moved the vector
    if (!e)
        return;
    e->running = false;
    if (h.done() || e->cancelled) {
        Erase(id);
        return;
    }
    const auto& p = h.promise();
    // Started or resumed in frame 10, it is due in frame 11 at the earliest, even with a zero or
    // negative wait.
    e->readyFrame = now.frameCount + 1;
    e->realTime = p.kind == WaitKind::RealSeconds;
    const double base = e->realTime ? now.unscaledTime : now.time;
    e->wakeAt = p.kind == WaitKind::Frame ? base : base + std::max(0.0, p.seconds);
}

bool RoutineScheduler::IsDue(const Entry& e, const Time& now) {
    if (e.cancelled || e.running || now.frameCount < e.readyFrame)
        return false;
    const double clock = e.realTime ? now.unscaledTime : now.time;
    return clock + kTimeEpsilon >= e.wakeAt;
}

bool RoutineScheduler::ResumeIfDue(RoutineId id, const Time& now) {
    Entry* e = Find(id);
    // Checked again because a routine resumed earlier in the same pass may have stopped this one.
    if (!e || !IsDue(*e, now))
        return false;
    Run(id, now);
    return true;
}

void RoutineScheduler::Stop(RoutineId id) {
    Entry* e = Find(id);
    if (!e)
        return;
    if (e->running) {
        e->cancelled = true;  // freed as soon as it suspends
        return;
    }
    Erase(id);
}

void RoutineScheduler::StopAll(const Component& owner) {
    if (owned_.find(&owner) == owned_.end())
        return;
    // Ids are collected first, since each Stop can change the list.
    std::vector<RoutineId> ids;
    for (const auto& e : entries_)
        if (e.owner == &owner)
            ids.push_back(e.id);
    for (RoutineId id : ids) Stop(id);
}

void RoutineScheduler::StopAllOf(std::vector<const Component*> owners) {
    std::erase_if(owners, [this](const Component* c) { return owned_.find(c) == owned_.end(); });
    if (owners.empty())
        return;
    std::sort(owners.begin(), owners.end());
    std::vector<Handle> stopped;
    std::size_t kept = 0;
    // Survivors slide down in order, which keeps the ids sorted: with 3, 5, 8 and 5 stopped, 8
    // moves to slot 1 and two are kept.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        const bool listed = std::binary_search(owners.begin(), owners.end(), e.owner);
        if (listed && e.running)
            e.cancelled = true;  // freed as soon as it suspends
        if (!listed || e.running) {
            if (kept != i)
                entries_[kept] = e;
            ++kept;
            continue;
        }
        stopped.push_back(e.handle);
        if (auto owner = owned_.find(e.owner); owner != owned_.end() && --owner->second == 0)
            owned_.erase(owner);
    }
    entries_.resize(kept);
    // Destroying a frame runs destructors of the routine's locals, which may stop other routines: the list
    // is whole again before they run.
    for (Handle h : stopped)
        if (h)
            h.destroy();
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
    auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    return it != entries_.end() && !it->cancelled;
}

RoutineScheduler::Entry* RoutineScheduler::Find(RoutineId id) {
    if (id == 0)
        return nullptr;
    // The pointer returned is good only until the list next grows or shrinks.
    auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                               [](const Entry& e, RoutineId wanted) { return e.id < wanted; });
    return it == entries_.end() || it->id != id ? nullptr : &*it;
}

void RoutineScheduler::Erase(RoutineId id) {
    Entry* e = Find(id);
    if (!e)
        return;
    auto it = entries_.begin() + (e - entries_.data());
    Handle h = it->handle;
    if (auto owner = owned_.find(it->owner); owner != owned_.end() && --owner->second == 0)
        owned_.erase(owner);
    entries_.erase(it);
    // Destroying the frame runs destructors of the routine's locals, which may stop other routines.
    if (h)
        h.destroy();
}

}  // namespace eng

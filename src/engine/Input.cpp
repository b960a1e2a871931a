/*
 * Turns raw input events into state that holds still for a whole frame. The Queue methods only
 * append to queue_; BeginFrame first ages the previous frame's state, then replays the queue in
 * order over touches, mouse and keys. A finger shows at most one press or release per frame, so
 * when events come faster, the replay stops and the rest of the queue waits for the next
 * BeginFrame.
 */
#include "engine/Input.h"

#include <algorithm>

namespace eng {

void Input::QueueFingerDown(int finger, Vec2 px) {
    queue_.push_back({EventKind::Down, finger, px, true});
}
void Input::QueueFingerMove(int finger, Vec2 px) {
    queue_.push_back({EventKind::Move, finger, px, true});
}
void Input::QueueFingerUp(int finger, Vec2 px) {
    queue_.push_back({EventKind::Up, finger, px, false});
}
void Input::QueueMouseMove(Vec2 px) {
    queue_.push_back({EventKind::MouseMove, 0, px, false});
}
void Input::QueueMouseButton(int button, bool down) {
    queue_.push_back({EventKind::MouseButton, button, {}, down});
}
void Input::QueueKey(Key k, bool down) {
    queue_.push_back({EventKind::Key, static_cast<int>(k), {}, down});
}
// Queued like the other events, so presses queued before it are released and presses queued after
// it still count.
void Input::QueueReleaseAll() {
    queue_.push_back({EventKind::ReleaseAll, 0, {}, false});
}

void Input::BeginFrame() {
    // Fingers that ended last frame are gone; the rest stand still unless an event moves them.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) {
                                      return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                  }),
                   touches_.end());
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    // These flags mark presses that began this frame; mouseButtons_ and keys_ hold what is down
    // and carry over until a release event.
    mouseDown_ = {};
    keysDown_ = {};
    // Scroll bypasses the queue, so deferred events never hold it back.
    scroll_ = pendingScroll_;
    pendingScroll_ = 0.f;

    auto find = [this](int id) {
        return std::find_if(touches_.begin(), touches_.end(),
                            [id](const Touch& t) { return t.fingerId == id; });
    };
    std::vector<Event> deferred;
    std::size_t i = 0;
    for (; i < queue_.size(); ++i) {
        const Event& e = queue_[i];
        switch (e.kind) {
            case EventKind::Down: {
                auto it = find(e.id);
                // A Down for a finger that is already touching matches neither branch and is
                // ignored.
                if (it == touches_.end()) {
                    touches_.push_back({e.id, TouchPhase::Began, e.position, {}});
                } else if (it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled) {
                    // Lifted and pressed again between two frames: the new press starts next frame.
                    deferred.assign(queue_.begin() + static_cast<std::ptrdiff_t>(i), queue_.end());
                    // Ends the replay: the check after the switch sees i at the end and leaves the
                    // loop. Later mouse and key events are deferred too, which keeps the order of
                    // all events.
                    i = queue_.size();
                }
                break;
            }
            case EventKind::Move: {
                auto it = find(e.id);
                if (it != touches_.end() && it->phase != TouchPhase::Ended) {
                    // Several moves in one frame add up: from x = 10 to 14 to 19 gives 4 + 5 = 9.
                    it->deltaPosition += e.position - it->position;
                    it->position = e.position;
                    // A new touch stays Began even if it has already moved, so the press isn't
                    // missed.
                    if (it->phase != TouchPhase::Began)
                        it->phase = TouchPhase::Moved;
                }
                break;
            }
            case EventKind::Up: {
                auto it = find(e.id);
                if (it == touches_.end())
                    break;
                // For a tap queued as Down, Up, the first frame shows Began and keeps Up in the
                // queue; the second ages the touch to Stationary and then ends it; the third
                // removes it.
                if (it->phase == TouchPhase::Began) {
                    // Pressed and released between two frames: keep it down for this frame.
                    deferred.assign(queue_.begin() + static_cast<std::ptrdiff_t>(i), queue_.end());
                    i = queue_.size();
                    break;
                }
                it->deltaPosition += e.position - it->position;
                it->position = e.position;
                it->phase = TouchPhase::Ended;
                break;
            }
            case EventKind::MouseMove:
                mousePosition_ = e.position;
                break;
            case EventKind::MouseButton: {
                const std::size_t b = Index(e.id);
                // Only a change from up to down counts, so a repeated down event while held sets
                // nothing. A press and release within one frame still leaves mouseDown_ set,
                // though mouseButtons_ is already false.
                if (e.down && !mouseButtons_[b])
                    mouseDown_[b] = true;
                mouseButtons_[b] = e.down;
                break;
            }
            case EventKind::Key: {
                const auto k = static_cast<std::size_t>(e.id);
                if (e.down && !keys_[k])
                    keysDown_[k] = true;
                keys_[k] = e.down;
                break;
            }
            case EventKind::ReleaseAll:
                for (auto& t : touches_) t.phase = TouchPhase::Canceled;
                mouseButtons_ = {};
                keys_ = {};
                break;
        }
        if (i >= queue_.size())
            break;
    }
    // Replaces the handled events with the deferred ones, or empties the queue if there are none.
    queue_ = std::move(deferred);
    // Covers only the moves replayed this frame; deferred ones count in the frame that replays
    // them.
    mouseDelta_ = mousePosition_ - lastMousePosition_;
    lastMousePosition_ = mousePosition_;
}

}  // namespace eng

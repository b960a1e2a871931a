#pragma once

#include <array>
#include <vector>

#include "engine/Vec2.h"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger (or the mouse's left button) as seen during one frame.
struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;       ///< output pixels, origin top-left
    Vec2 deltaPosition;  ///< movement since the previous frame, pixels
};

/// Keys the game reads. Back is the Android back key; desktop Escape reports as Back too.
enum class Key { Back, Fullscreen, Left, Right, Up, Down, Count };

/// Per-frame input state. Backends (window, harness) queue raw events; BeginFrame applies them so that
/// every game rule sees one consistent picture per frame. A finger pressed and released between two
/// frames is held down for one frame so that the press is never lost.
class Input {
  public:
    int TouchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int i) const { return touches_[static_cast<std::size_t>(i)]; }
    const std::vector<Touch>& Touches() const { return touches_; }
    /// Mouse buttons other than the left one (which is a touch): 1 right, 2 middle.
    bool GetMouseButton(int button) const { return mouseButtons_[Index(button)]; }
    bool GetMouseButtonDown(int button) const { return mouseDown_[Index(button)]; }
    Vec2 MousePosition() const { return mousePosition_; }
    Vec2 MouseDelta() const { return mouseDelta_; }
    /// Wheel notches this frame, positive away from the user.
    float ScrollDelta() const { return scroll_; }
    bool GetKey(Key k) const { return keys_[static_cast<std::size_t>(k)]; }
    bool GetKeyDown(Key k) const { return keysDown_[static_cast<std::size_t>(k)]; }

    // Raw events, queued by a backend between frames.
    void QueueFingerDown(int finger, Vec2 px);
    void QueueFingerMove(int finger, Vec2 px);
    void QueueFingerUp(int finger, Vec2 px);
    void QueueMouseMove(Vec2 px);
    void QueueMouseButton(int button, bool down);
    void QueueScroll(float notches) { pendingScroll_ += notches; }
    void QueueKey(Key k, bool down);
    /// Lifts every finger and button (focus lost, app backgrounded).
    void QueueReleaseAll();

    /// Applies the queued events; called by the engine at the start of each frame.
    void BeginFrame();

  private:
    static std::size_t Index(int button) {
        return button >= 0 && button < 3 ? static_cast<std::size_t>(button) : 0;
    }
    enum class EventKind { Down, Move, Up, MouseMove, MouseButton, Key, ReleaseAll };
    struct Event {
        EventKind kind;
        int id;
        Vec2 position;
        bool down;
    };
    std::vector<Event> queue_;
    std::vector<Touch> touches_;
    std::array<bool, 3> mouseButtons_{};
    std::array<bool, 3> mouseDown_{};
    Vec2 mousePosition_;
    Vec2 mouseDelta_;
    Vec2 lastMousePosition_;
    float scroll_ = 0.f;
    float pendingScroll_ = 0.f;
    std::array<bool, static_cast<std::size_t>(Key::Count)> keys_{};
    std::array<bool, static_cast<std::size_t>(Key::Count)> keysDown_{};
};

}  // namespace eng

#pragma once

#include "camera/PointerTravel.h"
#include "engine/Component.h"
#include "engine/PointerEvent.h"

namespace farm {

/// Press, drag and release of a scene piece that answers only taps: a drag beyond the distance (pointer
/// travel on screen at the press zoom, so a pan never reads as a tap) turns the gesture into a pan.
class TapGesture {
  public:
    explicit TapGesture(float distance) : distance_(distance) {}

    bool dragging = false;

    void Press(const eng::Component& owner, const eng::PointerEvent& e) {
        travel_.Begin(owner.GetEngine(), e.screenPixels);
    }
    /// True once, when the drag first goes beyond the distance.
    bool Drag(const eng::PointerEvent& e) {
        if (dragging || !travel_.Active() || !travel_.Beyond(e.screenPixels, distance_))
            return false;
        dragging = true;
        return true;
    }
    /// True for a tap: no drag, and the release within the distance of the press.
    bool Release(const eng::PointerEvent& e) {
        const bool wasDragging = dragging;
        dragging = false;
        const bool near = travel_.Active() && !travel_.Beyond(e.screenPixels, distance_);
        travel_.Reset();
        return !wasDragging && near;
    }
    /// The gesture became a drag: its release is no tap.
    bool WasDragging() const { return dragging; }

  private:
    float distance_;
    PointerTravel travel_;
};

}  // namespace farm

#pragma once

#include <optional>

#include "camera/MapGrid.h"
#include "camera/PointerTravel.h"
#include "engine/Component.h"
#include "engine/Vec2.h"

namespace farm {

/// Taps on the map cells. One component serves every cell: it takes the presses that hit no UI and no
/// object, and finds the cell under the press on the map grid.
class Maps : public eng::Component {
  public:
    /// The current press has travelled more than tapDistance, so its release is not a tap.
    bool dragging = false;
    /// The world point under the pointer when the press began.
    eng::Vec3 camfirstPos;
    /// How far (world units at the press zoom, measured on screen) a press may travel and stay a tap.
    float tapDistance = 0.1f;
    /// Taps resolved to a cell so far, and the centre of the last one (read by tests and the harness dump).
    int tapCount = 0;
    eng::Vec2 lastTapCell;

    /// Takes the presses that nothing else takes.
    void Register() override;
    void OnPointerDown(const eng::PointerEvent& e) override;
    void OnPointerDrag(const eng::PointerEvent& e) override;
    void OnPointerUp(const eng::PointerEvent& e) override;

    /// The centre of the cell a release at screenPixels taps, or none when the press was not a tap
    /// (it travelled on screen or became a pinch) or began off the map.
    std::optional<eng::Vec2> TapCell(eng::Vec2 screenPixels) const;
    /// Acts on a tap on the cell centred at cell, by the market mode.
    void TapOn(eng::Vec2 cell);

  private:
    PointerTravel travel_;
};

}  // namespace farm

#pragma once

#include "engine/Vec2.h"

namespace eng {
class Engine;
}

namespace farm {

/// How far a pointer has travelled since its press, measured on screen and expressed in world units at the
/// zoom the press began with. World-point distances cannot tell a tap from a pan: the camera follows a
/// panning finger, so the world point under it barely moves. Every tap, drag and long-press test uses this.
class PointerTravel {
  public:
    /// Remembers the press: its screen position and the pixels per world unit of the main camera now.
    void Begin(const eng::Engine& engine, eng::Vec2 screenPixels);
    /// Screen distance from the press point, in world units at the press zoom (0 before any Begin).
    float WorldDistance(const eng::Engine& engine, eng::Vec2 screenPixels) const;
    /// Same as WorldDistance, without needing the engine.
    float WorldDistance(eng::Vec2 screenPixels) const;
    /// Whether the pointer is now more than threshold world units (at the press zoom) from the press.
    bool Beyond(eng::Vec2 screenPixels, float threshold) const {
        return WorldDistance(screenPixels) > threshold;
    }
    /// Forgets the press.
    void Reset() { active_ = false; }
    /// Whether a press is being measured.
    bool Active() const { return active_; }
    /// Where the press began, in screen pixels.
    eng::Vec2 PressPixels() const { return pressPixels_; }
    /// Pixels per world unit when the press began.
    float PressPixelsPerUnit() const { return pressPixelsPerUnit_; }

    /// Pixels per world unit of the engine's main camera now (1 when it has none).
    static float PixelsPerUnit(const eng::Engine& engine);

  private:
    eng::Vec2 pressPixels_;
    float pressPixelsPerUnit_ = 1.f;
    bool active_ = false;
};

}  // namespace farm

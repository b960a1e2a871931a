#pragma once

#include <gtest/gtest.h>

#include "camera/MainCamera.h"
#include "camera/MapGrid.h"
#include "engine/Camera.h"
#include "engine/Physics2D.h"
#include "support/FarmFixture.h"

namespace farm::test {

/// The farm scene with shorthands for fingers, the mouse and the view.
class CameraFixture : public FarmFixture {
  protected:
    void SetUp() override {
        FarmFixture::SetUp();
        Frames(1);
    }

    eng::Input& input() { return engine->GetInput(); }
    MainCamera& cam() { return *MainCamera::instance; }
    eng::Camera& view() { return *engine->MainCamera(); }
    eng::Vec2 Pos() { return cam().Object().Position().xy(); }
    float Size() { return view().orthographicSize; }
    eng::Vec2 World(eng::Vec2 px) { return view().ScreenToWorld(px); }

    void Down(int finger, eng::Vec2 px) {
        input().QueueFingerDown(finger, px);
        Frames(1);
    }
    void Move(int finger, eng::Vec2 px) {
        input().QueueFingerMove(finger, px);
        Frames(1);
    }
    void Up(int finger, eng::Vec2 px) {
        input().QueueFingerUp(finger, px);
        Frames(1);
    }
    /// Moves a finger in equal steps, one frame each; returns where it ends.
    eng::Vec2 Drag(int finger, eng::Vec2 from, eng::Vec2 by, int steps) {
        for (int i = 1; i <= steps; ++i)
            Move(finger, from + by * (static_cast<float>(i) / static_cast<float>(steps)));
        return from + by;
    }

    /// A screen point near the middle over an empty map cell, where a press reaches the map itself.
    eng::Vec2 FreePoint() {
        const eng::Vec2 mid{static_cast<float>(engine->ScreenWidth()) / 2.f,
                            static_cast<float>(engine->ScreenHeight()) / 2.f};
        for (int ring = 0; ring < 12; ++ring)
            for (int dx = -ring; dx <= ring; ++dx)
                for (int dy = -ring; dy <= ring; ++dy) {
                    const eng::Vec2 px =
                        mid + eng::Vec2{static_cast<float>(dx), static_cast<float>(dy)} * 30.f;
                    const eng::Vec2 w = World(px);
                    if (engine->HitTest(px).layer == eng::PressLayer::Map && MapGrid::ins->CellAt(w))
                        return px;
                }
        ADD_FAILURE() << "no free map point near the middle of the screen";
        return mid;
    }
};

}  // namespace farm::test

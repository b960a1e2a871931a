#pragma once

#include <string>

#include "camera/MapGrid.h"
#include "core/SaveKeys.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "objects/Decorate.h"
#include "objects/Field.h"
#include "objects/ManagerCrop.h"
#include "objects/ManagerDecorate.h"
#include "support/FarmFixture.h"

namespace farm::test {

/// The farm scene with helpers to place objects and touch them like a finger does.
class ObjectsFixture : public FarmFixture {
  protected:
    static eng::Vec2 Cell(int c, int r) { return MapGrid::ins->CellCenter({c, r}); }

    eng::Vec2 ToScreen(eng::Vec2 world) const { return engine->MainCamera()->WorldToScreen(world); }

    /// The first live object of T whose position is at world.
    template <class T>
    T* At(eng::Vec2 world) const {
        for (T* t : engine->FindAll<T>())
            if (eng::Vec2::Distance(t->Object().Position().xy(), world) < 1e-3f)
                return t;
        return nullptr;
    }

    Field* NewField(eng::Vec2 at) {
        ManagerCrop::ins->RegisterCreateField(0, at, nullptr);
        Frames(1);
        return At<Field>(at);
    }
    Decorate* NewDecorate(int kind, eng::Vec2 at) {
        ManagerDecorate::ins->RegisterCreeteDCR(kind, at, nullptr);
        Frames(1);
        return At<Decorate>(at);
    }

    void Press(eng::Vec2 world) {
        engine->GetInput().QueueFingerDown(0, ToScreen(world));
        Frames(1);
    }
    void DragTo(eng::Vec2 world) {
        engine->GetInput().QueueFingerMove(0, ToScreen(world));
        Frames(1);
    }
    void DragPixels(eng::Vec2 px) {
        engine->GetInput().QueueFingerMove(0, px);
        Frames(1);
    }
    void Release(eng::Vec2 world) {
        engine->GetInput().QueueFingerUp(0, ToScreen(world));
        Frames(1);
    }
    void Tap(eng::Vec2 world) {
        Press(world);
        Release(world);
    }
    /// Press and hold still until the long press has started the move.
    void LongPress(eng::Vec2 world) {
        Press(world);
        Seconds(0.7);
    }

    /// A dragged seed copy arriving over the field at world.
    eng::SceneObject* DropSeed(eng::Vec2 world) {
        eng::SceneObject* seed = engine->NewObject("SeedCopy");
        seed->tag = "Seeds";
        seed->SetPosition({world.x, world.y, 0.f});
        eng::Collider::AddCircle(*seed, 0.1f);
        seed->AddComponent<eng::KinematicBody>();
        Frames(1);
        return seed;
    }

    bool LogHas(const std::string& part) const {
        for (const auto& line : device.LogLines())
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
};

}  // namespace farm::test

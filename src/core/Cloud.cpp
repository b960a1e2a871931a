/*
 * Turns the chosen direction into a unit vector on restore, then moves the object by speed times
 * dt per update and destroys it past the bound it heads for.
 */
#include "core/Cloud.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"

namespace farm {

void Cloud::Restore() {
    VectorDirection = direction == Direction::right ? eng::Vec3(1.f, 0.f, 0.f) : eng::Vec3(-1.f, 0.f, 0.f);
}

void Cloud::Update(float dt) {
    eng::SceneObject& o = Object();
    o.SetPosition(o.Position() + VectorDirection * (speed * dt));
    const float x = o.Position().x;
    if ((direction == Direction::right && x > maxX) || (direction == Direction::left && x < minX))
        GetEngine().Destroy(&o);
}

}  // namespace farm

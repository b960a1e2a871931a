/*
 * Moves the object to the world point under the target's screen centre, at z 0.
 */
#include "camera/ScreenAnchor.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"

namespace farm {

void ScreenAnchor::Follow() {
    if (!target)
        return;
    const eng::Vec2 world = GetEngine().ScreenToWorld(target->ScreenRect().Center());
    Object().SetPosition({world.x, world.y, 0.f});
}

}  // namespace farm

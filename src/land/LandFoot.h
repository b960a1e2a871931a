#pragma once

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Physics2D.h"

namespace farm {

/// The feet of land pieces (covers, wild trees, scenery) carry this object name, the "Foot" tag of every
/// placed object's foot, and no sensor: they only block what is placed or moved onto them.
inline constexpr const char* kLandFootName = "LandFoot";

/// Whether a saved object's foot already stands where this land foot lies (the map data changed under a
/// saved game).
inline bool OverSavedObject(eng::Engine& engine, const eng::Collider& landFoot) {
    for (eng::Collider* other : engine.Physics().OverlapTag(landFoot.Shape(), "Foot"))
        if (other != &landFoot && other->Object().Name() != kLandFootName)
            return true;
    return false;
}

}  // namespace farm

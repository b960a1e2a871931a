#pragma once

#include "app/SceneLayout.h"
#include "engine/Engine.h"

namespace farm {

/// Builds the farm scene "Game" from its layout: managers, camera, map, house, heads-up display, dialogs.
class GameScene {
  public:
    static constexpr const char* kName = "Game";
    static void Build(eng::Engine& engine, const SceneLayout& layout);
};

}  // namespace farm

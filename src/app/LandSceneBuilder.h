#pragma once

#include "app/SceneLayout.h"
#include "engine/Engine.h"

namespace farm {

class MapGrid;

/// The land part of the farm scene (assets/scenes/land.json): plot covers, wild trees, scenery and the
/// plot dialogs.
class LandSceneBuilder {
  public:
    static void Build(eng::Engine& engine, const SceneLayout& layout, const MapGrid& grid);
};

}  // namespace farm

#pragma once

#include "app/SceneLayout.h"
#include "engine/Engine.h"

namespace farm {

class MapGrid;
/// The camera part of the farm scene: its templates and its scene objects.
class CameraSceneBuilder {
  public:
    static void RegisterTemplates(eng::Engine& engine, const SceneLayout& layout);
    static MapGrid* Build(eng::Engine& engine, const SceneLayout& layout);
};

}  // namespace farm

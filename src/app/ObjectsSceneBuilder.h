#pragma once

#include "app/SceneLayout.h"
#include "engine/Engine.h"

namespace farm {

/// The objects part of the farm scene: its templates and its scene objects.
class ObjectsSceneBuilder {
  public:
    static void RegisterTemplates(eng::Engine& engine, const SceneLayout& layout);
    static void Build(eng::Engine& engine, const SceneLayout& layout);
};

}  // namespace farm

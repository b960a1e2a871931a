#pragma once

#include "app/SceneLayout.h"
#include "engine/Engine.h"

namespace farm {

/// The object templates of the farm scene (what an editor would hold as prefabs), registered by name.
class FarmTemplates {
  public:
    static void RegisterAll(eng::Engine& engine, const SceneLayout& layout);
};

}  // namespace farm

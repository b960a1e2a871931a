#include "app/ObjectsSceneBuilder.h"

namespace farm {

void ObjectsSceneBuilder::RegisterTemplates(eng::Engine&, const SceneLayout&) {}

void ObjectsSceneBuilder::Build(eng::Engine&, const SceneLayout&) {}

}  // namespace farm

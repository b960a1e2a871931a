#include "app/ToolsSceneBuilder.h"

#include "tools/ManagerTool.h"

namespace farm {

void ToolsSceneBuilder::RegisterTemplates(eng::Engine&, const SceneLayout&) {}

void ToolsSceneBuilder::Build(eng::Engine& engine, const SceneLayout&) {
    engine.NewObject("ManagerTool")->AddComponent<ManagerTool>();
}

}  // namespace farm

#include "app/ShopSceneBuilder.h"

#include "shop/ManagerShop.h"

namespace farm {

void ShopSceneBuilder::RegisterTemplates(eng::Engine&, const SceneLayout&) {}

void ShopSceneBuilder::Build(eng::Engine& engine, const SceneLayout&) {
    engine.NewObject("ManagerShop")->AddComponent<ManagerShop>();
}

}  // namespace farm

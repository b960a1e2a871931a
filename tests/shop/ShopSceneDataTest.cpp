/*
 * Checks that building the shop scene fails with a helpful DataError when a market tab lists more
 * entries than its catalog holds. It works on copies in a temporary folder, so the real assets
 * stay unchanged.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/SceneLayout.h"
#include "app/ShopSceneBuilder.h"
#include "core/CatalogLoader.h"
#include "support/GameRun.h"

namespace farm::test {
namespace {

TEST(ShopSceneDataTest, MarketListLongerThanItsCatalogStopsTheStart) {
    TempDir dir;
    std::filesystem::copy_file(FH_ASSETS_DIR "/scenes/game.json", dir.path() + "/game.json");
    nlohmann::ordered_json shop;
    std::ifstream(FH_ASSETS_DIR "/scenes/shop.json") >> shop;
    // One name too many makes this list 18 long, hence the "needs at least 18" below.
    shop["tabs"][3]["entries"].push_back("Unknown statue");
    std::ofstream(dir.path() + "/shop.json") << shop.dump();

    Catalogs catalogs = CatalogLoader::LoadAll(FH_ASSETS_DIR "/data");
    eng::Engine engine;
    engine.SetService(&catalogs);
    const SceneLayout layout = SceneLayout::Load(dir.path() + "/game.json");
    try {
        ShopSceneBuilder::Build(engine, layout);
        // Reached only if Build accepts the list.
        FAIL() << "no DataError";
    } catch (const DataError& e) {
        const std::string what = e.what();
        // The message must name both files, the list and the size needed.
        EXPECT_NE(what.find("decorates.json"), std::string::npos) << what;
        EXPECT_NE(what.find("shop.json: tabs[3].entries"), std::string::npos) << what;
        EXPECT_NE(what.find("needs at least 18"), std::string::npos) << what;
    }
}

}  // namespace
}  // namespace farm::test

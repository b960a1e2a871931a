/*
 * Checks the land data and the scene layout against the code that reads them. One test damages a
 * copy of land.json one entry at a time and expects the scene build to throw an error naming that
 * entry. The other compares the camera's bound markers with half extents computed from the map's
 * size. The shipped assets are only read, since the damaged copies go to a temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "app/LandSceneBuilder.h"
#include "app/SceneLayout.h"
#include "camera/MapGrid.h"
#include "core/DataFile.h"
#include "engine/Engine.h"
#include "support/GameRun.h"

namespace farm::test {
namespace {

// Broken land data stops the start naming the file and the entry.
TEST(LandSceneDataTest, BrokenPlotsWildTreesOrSceneryStopTheStartNamingTheEntry) {
    struct Case {
        std::function<void(nlohmann::ordered_json&)> breakIt;
        const char* entry;
    } cases[] = {
        {[](auto& j) {
             // Index 2 holds the last column; 30 lies outside the 24 columns set on the grid
             // below, so the error must point at that number.
             j["plots"][1]["cells"] = {4, 0, 30, 3};
         },
         "land.json: plots[1].cells[2]"},
        {[](auto& j) {
             // Three numbers where a plot takes four: the error names the whole list rather than
             // one index.
             j["plots"][0]["cells"] = {4, 0, 19};
         },
         "land.json: plots[0].cells"},
        {[](auto& j) { j["plots"][2]["price"] = -5; }, "land.json: plots[2].price"},
        {[](auto& j) { j["plots"] = nlohmann::ordered_json::array(); }, "land.json: plots"},
        {[](auto& j) { j["wild"][3].erase("sprite"); }, "land.json: wild[3]"},
        {[](auto& j) { j["scenery"][0]["variants"] = {"scenery_flowers_red"}; },
         "land.json: scenery[0].variants"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        TempDir dir;
        std::filesystem::copy_file(FH_ASSETS_DIR "/scenes/game.json", dir.path() + "/game.json");
        nlohmann::ordered_json land;
        std::ifstream(FH_ASSETS_DIR "/scenes/land.json") >> land;
        c.breakIt(land);
        std::ofstream(dir.path() + "/land.json") << land.dump();
        eng::Engine engine;
        auto* grid = engine.NewObject("Map")->AddComponent<MapGrid>();
        grid->columns = 24;
        grid->rows = 24;
        const SceneLayout layout = SceneLayout::Load(dir.path() + "/game.json");
        try {
            LandSceneBuilder::Build(engine, layout, *grid);
            // Reached only when the build accepts the damaged data; without it such a case would
            // pass.
            ADD_FAILURE() << "no DataError";
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.entry), std::string::npos) << e.what();
        }
    }
}

// The camera may show every part of the map: the diamond's four tips lie inside the bound markers.
TEST(LandSceneDataTest, CameraBoundsReachTheMapsTips) {
    const SceneLayout layout = SceneLayout::Load(FH_ASSETS_DIR "/scenes/game.json");
    const auto map = layout.At("map");
    // A step along a column or a row moves half a cell width sideways, so the half width is a
    // quarter of columns plus rows, in cell widths: 24 by 24 gives 12.
    const float halfWidth =
        static_cast<float>(map.Int("columns") + map.Int("rows")) * map.Float("cellWidth") * 0.25f;
    const float halfHeight =
        static_cast<float>(map.Int("columns") + map.Int("rows")) * map.Float("cellHeight") * 0.25f;
    const eng::Vec2 centre = SceneLayout::Vec(map.At("center"));
    EXPECT_LE(layout.Vec("cameraBounds", "left").x, centre.x - halfWidth);
    EXPECT_GE(layout.Vec("cameraBounds", "right").x, centre.x + halfWidth);
    EXPECT_GE(layout.Vec("cameraBounds", "top").y, centre.y + halfHeight);
    EXPECT_LE(layout.Vec("cameraBounds", "bottom").y, centre.y - halfHeight);
}

}  // namespace
}  // namespace farm::test

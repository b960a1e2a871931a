#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/SpriteComposite.h"
#include "engine/SpriteRenderer.h"
#include "support/FarmFixture.h"

namespace farm {
namespace {

class MapSceneryTest : public test::FarmFixture {
  protected:
    struct Tile {
        eng::Vec2 at;
        std::string sprite;
        bool map = false;
    };
    std::vector<Tile> GroundTiles() {
        std::vector<Tile> out;
        // Composed ground blocks count as the tiles they are made of.
        for (auto* sr : engine->FindAll<eng::SpriteRenderer>()) {
            if (sr->sortingLayer != "Ground")
                continue;
            const eng::Vec2 at = sr->Object().Position().xy();
            const bool map = sr->Object().Name() == "Cells";
            if (const auto* parts = eng::SpriteComposite::Find(sr->sprite))
                for (const auto& p : *parts) out.push_back({at + p.at, p.sprite, map});
            else
                out.push_back({at, sr->sprite, map});
        }
        return out;
    }
};

// Regression: beyond the map the view showed a flat colour. Every point the camera may show (its bounds,
// and a margin for windows wider than them) lies on a drawn ground tile.
TEST_F(MapSceneryTest, GroundTilesCoverEverythingTheCameraMayShow) {
    const auto tiles = GroundTiles();
    const eng::Vec2 half{0.64f, 0.32f};
    int uncovered = 0;
    for (float x = -16.f; x <= 16.f; x += 0.2f)
        for (float y = -8.f; y <= 8.f; y += 0.2f) {
            bool covered = false;
            for (const Tile& t : tiles)
                if (std::abs(x - t.at.x) / half.x + std::abs(y - t.at.y) / half.y <= 1.001f) {
                    covered = true;
                    break;
                }
            uncovered += covered ? 0 : 1;
        }
    EXPECT_EQ(uncovered, 0);
}

// Regression: the grass variants lined up in screen columns. Down each column (the cells straight below one
// another) a variant follows itself no more often than chance would have it.
TEST_F(MapSceneryTest, GrassVariantsDoNotLineUpInColumns) {
    std::map<std::pair<long, long>, std::string> byCell;
    for (const Tile& t : GroundTiles())
        if (t.map)
            byCell[{std::lround(t.at.x / 0.64f), std::lround(t.at.y / 0.32f)}] = t.sprite;
    int varied = 0, repeated = 0;
    for (const auto& [key, sprite] : byCell) {
        if (sprite == "cell_grass_1" || sprite == "cell_edge")
            continue;
        const auto below = byCell.find({key.first, key.second - 2});
        if (below == byCell.end())
            continue;
        ++varied;
        repeated += below->second == sprite ? 1 : 0;
    }
    ASSERT_GT(varied, 50);
    EXPECT_LT(static_cast<double>(repeated) / varied, 0.16);
}

}  // namespace
}  // namespace farm

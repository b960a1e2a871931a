#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <tuple>

#include "camera/MapGrid.h"
#include "core/ManagerCoin.h"
#include "engine/SpriteComposite.h"
#include "engine/SpriteRenderer.h"
#include "land/ManagerWild.h"
#include "support/FarmFixture.h"

namespace farm {
namespace {

// A drawn piece of a cover: its sprite, where it stands (in half cells of the map's fractional
// coordinates, so edges fall on whole numbers) and its sorting layer.
using Piece = std::tuple<std::string, long, long, std::string>;

class PlotCoverDrawingTest : public test::FarmFixture {
  protected:
    Piece At(const std::string& sprite, eng::Vec2 world, const std::string& layer) {
        const MapGrid& g = *MapGrid::ins;
        const float mid = static_cast<float>(g.columns - 1 + g.rows - 1) * 0.5f;
        const float cMinusR = 2.f * (world.x - g.center.x) / g.cellWidth;
        const float cPlusR = mid - 2.f * (world.y - g.center.y) / g.cellHeight;
        return {sprite, std::lround(cPlusR + cMinusR), std::lround(cPlusR - cMinusR), layer};
    }
    /// Every sprite the cover draws, its composed sprites opened into their parts.
    std::multiset<Piece> Drawn(const eng::SceneObject& cover) {
        std::multiset<Piece> out;
        for (const auto* sr : engine->FindAll<eng::SpriteRenderer>()) {
            const eng::SceneObject* o = &sr->Object();
            while (o && o != &cover) o = o->Parent();
            if (!o || sr->sprite.empty() || sr->Object().Name() == "Sign")
                continue;
            const auto* parts = eng::SpriteComposite::Find(sr->sprite);
            if (!parts) {
                out.insert(At(sr->sprite, sr->Object().Position().xy(), sr->sortingLayer));
                continue;
            }
            int lastDiagonal = -1000;
            for (const auto& p : *parts) {
                const Piece piece = At(p.sprite, sr->Object().Position().xy() + p.at, sr->sortingLayer);
                out.insert(piece);
                // Tiles blend in their old draw order: further down the screen on top.
                const int diagonal = static_cast<int>(std::get<1>(piece) + std::get<2>(piece));
                if (sr->sortingLayer == "Ground") {
                    EXPECT_GE(diagonal, lastDiagonal) << sr->sprite;
                    lastDiagonal = diagonal;
                }
            }
        }
        return out;
    }
};

// The covers draw as a few composed sprites each; together those show exactly what one sprite a cell and
// one a fence edge showed: a tile on every cell of the plot and a fence on every edge toward other land.
TEST_F(PlotCoverDrawingTest, ComposedCoversShowATileOnEachCellAndAFenceOnEachOuterEdge) {
    nlohmann::json land;
    std::ifstream(FH_ASSETS_DIR "/scenes/land.json") >> land;
    const auto& grid = *MapGrid::ins;
    const auto& wild = *ManagerWild::ins;
    ASSERT_EQ(static_cast<std::size_t>(wild.PlotCount()), land["plots"].size());
    std::vector<std::string> tiles = land["cover"]["tiles"];
    for (int i = 0; i < wild.PlotCount(); ++i) {
        SCOPED_TRACE("plot " + std::to_string(i));
        const auto cells = land["plots"][static_cast<std::size_t>(i)]["cells"];
        const int c0 = cells[0], r0 = cells[1], c1 = cells[2], r1 = cells[3];
        std::multiset<Piece> want;
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                const auto hash = static_cast<std::size_t>(c * 31 + r * 17);
                want.insert({tiles[hash % tiles.size()], 2 * c, 2 * r, "Ground"});
                for (auto [dc, dr] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                    const int nc = c + dc, nr = r + dr;
                    const bool inside = nc >= c0 && nc <= c1 && nr >= r0 && nr <= r1;
                    if (inside || nc < 0 || nr < 0 || nc >= grid.columns || nr >= grid.rows)
                        continue;
                    want.insert({dc != 0 ? land["cover"]["fenceRise"] : land["cover"]["fenceFall"],
                                 2 * c + dc, 2 * r + dr, "Default"});
                }
            }
        const eng::SceneObject& cover = *wild.Plot[static_cast<std::size_t>(i)];
        EXPECT_EQ(Drawn(cover), want);
        // Far fewer drawn things than one a tile and one a fence edge.
        int renderers = 0;
        for (const auto* sr : engine->FindAll<eng::SpriteRenderer>())
            for (const eng::SceneObject* o = &sr->Object(); o; o = o->Parent())
                renderers += o == &cover ? 1 : 0;
        EXPECT_LE(renderers, static_cast<int>(want.size()) / 2);
    }
}

// Buying a plot takes every piece its cover drew with it: the pieces hang under the cover.
TEST_F(PlotCoverDrawingTest, BuyingAPlotRemovesAllItsPieces) {
    const auto composed = [this](const eng::SceneObject* under) {
        int n = 0;
        for (const auto* sr : engine->FindAll<eng::SpriteRenderer>()) {
            if (!eng::SpriteComposite::Find(sr->sprite) || sr->Object().IsDestroyed())
                continue;
            bool inside = under == nullptr;
            for (const eng::SceneObject* o = &sr->Object(); o && !inside; o = o->Parent())
                inside = o == under;
            n += inside ? 1 : 0;
        }
        return n;
    };
    auto& wild = *ManagerWild::ins;
    const int all = composed(nullptr);
    const int ofPlot0 = composed(wild.Plot[0].get());
    ASSERT_GT(ofPlot0, 0);
    wild.StatusPlot[0] = ManagerWild::kBuyable;
    ManagerCoin::ins->set_coin(wild.PurchasePlot[0]);
    wild.RegisterUnlockPlot(0);
    wild.ButtonAgree();
    Frames(1);
    EXPECT_FALSE(wild.Plot[0]);
    EXPECT_EQ(composed(nullptr), all - ofPlot0);
}

}  // namespace
}  // namespace farm

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "camera/MapGrid.h"
#include "support/FarmFixture.h"

namespace farm {
namespace {

std::string Text(std::optional<CellCoord> cell) {
    return cell ? "(" + std::to_string(cell->c) + ", " + std::to_string(cell->r) + ")" : "off the map";
}

/// The farm scene's own grid: 24 by 24 cells of 1.28 x 0.64 around the origin, as the scene data says.
class MapGridTest : public test::FarmFixture {
  protected:
    static constexpr int kLast = 23;

    void SetUp() override {
        FarmFixture::SetUp();
        ASSERT_TRUE(MapGrid::ins);
        ASSERT_EQ(grid().columns, kLast + 1);
        ASSERT_EQ(grid().rows, kLast + 1);
        ASSERT_FLOAT_EQ(grid().cellWidth, 1.28f);
        ASSERT_FLOAT_EQ(grid().cellHeight, 0.64f);
        ASSERT_EQ(grid().center, (eng::Vec2{0.f, 0.f}));
    }

    const MapGrid& grid() const { return *MapGrid::ins; }
    float HalfWidth() const { return grid().cellWidth * 0.5f; }
    float HalfHeight() const { return grid().cellHeight * 0.5f; }
    static std::optional<CellCoord> OnMap(CellCoord cell) {
        if (cell.c < 0 || cell.r < 0 || cell.c > kLast || cell.r > kLast)
            return std::nullopt;
        return cell;
    }
    /// How far p lies from the cell's centre in diamond terms: below 1 inside, 1 on its border.
    float DiamondDistance(CellCoord cell, eng::Vec2 p) const {
        const eng::Vec2 d = p - grid().CellCenter(cell);
        return std::abs(d.x) / HalfWidth() + std::abs(d.y) / HalfHeight();
    }
    /// The same measure for the outline of the whole map.
    float MapDistance(eng::Vec2 p) const {
        const eng::Vec2 d = p - grid().center;
        return std::abs(d.x) / (HalfWidth() * static_cast<float>(kLast + 1)) +
               std::abs(d.y) / (HalfHeight() * static_cast<float>(kLast + 1));
    }
};

TEST_F(MapGridTest, EveryCellCentreMapsBackToItsCell) {
    for (int r = 0; r <= kLast; ++r)
        for (int c = 0; c <= kLast; ++c)
            ASSERT_EQ(Text(grid().CellAt(grid().CellCenter({c, r}))), Text(CellCoord{c, r}));
    // Column runs down-right and row down-left: the map's corners sit at its outline's four tips.
    struct Corner {
        CellCoord cell;
        eng::Vec2 at;
    };
    for (const Corner& k : {Corner{{0, 0}, {0.f, 7.36f}}, Corner{{kLast, 0}, {14.72f, 0.f}},
                            Corner{{0, kLast}, {-14.72f, 0.f}}, Corner{{kLast, kLast}, {0.f, -7.36f}}})
        EXPECT_LT(eng::Vec2::Distance(grid().CellCenter(k.cell), k.at), 1e-5f) << Text(k.cell);
}

// Each sampled point is given the cell whose diamond holds it, and is off the map only outside the map's
// outline; the slack absorbs float rounding on shared borders.
TEST_F(MapGridTest, EveryPointBelongsToTheDiamondItLiesIn) {
    constexpr float kSlack = 1e-4f;
    constexpr float kStep =
        0.037f;  // not a divisor of the cell size, so samples fall on every part of a cell
    int onMap = 0;
    for (float y = -8.f; y <= 8.f; y += kStep)
        for (float x = -16.f; x <= 16.f; x += kStep) {
            const eng::Vec2 p{x, y};
            if (const auto cell = grid().CellAt(p)) {
                ++onMap;
                ASSERT_LE(DiamondDistance(*cell, p), 1.f + kSlack) << x << ", " << y << " -> " << Text(cell);
            } else {
                ASSERT_GE(MapDistance(p), 1.f - kSlack) << x << ", " << y << " is on the map";
            }
        }
    EXPECT_GT(onMap, 100000);
}

TEST_F(MapGridTest, PointsJustInsideOrOutsideACellBorder) {
    // Offsets toward the middle of each border and each tip of a diamond, with the neighbour across it.
    struct Direction {
        const char* name;
        eng::Vec2 toBorder;  // in half cell sizes
        CellCoord across;
    };
    const std::vector<Direction> directions = {
        {"down-right edge", {0.5f, -0.5f}, {1, 0}}, {"up-left edge", {-0.5f, 0.5f}, {-1, 0}},
        {"up-right edge", {0.5f, 0.5f}, {0, -1}},   {"down-left edge", {-0.5f, -0.5f}, {0, 1}},
        {"right tip", {1.f, 0.f}, {1, -1}},         {"top tip", {0.f, 1.f}, {-1, -1}},
        {"left tip", {-1.f, 0.f}, {-1, 1}},         {"bottom tip", {0.f, -1.f}, {1, 1}},
    };
    const std::vector<CellCoord> cells = {{0, 0},  {kLast, 0},     {0, kLast},  {kLast, kLast},
                                          {11, 0}, {0, 11},        {kLast, 11}, {11, kLast},
                                          {1, 1},  {kLast - 1, 1}, {12, 11},    {10, 10}};
    for (const CellCoord& cell : cells)
        for (const Direction& d : directions) {
            SCOPED_TRACE(Text(cell) + " " + d.name);
            const eng::Vec2 border{d.toBorder.x * HalfWidth(), d.toBorder.y * HalfHeight()};
            const eng::Vec2 centre = grid().CellCenter(cell);
            EXPECT_EQ(Text(grid().CellAt(centre + border * 0.98f)), Text(cell));
            EXPECT_EQ(Text(grid().CellAt(centre + border * 1.02f)),
                      Text(OnMap({cell.c + d.across.c, cell.r + d.across.r})));
            // Exactly on the border the point goes to one side or the other, never elsewhere.
            const auto on = grid().CellAt(centre + border);
            const auto other = OnMap({cell.c + d.across.c, cell.r + d.across.r});
            const bool edgeSide = d.toBorder.x != 0.f && d.toBorder.y != 0.f;
            if (edgeSide)
                EXPECT_TRUE(Text(on) == Text(cell) || Text(on) == Text(other)) << Text(on);
            else  // a tip touches four cells
                EXPECT_TRUE(!on || DiamondDistance(*on, centre + border) <= 1.0001f) << Text(on);
        }
}

TEST_F(MapGridTest, FarAndNonNumericPointsAreOffTheMapAndSnapToTheNearestCorner) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    // Inside the map's bounding box but outside its outline; then far out in each direction, as far as a
    // point whose grid coordinate is 2^32 (it must not wrap round onto the map when made an integer).
    for (const eng::Vec2 p :
         {eng::Vec2{14.f, 7.f}, eng::Vec2{-14.f, -7.f}, eng::Vec2{0.f, 7.8f}, eng::Vec2{15.5f, 0.f},
          eng::Vec2{0.f, -2748779069.44f}, eng::Vec2{1e20f, 0.f}, eng::Vec2{kInf, 0.f}, eng::Vec2{0.f, -kInf},
          eng::Vec2{kNaN, 0.f}, eng::Vec2{kNaN, kNaN}})
        EXPECT_EQ(Text(grid().CellAt(p)), Text(std::nullopt)) << p.x << ", " << p.y;

    struct Far {
        eng::Vec2 direction;
        CellCoord corner;
    };
    for (const Far& f : {Far{{1.f, 0.f}, {kLast, 0}}, Far{{0.f, 1.f}, {0, 0}}, Far{{-1.f, 0.f}, {0, kLast}},
                         Far{{0.f, -1.f}, {kLast, kLast}}})
        for (float distance : {20.f, 1e4f, 3e9f, 1e12f, 1e30f}) {
            SCOPED_TRACE(Text(f.corner) + " at " + std::to_string(distance));
            EXPECT_EQ(grid().Snap(f.direction * distance), grid().CellCenter(f.corner));
        }
    // Along an edge the snap keeps the coordinate that is still on the map.
    EXPECT_EQ(grid().Snap(grid().CellCenter({5, 0}) + eng::Vec2{3.2f, 1.6f}), grid().CellCenter({5, 0}));
    EXPECT_EQ(grid().Snap(grid().CellCenter({kLast, 7}) + eng::Vec2{3.2f, -1.6f}),
              grid().CellCenter({kLast, 7}));
    EXPECT_EQ(grid().Snap(grid().CellCenter({9, 14}) + eng::Vec2{0.2f, 0.1f}), grid().CellCenter({9, 14}));
    const eng::Vec2 lost = grid().Snap({kNaN, kNaN});
    EXPECT_TRUE(grid().CellAt(lost).has_value()) << "a non-numeric point still snaps onto a cell";
}

}  // namespace
}  // namespace farm

#include "camera/MapGrid.h"

#include <cmath>

#include "core/SingleInstance.h"

namespace farm {

eng::Ref<MapGrid> MapGrid::ins;

void MapGrid::Register() {
    RegisterSingleInstance(this, ins);
}

eng::Vec2 MapGrid::CellCenter(CellCoord cell) const {
    const float mid = static_cast<float>(columns - 1 + rows - 1) * 0.5f;
    const auto c = static_cast<float>(cell.c);
    const auto r = static_cast<float>(cell.r);
    return {center.x + (c - r) * cellWidth * 0.5f, center.y + (mid - (c + r)) * cellHeight * 0.5f};
}

// In (column, row) space every diamond is a unit square around its integer centre.
eng::Vec2 MapGrid::Fractional(eng::Vec2 world) const {
    const float mid = static_cast<float>(columns - 1 + rows - 1) * 0.5f;
    const float u = (world.x - center.x) / (cellWidth * 0.5f);
    const float v = mid - (world.y - center.y) / (cellHeight * 0.5f);
    return {(u + v) * 0.5f, (v - u) * 0.5f};
}

namespace {

// Rounds and limits in float before making an int: a far or non-numeric coordinate would otherwise wrap
// round to a cell on the map (a NaN reads as 0). NaN fails both comparisons and lands on 0.
int ClampedIndex(float f, int count) {
    const float rounded = std::round(f);
    if (rounded >= static_cast<float>(count - 1))
        return count - 1;
    return rounded > 0.f ? static_cast<int>(rounded) : 0;
}

}  // namespace

std::optional<CellCoord> MapGrid::CellAt(eng::Vec2 world) const {
    const eng::Vec2 f = Fractional(world);
    const float c = std::round(f.x);
    const float r = std::round(f.y);
    if (!(c >= 0.f && r >= 0.f && c < static_cast<float>(columns) && r < static_cast<float>(rows)))
        return std::nullopt;
    return CellCoord{static_cast<int>(c), static_cast<int>(r)};
}

eng::Vec2 MapGrid::Snap(eng::Vec2 world) const {
    const eng::Vec2 f = Fractional(world);
    return CellCenter({ClampedIndex(f.x, columns), ClampedIndex(f.y, rows)});
}

std::vector<eng::Vec2> MapGrid::AllCenters() const {
    std::vector<eng::Vec2> out;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) out.push_back(CellCenter({c, r}));
    return out;
}

}  // namespace farm

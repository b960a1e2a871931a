#include "camera/MapGrid.h"

#include <algorithm>
#include <cmath>

#include "core/SingleInstance.h"

namespace farm {

eng::Ref<MapGrid> MapGrid::ins;

void MapGrid::Register() { RegisterSingleInstance(this, ins); }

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

std::optional<CellCoord> MapGrid::CellAt(eng::Vec2 world) const {
    const eng::Vec2 f = Fractional(world);
    const CellCoord cell{static_cast<int>(std::lround(f.x)), static_cast<int>(std::lround(f.y))};
    if (!Contains(cell)) return std::nullopt;
    return cell;
}

eng::Vec2 MapGrid::Snap(eng::Vec2 world) const {
    const eng::Vec2 f = Fractional(world);
    const CellCoord cell{std::clamp(static_cast<int>(std::lround(f.x)), 0, columns - 1),
                         std::clamp(static_cast<int>(std::lround(f.y)), 0, rows - 1)};
    return CellCenter(cell);
}

std::vector<eng::Vec2> MapGrid::AllCenters() const {
    std::vector<eng::Vec2> out;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) out.push_back(CellCenter({c, r}));
    return out;
}

}  // namespace farm

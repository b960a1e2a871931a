#pragma once

#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Vec2.h"

namespace farm {

/// A map cell's grid coordinates: column c runs down-right, row r down-left on the isometric map.
struct CellCoord {
    int c = 0;
    int r = 0;
    bool operator==(const CellCoord&) const = default;
};

/// The isometric diamond grid of ground cells: conversion between cells and world points.
class MapGrid : public eng::Component {
  public:
    static eng::Ref<MapGrid> ins;

    int columns = 24;
    int rows = 24;
    float cellWidth = 1.28f;
    float cellHeight = 0.64f;
    eng::Vec2 center;

    void Register() override;

    /// World centre of a cell.
    eng::Vec2 CellCenter(CellCoord cell) const;
    /// The cell whose diamond holds the point, if it lies on the map.
    std::optional<CellCoord> CellAt(eng::Vec2 world) const;
    /// The centre of the cell nearest to a world point, clamped onto the map.
    eng::Vec2 Snap(eng::Vec2 world) const;
    bool Contains(CellCoord cell) const {
        return cell.c >= 0 && cell.r >= 0 && cell.c < columns && cell.r < rows;
    }
    std::vector<eng::Vec2> AllCenters() const;

  private:
    eng::Vec2 Fractional(eng::Vec2 world) const;
};

}  // namespace farm

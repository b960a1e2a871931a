#pragma once

#include "engine/Component.h"
#include "engine/Vec2.h"

namespace eng {

/// Lays out the active children of a UI element in rows, left to right, centred in each row.
class UIGrid : public Component {
  public:
    Vec2 cellSize{124.f, 124.f};
    Vec2 spacing{12.f, 12.f};
    int columns = 5;

    void Update(float) override { Arrange(); }
    void Arrange();
};

}  // namespace eng

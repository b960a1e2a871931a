#pragma once

#include "engine/Component.h"
#include "engine/Vec2.h"

namespace farm {

enum class Direction { left = 0, right = 1 };

/// One drifting cloud; removed once it has crossed the map.
class Cloud : public eng::Component {
  public:
    eng::Vec3 VectorDirection;
    const float minX = -40.f;
    const float maxX = 41.f;
    float speed = 0.6f;
    Direction direction = Direction::right;

    void Restore() override;
    void Update(float dt) override;
};

}  // namespace farm

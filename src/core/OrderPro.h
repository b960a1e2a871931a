#pragma once

#include <vector>

#include "engine/BlockPool.h"
#include "engine/Ref.h"
#include "engine/SpriteRenderer.h"

namespace farm {

/// A draw-order group: its sprite renderers sort at the object's base order plus this offset.
struct OrderPro {
    int order = 0;
    // In the block pool: every placed object a restore builds has a group or two.
    std::vector<eng::Ref<eng::SpriteRenderer>, eng::PoolAllocator<eng::Ref<eng::SpriteRenderer>>> SprRenderer;
};

/// The base draw order of a map object: lower objects cover higher ones.
inline int BaseOrder(float worldY) {
    return static_cast<int>(worldY * -100.f);
}

/// Sets every group's renderers to base + offset.
inline void ApplyOrder(std::vector<OrderPro>& groups, float worldY) {
    const int base = BaseOrder(worldY);
    for (auto& g : groups)
        for (auto& r : g.SprRenderer)
            if (r)
                r->order = base + g.order;
}

}  // namespace farm

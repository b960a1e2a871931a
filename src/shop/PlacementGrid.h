#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SpriteRenderer.h"
#include "engine/Vec2.h"

namespace eng {
class Collider;
}

namespace farm {

/// The visible placement grid: while a preview stands unconfirmed or an object is being moved, the cells
/// near its foot are outlined and the cells under its foot are drawn green where free and red where another
/// foot stands, by the same overlap of feet that decides the drop.
class PlacementGrid : public eng::Component {
  public:
    /// How many cells around the foot's cell are outlined, on each side.
    int reach = 2;
    /// The feet's scale on a cell, as placed objects' feet have it.
    float footScale = 0.9f;

    void Update(float dt) override;

    /// What the grid shows now, for the dump.
    std::vector<eng::Vec2> outlined, free, blocked;

  private:
    /// The foot being placed or moved, and whether it is a preview's; none when nothing is.
    eng::Collider* Target(bool& preview) const;
    eng::SpriteRenderer* Tile(std::size_t index);
    std::vector<eng::Ref<eng::SpriteRenderer>> tiles_;
};

}  // namespace farm

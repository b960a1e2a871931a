#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/SortingLayers.h"
#include "engine/Vec2.h"

namespace eng {

/// Text drawn in the world, centred on its object; sorts together with the sprites.
class WorldText : public Component {
  public:
    /// UTF-8 text; '\n' breaks lines.
    std::string text;
    /// Font size in world units (scaled by the object's world scale).
    float height = 0.3f;
    bool bold = false;
    Color color = Color::White();
    Color outlineColor{0.f, 0.f, 0.f, 1.f};
    /// Outline thickness in world units; 0 draws none.
    float outlineWidth = 0.f;
    std::string sortingLayer = "Default";
    int order = 0;

    /// Draw position: layer, order, then the object's creation order.
    SortKey Key() const;
};

}  // namespace eng

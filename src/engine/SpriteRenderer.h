#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/SortingLayers.h"
#include "engine/Vec2.h"

namespace eng {

/// How much of a sprite or image shows when fillAmount is below 1: Horizontal fills from the left,
/// Vertical from the bottom, Radial360 clockwise from the top.
enum class FillMethod { None, Horizontal, Vertical, Radial360 };

/// Draws one sprite at its object's world position and world scale (a negative x scale mirrors it).
class SpriteRenderer : public Component {
  public:
    /// Art name: assets/art/<sprite>.svg.
    std::string sprite;
    /// Tint multiplied with the art; alpha fades it.
    Color color = Color::White();
    /// "Ground", "Default", "Move" or "Top".
    std::string sortingLayer = "Default";
    /// Draw order within the layer; higher draws on top.
    int order = 0;

    /// Draw position: layer, order, then the object's creation order.
    SortKey Key() const;
    bool visible = true;
    /// 0..1 of the sprite shown, along fillMethod.
    float fillAmount = 1.f;
    FillMethod fillMethod = FillMethod::None;
    /// Size in world units before the object's scale; zero keeps the art's natural size (px / 100).
    Vec2 sizeOverride;
};

}  // namespace eng

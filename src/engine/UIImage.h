#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/SpriteRenderer.h"
#include "engine/UIRect.h"
#include "engine/Vec2.h"

namespace eng {

/// Draws a sprite (or a plain colour rect when sprite is empty) into its object's UI rect.
class UIImage : public Component {
  public:
    /// Art name; empty draws a solid rectangle of color.
    std::string sprite;
    Color color = Color::White();
    /// 0..1 of the image shown, along fillMethod.
    float fillAmount = 1.f;
    FillMethod fillMethod = FillMethod::None;
    /// Takes the presses that land on it, so nothing under it reacts. Off only for a purely decorative
    /// overlay, which presses pass through.
    bool raycastTarget = true;
    /// Fit the art inside the rect keeping its aspect ratio (centred).
    bool preserveAspect = false;

    /// The rect the image covers now, in output pixels (aspect applied when preserveAspect is set).
    RectF DrawRect(Vec2 naturalSize) const;
};

}  // namespace eng

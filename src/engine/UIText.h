#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Vec2.h"

namespace eng {

/// Text drawn in its object's UI rect. Lines are laid out with the font's ascent and line skip.
class UIText : public Component {
  public:
    enum class Align { Left, Center, Right };
    enum class VerticalAlign { Top, Middle, Bottom };

    /// UTF-8 text; '\n' breaks lines.
    std::string text;
    /// Font size in reference pixels.
    float fontSize = 32.f;
    bool bold = false;
    Color color = Color::White();
    Align align = Align::Center;
    VerticalAlign verticalAlign = VerticalAlign::Middle;
    /// Break lines at spaces to fit the rect's width.
    bool wrap = false;
    Color outlineColor{0.f, 0.f, 0.f, 1.f};
    /// Outline thickness in reference pixels; 0 draws none.
    float outlineWidth = 0.f;
    Color shadowColor{0.f, 0.f, 0.f, 0.5f};
    /// Drop shadow offset in reference pixels (y down); zero draws none.
    Vec2 shadowOffset;

    /// Font size in output pixels for the current layout.
    int PixelSize() const;
};

}  // namespace eng

#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/SortingLayers.h"
#include "engine/UIRect.h"

namespace eng {

/// Root of a UI tree. A screen canvas covers the whole output and scales its reference resolution to fit
/// (so 16:9, 19.5:9 and 4:3 screens all show every element); a world canvas hangs UI at its object's world
/// position and sorts with the sprites.
class Canvas : public Component {
  public:
    enum class RenderMode { Screen, World };
    RenderMode renderMode = RenderMode::Screen;
    /// Draw order among canvases (screen) or within the sorting layer (world); higher draws on top.
    int sortingOrder = 0;
    /// Sorting layer of a world canvas.
    std::string sortingLayer = "Default";
    /// Layout size in reference pixels.
    Vec2 referenceResolution{1280.f, 720.f};
    /// World units per reference pixel of a world canvas (before the object's scale).
    float worldUnitsPerPixel = 0.01f;
    /// Whether the UI hit test looks at this canvas at all.
    bool receivesPresses = true;
    /// An open dialog or panel: while active it takes every press on the screen before any other UI,
    /// whatever its sortingOrder; a press on none of its elements lands on the canvas (its backdrop).
    bool modal = false;

    /// Output pixels per reference pixel.
    float ScaleFactor() const;
    /// The rect its children lay out in, in output pixels. A world canvas is centred on its object and
    /// sized by its own UIRect's size (zero without one).
    RectF RootRect() const;
    /// Draw position of a world canvas among the sprites.
    SortKey Key() const;
};

}  // namespace eng

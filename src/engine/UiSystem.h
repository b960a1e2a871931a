#pragma once

#include <vector>

#include "engine/Vec2.h"

namespace eng {

class Canvas;
class Engine;
class SceneObject;

/// The UI side of pointer handling: finds the UI element a press lands on.
class UiSystem {
  public:
    /// Points engine.uiHitTest at HitTest.
    static void Install(Engine& engine);
    /// Topmost live UI object (raycast image or button) containing the pixel; when the element itself has no
    /// button but an ancestor has, that ancestor. Screen canvases by sortingOrder come first, then world
    /// canvases by their sort key; within a canvas later in depth-first order is on top.
    static SceneObject* HitTest(const Engine& engine, Vec2 pixels);
    /// Active canvases in draw order (bottom first): world canvases, then screen canvases by sortingOrder.
    static std::vector<Canvas*> CanvasesInDrawOrder(const Engine& engine, bool world);
};

}  // namespace eng

#pragma once

#include <vector>

#include "engine/PressHit.h"
#include "engine/Vec2.h"

namespace eng {

class Canvas;
class Engine;
class SceneObject;

/// The UI side of pointer handling: answers the first two layers of the engine's press rule.
class UiSystem {
  public:
    /// Points engine.uiHitTest at HitTest.
    static void Install(Engine& engine);
    /// The UI object a press at the pixel reaches in one layer, or nullptr.
    ///  Dialog: the topmost active modal canvas: its topmost press target under the pixel, else the canvas
    ///  itself (its backdrop), so a press anywhere on the screen stops there.
    ///  Ui: the topmost press target of every other canvas: screen canvases by sortingOrder, then world
    ///  canvases by their sort key; within a canvas later in depth-first order is on top.
    /// A hit element with no button of its own but inside an enabled button gives that button.
    static SceneObject* HitTest(const Engine& engine, Vec2 pixels, PressLayer layer);
    /// Whether an active UI element takes the presses that land on its rect: an enabled button, or an
    /// enabled image that shows (not fully transparent) and is not marked decorative (raycastTarget off).
    /// Text alone takes none; the image it sits on does.
    static bool IsPressTarget(const SceneObject& element);
    /// Active canvases in draw order (bottom first): world canvases, then screen canvases by sortingOrder.
    static std::vector<Canvas*> CanvasesInDrawOrder(const Engine& engine, bool world);
};

}  // namespace eng

#pragma once

namespace eng {

class SceneObject;

/// The layers a press looks through, topmost first: the first with a target under the pointer takes the
/// press, and nothing under it hears of it.
enum class PressLayer {
    None,    ///< nothing takes the press (no background target)
    Dialog,  ///< open dialogs and panels: a modal canvas takes every press on the screen
    Ui,      ///< HUD and popup images: any visible UI image or button
    Object,  ///< placed objects' press colliders, the topmost drawn first
    Map,     ///< the background target (the map cells)
};

/// What a press at a screen point reaches.
struct PressHit {
    SceneObject* object = nullptr;  ///< the object pressed (the background target's object for Map)
    PressLayer layer = PressLayer::None;
};

}  // namespace eng

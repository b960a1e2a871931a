#pragma once

#include <functional>
#include <string>

#include "app/SceneLayout.h"
#include "engine/Engine.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIRect.h"
#include "engine/UIText.h"

namespace farm {

/// Builds UI objects the way the scene data describes them: a rect, then an image, text or button.
class UiFactory {
  public:
    explicit UiFactory(eng::Engine& engine) : engine_(engine) {}

    eng::SceneObject* Canvas(const std::string& name, int sortingOrder);
    /// A dialog or panel: a modal canvas with a full-screen dim backdrop; while open it takes every press.
    eng::SceneObject* ModalCanvas(const std::string& name, int sortingOrder);
    /// An empty element placed by a rect spec.
    eng::SceneObject* Rect(eng::SceneObject* parent, const std::string& name, const UiRectSpec& spec);
    /// An element filling its parent.
    eng::SceneObject* Stretch(eng::SceneObject* parent, const std::string& name);
    /// An image; like every visible UI element it takes the presses that land on it.
    eng::UIImage* Image(eng::SceneObject* parent, const std::string& name, const std::string& sprite,
                        const UiRectSpec& spec);
    eng::UIText* Text(eng::SceneObject* parent, const std::string& name, const std::string& text,
                      float fontSize, bool bold, const UiRectSpec& spec,
                      eng::Color color = eng::Color::White());
    /// A button named after its handler, so the harness can press it by that name.
    eng::UIButton* Button(eng::SceneObject* parent, const std::string& handlerName, const std::string& sprite,
                          const UiRectSpec& spec, std::function<void()> onClick);

    /// A spec centred in the parent with the given size and offset.
    static UiRectSpec Centered(eng::Vec2 size, eng::Vec2 offset = {});

  private:
    eng::Engine& engine_;
};

}  // namespace farm

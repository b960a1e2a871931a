/*
 * Creates UI objects in layers: Canvas makes a parentless root, Rect makes a placed child, and
 * Image, Text and Button each add their components to a Rect. Callers get back the last component
 * added, or the object itself for canvases and plain rects, and can adjust it further.
 */
#include "app/UiFactory.h"

#include "engine/Canvas.h"

namespace farm {

eng::SceneObject* UiFactory::Canvas(const std::string& name, int sortingOrder) {
    eng::SceneObject* o = engine_.NewObject(name);
    o->AddComponent<eng::Canvas>()->sortingOrder = sortingOrder;
    return o;
}

eng::SceneObject* UiFactory::ModalCanvas(const std::string& name, int sortingOrder) {
    eng::SceneObject* o = Canvas(name, sortingOrder);
    o->GetComponent<eng::Canvas>()->modal = true;
    // The backdrop is the canvas's first child, ahead of whatever content the caller adds.
    Stretch(o, "Dim")->AddComponent<eng::UIImage>()->sprite = "panel_dim";
    return o;
}

eng::SceneObject* UiFactory::Rect(eng::SceneObject* parent, const std::string& name, const UiRectSpec& spec) {
    eng::SceneObject* o = engine_.NewObject(name, parent);
    auto* r = o->AddComponent<eng::UIRect>();
    r->anchor = spec.anchor;
    r->pivot = spec.pivot;
    r->position = spec.position;
    r->size = spec.size;
    return o;
}

// Anchor, pivot and position are not set here and keep the component's defaults.
eng::SceneObject* UiFactory::Stretch(eng::SceneObject* parent, const std::string& name) {
    eng::SceneObject* o = engine_.NewObject(name, parent);
    auto* r = o->AddComponent<eng::UIRect>();
    r->stretch = true;
    r->size = {0.f, 0.f};
    return o;
}

eng::UIImage* UiFactory::Image(eng::SceneObject* parent, const std::string& name, const std::string& sprite,
                               const UiRectSpec& spec) {
    auto* image = Rect(parent, name, spec)->AddComponent<eng::UIImage>();
    image->sprite = sprite;
    return image;
}

eng::UIText* UiFactory::Text(eng::SceneObject* parent, const std::string& name, const std::string& text,
                             float fontSize, bool bold, const UiRectSpec& spec, eng::Color color) {
    auto* t = Rect(parent, name, spec)->AddComponent<eng::UIText>();
    t->text = text;
    t->fontSize = fontSize;
    t->bold = bold;
    t->color = color;
    return t;
}

eng::UIButton* UiFactory::Button(eng::SceneObject* parent, const std::string& handlerName,
                                 const std::string& sprite, const UiRectSpec& spec,
                                 std::function<void()> onClick) {
    eng::SceneObject* o = Rect(parent, handlerName, spec);
    // Image and button share one object, so the picture and the press handler have the same rect.
    auto* image = o->AddComponent<eng::UIImage>();
    image->sprite = sprite;
    auto* button = o->AddComponent<eng::UIButton>();
    button->onClick = std::move(onClick);
    return button;
}

UiRectSpec UiFactory::Centered(eng::Vec2 size, eng::Vec2 offset) {
    // Values go in by position: anchor, pivot, position, size. The last two have the same type, so
    // swapping them would still compile. For a zero offset, the element's middle lies on the
    // parent's.
    return {{0.5f, 0.5f}, {0.5f, 0.5f}, offset, size};
}

}  // namespace farm

#include "objects/AnimalLook.h"

namespace farm {

bool AnimalLook::Known(const std::string& name) {
    return name == "doi" || name == "an" || name == "lo";
}

void AnimalLook::Register() {
    Show();
}

void AnimalLook::SetAnimation(const std::string& name) {
    if (!Known(name))
        return;
    current_ = name;
    Show();
}

void AnimalLook::Show() {
    const std::string& now = Animation();
    const std::string icon = now == "doi" ? hungryIcon : now == "lo" ? readyIcon : std::string();
    if (bubble)
        bubble->visible = !icon.empty();
    if (bubbleIcon) {
        bubbleIcon->visible = !icon.empty();
        bubbleIcon->sprite = icon;
    }
}

void AnimalLook::SetColor(eng::Color color) {
    for (eng::SpriteRenderer* sr : {body.get(), bubble.get(), bubbleIcon.get()})
        if (sr)
            sr->color = color;
}

eng::Color AnimalLook::GetColor() const {
    return body ? body->color : eng::Color::White();
}

void AnimalLook::SetLayer(const std::string& layer) {
    layer_ = layer;
    for (eng::SpriteRenderer* sr : {body.get(), bubble.get(), bubbleIcon.get()})
        if (sr)
            sr->sortingLayer = layer;
}

void AnimalLook::SetOrder(int order) {
    order_ = order;
    // The bubble's objects are created after the body's, so at the same order they draw over it.
    for (eng::SpriteRenderer* sr : {body.get(), bubble.get(), bubbleIcon.get()})
        if (sr)
            sr->order = order;
}

}  // namespace farm

/*
 * Passes an animal's look calls on to its skeleton; without one the setters do nothing and the
 * getters answer with the start animation, white, layer "Default" and order 0.
 */
#include "objects/AnimalLook.h"

namespace farm {

void AnimalLook::Register() {
    // Only an empty name is filled, so an animation that is already playing is kept.
    if (skeleton && skeleton->AnimationName().empty())
        SetAnimation(startAnimation);
}

void AnimalLook::SetAnimation(const std::string& name) {
    // Asking again for the playing animation returns here; otherwise each repeat would throw it
    // back to phase.
    if (!skeleton || skeleton->AnimationName() == name)
        return;
    if (skeleton->SetAnimation(name))
        skeleton->SetAnimationTime(phase);
}

std::string AnimalLook::Animation() const {
    if (!skeleton || skeleton->AnimationName().empty())
        return startAnimation;
    return skeleton->AnimationName();
}

void AnimalLook::SetColor(eng::Color color) {
    if (skeleton)
        skeleton->color = color;
}

eng::Color AnimalLook::GetColor() const {
    return skeleton ? skeleton->color : eng::Color::White();
}

void AnimalLook::SetLayer(const std::string& layer) {
    if (skeleton)
        skeleton->sortingLayer = layer;
}

void AnimalLook::SetOrder(int order) {
    if (skeleton)
        skeleton->order = order;
}

std::string AnimalLook::Layer() const {
    return skeleton ? skeleton->sortingLayer : std::string("Default");
}

int AnimalLook::Order() const {
    return skeleton ? skeleton->order : 0;
}

}  // namespace farm

#include "engine/SortingLayers.h"

#include "engine/SceneObject.h"
#include "engine/SkeletonAnimator.h"
#include "engine/SpriteRenderer.h"

namespace eng {

int SortingLayerIndex(const std::string& name) {
    if (name == "Ground")
        return 0;
    if (name == "Move")
        return 2;
    if (name == "Top")
        return 3;
    return 1;  // "Default" and any name we do not know
}

namespace {

// A skeleton draws like one sprite, so it places its object as a sprite renderer would.
const std::string* LayerAndOrder(const Component& c, int& order) {
    if (const auto* sr = dynamic_cast<const SpriteRenderer*>(&c)) {
        order = sr->order;
        return &sr->sortingLayer;
    }
    if (const auto* sk = dynamic_cast<const SkeletonAnimator*>(&c)) {
        order = sk->order;
        return &sk->sortingLayer;
    }
    return nullptr;
}

// Raises best to the topmost sprite renderer or skeleton among the active descendants (not the object
// itself).
void TopmostBelow(const SceneObject& object, SortKey& best) {
    for (const SceneObject* child : object.Children()) {
        if (!child->ActiveSelf() || child->IsDestroyed())
            continue;
        for (const auto& c : child->Components()) {
            int order = 0;
            if (const std::string* layer = LayerAndOrder(*c, order)) {
                const SortKey k{SortingLayerIndex(*layer), order, child->Sequence()};
                if (best < k)
                    best = k;
            }
        }
        TopmostBelow(*child, best);
    }
}

}  // namespace

SortKey SortKeyOf(const SceneObject& object) {
    for (const auto& c : object.Components()) {
        int order = 0;
        if (const std::string* layer = LayerAndOrder(*c, order))
            return {SortingLayerIndex(*layer), order, object.Sequence()};
    }
    SortKey best{-1, 0, 0};
    TopmostBelow(object, best);
    if (best.layer < 0)
        return {SortingLayerIndex("Default"), 0, object.Sequence()};
    return {best.layer, best.order, object.Sequence()};
}

}  // namespace eng

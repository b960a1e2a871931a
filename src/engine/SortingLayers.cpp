#include "engine/SortingLayers.h"

#include "engine/SceneObject.h"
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

// Raises best to the topmost sprite renderer among the active descendants (not the object itself).
void TopmostBelow(const SceneObject& object, SortKey& best) {
    for (const SceneObject* child : object.Children()) {
        if (!child->ActiveSelf() || child->IsDestroyed())
            continue;
        for (const auto& c : child->Components()) {
            if (const auto* sr = dynamic_cast<const SpriteRenderer*>(c.get())) {
                const SortKey k{SortingLayerIndex(sr->sortingLayer), sr->order, child->Sequence()};
                if (best < k)
                    best = k;
            }
        }
        TopmostBelow(*child, best);
    }
}

}  // namespace

SortKey SortKeyOf(const SceneObject& object) {
    if (const auto* sr = object.GetComponent<SpriteRenderer>())
        return {SortingLayerIndex(sr->sortingLayer), sr->order, object.Sequence()};
    SortKey best{-1, 0, 0};
    TopmostBelow(object, best);
    if (best.layer < 0)
        return {SortingLayerIndex("Default"), 0, object.Sequence()};
    return {best.layer, best.order, object.Sequence()};
}

}  // namespace eng

/*
 * Builds the draw-order key of a sprite, tells the owning object when its drawn state changes, and
 * prints art names as plain text.
 */
#include "engine/SpriteRenderer.h"

#include <ostream>

#include "engine/SceneObject.h"

namespace eng {

SortKey SpriteRenderer::Key() const {
    return {SortingLayerIndex(sortingLayer), order, Object().Sequence()};
}

void SpriteRenderer::DrawnChanged() {
    if (SceneObject* object = AttachedObject())
        object->NoteDrawChanged();
}

std::ostream& operator<<(std::ostream& out, const SpriteRenderer::ArtName& name) {
    return out << name.get();
}

}  // namespace eng

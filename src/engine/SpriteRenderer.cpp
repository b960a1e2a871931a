#include "engine/SpriteRenderer.h"

#include "engine/SceneObject.h"

namespace eng {

SortKey SpriteRenderer::Key() const {
    return {SortingLayerIndex(sortingLayer), order, Object().Sequence()};
}

}  // namespace eng

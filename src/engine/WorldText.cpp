/*
 * Computes the sort key on each call, looking up the layer's index by name.
 */
#include "engine/WorldText.h"

#include "engine/SceneObject.h"

namespace eng {

SortKey WorldText::Key() const {
    return {SortingLayerIndex(sortingLayer), order, Object().Sequence()};
}

}  // namespace eng

#pragma once

#include <cstdint>
#include <string>

namespace eng {

class SceneObject;

/// Sorting layers by name, drawn in this order: "Ground" (map cells), "Default", "Move" (an object being
/// moved), "Top" (flights and pop-ups over everything on the map).
int SortingLayerIndex(const std::string& name);

/// Where an object stands in the draw order: higher layer first, then higher order, then later creation.
struct SortKey {
    int layer = 0;
    int order = 0;
    std::uint64_t sequence = 0;
    bool operator<(const SortKey& o) const {
        if (layer != o.layer)
            return layer < o.layer;
        if (order != o.order)
            return order < o.order;
        return sequence < o.sequence;
    }
};

/// The draw position of an object for hit tests: its own sprite renderer or skeleton, else the topmost one
/// among its descendants, else the Default layer at order 0.
SortKey SortKeyOf(const SceneObject& object);

}  // namespace eng

/*
 * Places the active children that have a UIRect in centred rows, overwriting their anchor, pivot,
 * size and position on each update.
 */
#include "engine/UIGrid.h"

#include <algorithm>
#include <vector>

#include "engine/SceneObject.h"
#include "engine/UIRect.h"

namespace eng {

void UIGrid::Arrange() {
    std::vector<UIRect*> items;
    for (SceneObject* child : Object().Children())
        if (!child->IsDestroyed() && child->ActiveSelf())
            if (auto* r = child->GetComponent<UIRect>())
                items.push_back(r);
    // At least one column, since the row and column below divide by it.
    const int cols = std::max(1, columns);
    const int count = static_cast<int>(items.size());
    for (int i = 0; i < count; ++i) {
        const int row = i / cols;
        // With 7 items in 5 columns, row 1 holds 2, so at the default sizes it is 260 wide and its
        // items start at x -130 and 6.
        const int inRow = std::min(cols, count - row * cols);
        const int col = i % cols;
        const float rowWidth =
            static_cast<float>(inRow) * cellSize.x + static_cast<float>(inRow - 1) * spacing.x;
        UIRect& r = *items[static_cast<std::size_t>(i)];
        r.anchor = {0.5f, 0.f};
        r.pivot = {0.f, 0.f};
        r.size = cellSize;
        r.position = {-rowWidth * 0.5f + static_cast<float>(col) * (cellSize.x + spacing.x),
                      static_cast<float>(row) * (cellSize.y + spacing.y) + 8.f};
    }
}

}  // namespace eng

#include "tools/DragAwayCopy.h"

#include "tools/ManagerTool.h"

namespace farm {

// Freed with its object at the end of a frame, after that frame's contacts (a collider added before this
// component reports its endings first, as it is freed).
DragAwayCopy::~DragAwayCopy() {
    if (ManagerTool::ins)
        ManagerTool::ins->dragging = false;
}

}  // namespace farm

#pragma once

#include "engine/Component.h"

namespace farm {

/// Put on a dragged copy whose drag was cut off (its popup closed under the finger) just before it is
/// destroyed: ManagerTool.dragging stays set until the engine frees the copy, which is after the contacts
/// it was in have reported their end, so whatever it stood over reads a drag-away and not a drop.
class DragAwayCopy : public eng::Component {
  public:
    ~DragAwayCopy() override;
};

}  // namespace farm

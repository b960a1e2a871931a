#pragma once

#include "tools/DraggedTool.h"

namespace farm {

/// The harvest tool of a pen kind's food popup (tag "ToolHarvestBreed"): dragged over animals of its kind
/// whose product is ready, it collects each of them.
class ToolHarvestBreed : public DraggedTool {
  public:
    /// Pen kind the tool harvests.
    int idTool = 0;

  protected:
    void Pressed() override;
};

}  // namespace farm

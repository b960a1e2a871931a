/*
 * Records the tool's pen kind in the tool manager when pressed.
 */
#include "tools/ToolHarvestBreed.h"

#include "tools/ManagerTool.h"

namespace farm {

void ToolHarvestBreed::Pressed() {
    if (ManagerTool::ins)
        ManagerTool::ins->idToolHarvestBreed = idTool;
}

}  // namespace farm

/*
 * While its icon is held, stores the food kind and lifts the stock label 0.7 above the icon's
 * saved position, then restores its local position.
 */
#include "tools/ToolCage.h"

#include "tools/ManagerFoods.h"

namespace farm {

void ToolCage::Pressed() {
    if (Quantity) {
        oldAmoutPos = Quantity->Position();
        oldAmoutLocalPos_ = Quantity->LocalPosition();
    }
    if (ManagerFoods::ins)
        ManagerFoods::ins->idFoodNow = idTool;
    if (Quantity)
        Quantity->SetPosition({oldPos.x, oldPos.y + kLabelLift, 0.f});
}

void ToolCage::PutBack() {
    if (Quantity)
        Quantity->SetLocalPosition(oldAmoutLocalPos_);
}

}  // namespace farm

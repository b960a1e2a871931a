#pragma once

#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Vec2.h"
#include "tools/DraggedTool.h"

namespace farm {

/// The food icon of a pen kind's food popup (tag "Foods"): dragged over hungry animals of its kind, each
/// eats one unit from the stock. Its stock label rises while it is held.
class ToolCage : public DraggedTool {
  public:
    /// Food kind of the icon (the pen kind it feeds).
    int idTool = 0;
    /// The label that shows the stock.
    eng::Ref<eng::SceneObject> Quantity;
    /// The label's world position when pressed.
    eng::Vec3 oldAmoutPos;

    /// How far above the icon the label stands while the icon is held.
    static constexpr float kLabelLift = 0.7f;

  protected:
    void Pressed() override;
    void PutBack() override;

  private:
    eng::Vec3 oldAmoutLocalPos_;
};

}  // namespace farm

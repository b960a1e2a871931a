#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SpriteRenderer.h"
#include "engine/WorldText.h"

namespace farm {

/// The small item pop-up ("-1" and the item's icon) over a planted field; removes itself.
class EatOne : public eng::Component {
  public:
    eng::Ref<eng::WorldText> AmountText;
    eng::Ref<eng::SpriteRenderer> ItemIconImage;
    float timeDestroy = 1.2f;
    /// The pop-up's drawn parts, which share its draw order ("canvas").
    std::vector<eng::Ref<eng::SpriteRenderer>> canvas;

    void Restore() override;

  private:
    eng::Routine DestroyLater();
};

}  // namespace farm

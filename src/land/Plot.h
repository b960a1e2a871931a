#pragma once

#include <string>

#include "engine/Collider.h"
#include "engine/Component.h"
#include "engine/SpriteRenderer.h"
#include "engine/WorldText.h"
#include "land/TapGesture.h"

namespace farm {

/// A land plot's cover: forwards a tap to the land manager by the market's mode.
class Plot : public eng::Component {
  public:
    /// The plot's index.
    int idPlot = 0;
    TapGesture gesture{0.2f};
    /// The foot that blocks placing onto the plot.
    eng::Ref<eng::Collider> foot;
    /// The sign shows a lock while the plot is locked and the price once it can be bought.
    eng::Ref<eng::SpriteRenderer> sign;
    eng::Ref<eng::WorldText> priceText;
    std::string lockedSign = "plot_sign_locked";
    std::string buyableSign = "plot_sign_price";

    void Update(float dt) override;

    void OnPointerDown(const eng::PointerEvent& e) override { gesture.Press(*this, e); }
    void OnPointerDrag(const eng::PointerEvent& e) override { gesture.Drag(e); }
    void OnPointerUp(const eng::PointerEvent& e) override;

  private:
    bool checkedGround_ = false;
    /// The state the sign shows, so it changes only with the state.
    int shownState_ = -1;
};

}  // namespace farm

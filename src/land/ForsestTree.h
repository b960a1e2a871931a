#pragma once

#include <vector>

#include "core/OrderPro.h"
#include "engine/Collider.h"
#include "engine/Component.h"
#include "land/TapGesture.h"

namespace farm {

/// A wild tree: an obstacle until a tap in clearing mode removes it for good.
class ForsestTree : public eng::Component {
  public:
    static constexpr int kStanding = 0;
    static constexpr int kRemoved = 1;

    int status = kStanding;
    /// The tree's index, its save key's suffix.
    int idWild = 0;
    std::vector<OrderPro> sprWild;
    /// The foot that blocks placing onto the tree.
    eng::Ref<eng::Collider> foot;
    TapGesture gesture{0.2f};

    void Restore() override;
    void Update(float dt) override;
    void OnPointerDown(const eng::PointerEvent& e) override;
    void OnPointerDrag(const eng::PointerEvent& e) override;
    void OnPointerUp(const eng::PointerEvent& e) override;

  private:
    void Tint(float v);
    bool checkedGround_ = false;
};

}  // namespace farm

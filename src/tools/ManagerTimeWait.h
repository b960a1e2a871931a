#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SpriteRenderer.h"

namespace farm {

/// The build-wait indicator over a placed preview; its bar is filled by the preview as the build goes on.
class ManagerTimeWait : public eng::Component {
  public:
    /// The bar's fill sprite (horizontal fill, 0 to 1).
    eng::Ref<eng::SpriteRenderer> content;

    /// Sets the bar's fill, kept within 0 and 1 (a non-finite value shows full).
    void SetFill(float amount);
    /// The bar's fill now (0 without a bar).
    float Fill() const;
};

}  // namespace farm

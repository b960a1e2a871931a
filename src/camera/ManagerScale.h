#pragma once

#include "engine/Component.h"
#include "engine/Vec2.h"

namespace farm {

/// Gives its object the same on-screen size whatever the zoom it is shown at: the authored scale holds at
/// sizeCamDefault and grows with the orthographic size. Set each time the object is activated, not while
/// it stays shown.
class ManagerScale : public eng::Component {
  public:
    /// The orthographic size at which the object shows its authored scale.
    float sizeCamDefault = 3.84f;
    /// The authored local scale, captured at the first pass.
    eng::Vec2 sizeDefault{1.f, 1.f};

    /// Captures the authored scale.
    void Register() override;
    /// Rescales for the zoom of the moment.
    void OnActivated() override;
    /// Sets the scale for the main camera's current orthographic size.
    void Apply();
};

}  // namespace farm

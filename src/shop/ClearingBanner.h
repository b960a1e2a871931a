#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/UIText.h"

namespace farm {

/// Announces clearing mode: shows its banner, with how to leave the mode, while the market's mode is
/// clearing. It sits on an object that stays active, since the banner itself is hidden the rest of the time.
class ClearingBanner : public eng::Component {
  public:
    eng::Ref<eng::SceneObject> banner;
    eng::Ref<eng::UIText> label;

    void Update(float dt) override;
    /// The banner's text while it shows, else empty.
    std::string Shown() const;
};

}  // namespace farm

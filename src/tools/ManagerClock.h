#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SpriteRenderer.h"
#include "engine/WorldText.h"

namespace farm {

/// The growth clock popup's own parts: the time text and the radial fill.
class ManagerClock : public eng::Component {
  public:
    /// Time left or the state text of the object shown.
    eng::Ref<eng::WorldText> timeLive;
    /// Radial fill, 0 (just planted) to 1 (ripe).
    eng::Ref<eng::SpriteRenderer> fillTime;

    /// Shows a fill (kept within 0 and 1; a non-finite value shows full) and a text.
    void Show(float fill, const std::string& text);
    /// The fill shown now (1 without a fill sprite).
    float Fill() const;
    /// The text shown now (empty without a text).
    std::string Text() const;
};

}  // namespace farm

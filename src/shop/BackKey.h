#pragma once

#include "engine/Component.h"

namespace farm {

/// The back key, as in every phone app: it closes the open market or food dialog first, then open popups,
/// then leaves placing or clearing mode; with nothing of those open it does nothing yet.
class BackKey : public eng::Component {
  public:
    void Update(float dt) override;
};

}  // namespace farm

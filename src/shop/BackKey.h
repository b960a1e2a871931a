#pragma once

#include "engine/Component.h"
#include "shell/BackTaker.h"

namespace farm {

/// The back key, as in every phone app: it closes the topmost open dialog or panel first (level-up, gift,
/// plot, coin packs, food dialog, market), then open popups, then leaves placing or clearing mode; with
/// nothing of those open the exit dialog opens.
class BackKey : public eng::Component, public BackTaker {
  public:
    void Register() override;
    bool TakeBack() override;
};

}  // namespace farm

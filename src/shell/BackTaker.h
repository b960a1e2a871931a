#pragma once

#include "engine/Ref.h"

namespace farm {

/// What the farm closes on the back key before the exit dialog opens (the market, a dialog, popups, a
/// mode); the farm's back key answers. Without one, or when it closes nothing, the exit dialog opens.
class BackTaker {
  public:
    /// The live taker, or none.
    inline static eng::Ref<BackTaker> ins;

    virtual ~BackTaker() = default;
    /// Closes the first open thing; false when nothing was open.
    virtual bool TakeBack() = 0;
};

}  // namespace farm

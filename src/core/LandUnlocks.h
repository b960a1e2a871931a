#pragma once

#include "engine/Ref.h"

namespace farm {

/// The land plots' part of a level-up, as the farm core reaches it; the land manager answers.
class LandUnlocks {
  public:
    /// The live land manager, or none.
    inline static eng::Ref<LandUnlocks> ins;

    virtual ~LandUnlocks() = default;
    /// Lists the plots the new level opens in the level-up dialog.
    virtual void CheckUnlock(int level) = 0;
};

}  // namespace farm

#pragma once

#include "core/LandUnlocks.h"
#include "engine/Component.h"
#include "engine/Ref.h"

namespace farm {

/// Land plots and wild trees. Until land expansion exists a level opens no plot.
class ManagerWild : public eng::Component, public LandUnlocks {
  public:
    static eng::Ref<ManagerWild> ins;

    void Register() override;
    void CheckUnlock(int level) override;
};

}  // namespace farm

#pragma once

#include "engine/Component.h"
#include "engine/ParticleBurst.h"
#include "engine/Ref.h"

namespace farm {

/// The short growth sparkle where a crop reaches a new stage; removes itself.
class TreeGrow : public eng::Component {
  public:
    float timeDestroy = 1.f;
    eng::Ref<eng::ParticleBurst> PTCRenderer;

    void Restore() override;

  private:
    eng::Routine DestroyLater();
};

}  // namespace farm

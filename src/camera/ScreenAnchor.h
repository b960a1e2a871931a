#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/UIRect.h"

namespace farm {

/// Keeps a world object under a screen UI element (the counters that reward flights fly to).
class ScreenAnchor : public eng::Component {
  public:
    eng::Ref<eng::UIRect> target;

    void Restore() override { Follow(); }
    void Update(float) override { Follow(); }
    void Follow();
};

}  // namespace farm

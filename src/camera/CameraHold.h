#pragma once

#include "engine/Component.h"

namespace farm {

/// Sits on an object that holds a camera token and gives the token back when the object is deactivated
/// or destroyed, so a closed panel or a vanished drag can never leave the camera locked.
class CameraHold : public eng::Component {
  public:
    void OnDeactivated() override;
    void OnDestroyed() override;

  private:
    void Release();
};

}  // namespace farm

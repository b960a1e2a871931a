#pragma once

#include <string>

#include "engine/Ref.h"
#include "engine/SceneObject.h"

namespace farm {

/// The map camera's lock as the layers below the camera reach it. Each dialog, panel, drag and move that
/// stops the camera holds its own token, named for the dump; the camera is locked while any token is held,
/// and a holder that is destroyed or deactivated gives its token back.
class CameraLock {
  public:
    /// The live map camera, or none.
    inline static eng::Ref<CameraLock> current;

    virtual ~CameraLock() = default;
    /// Takes a token for holder (again: no change).
    virtual void lockCam(eng::SceneObject& holder, const std::string& name) = 0;
    /// Gives back holder's token, if it holds one.
    virtual void unlockCam(const eng::SceneObject& holder) = 0;
};

}  // namespace farm

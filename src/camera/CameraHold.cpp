/*
 * Both callbacks release this object's camera token; a repeated release finds nothing left to
 * erase.
 */
#include "camera/CameraHold.h"

#include "camera/MainCamera.h"

namespace farm {

void CameraHold::OnDeactivated() {
    Release();
}

void CameraHold::OnDestroyed() {
    Release();
}

void CameraHold::Release() {
    if (MainCamera::instance)
        MainCamera::instance->unlockCam(Object());
}

}  // namespace farm

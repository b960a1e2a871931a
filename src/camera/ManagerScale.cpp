/*
 * Scales an object with the camera's orthographic size, starting from the local scale captured at
 * registration.
 */
#include "camera/ManagerScale.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"

namespace farm {

void ManagerScale::Register() {
    sizeDefault = Object().LocalScale();
}

void ManagerScale::OnActivated() {
    Apply();
}

void ManagerScale::Apply() {
    const eng::Camera* cam = GetEngine().MainCamera();
    if (!cam || sizeCamDefault <= 0.f)
        return;
    // With sizeCamDefault 3.84, an orthographic size of 5.76 gives 1.5 times sizeDefault.
    Object().SetLocalScale(sizeDefault * (cam->orthographicSize / sizeCamDefault));
}

}  // namespace farm

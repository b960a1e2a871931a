#pragma once

#include <array>
#include <optional>
#include <vector>

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Vec2.h"

namespace farm {

/// The map camera's controller: one-finger pan, pinch zoom, bounds and glide on touch screens; wheel zoom,
/// right-drag and arrow keys on desktop. The lock flag stops every camera gesture while something else owns
/// the pointer (a move, a drag, a modal panel); it is a plain bool, so the last writer wins.
class MainCamera : public eng::Component {
  public:
    static eng::Ref<MainCamera> instance;

    /// When true the camera ignores every gesture and does not enforce the bounds.
    bool camLock = false;
    /// A glide toward TargetMove is in progress.
    bool moveCamera = false;
    /// camLock as it was before LockCamLevelUp.
    bool StatusNow = false;
    /// Pixel distance between the two pinch fingers last frame.
    float oldTouchDistance = 0.f;
    /// First pinch finger minus second, last frame, in pixels.
    eng::Vec2 oldTouchVector;
    /// Where the glide goes; z is always -10.
    eng::Vec3 TargetMove{0.f, 0.f, -10.f};
    /// Screen positions of fingers 0 and 1 remembered from the previous frame.
    std::array<std::optional<eng::Vec2>, 2> oldTouchPositions;

    /// The camera being moved (the one on this object when left empty).
    eng::Ref<eng::Camera> mcam;
    /// Limits of the orthographic size.
    float maxZoom = 7.f;
    float minZoom = 2.4f;
    /// Pan gain: 2 makes the map follow the finger exactly.
    float speedScreen = 2.f;
    /// Size factor of one wheel notch toward the user (its inverse away from the user).
    float wheelZoomFactor = 1.1f;
    /// Arrow-key pan speed, in view heights (twice the orthographic size) per second.
    float keyPanSpeed = 0.75f;
    /// Markers: right edge x, left edge x, top edge y, bottom edge y of the area the view may show.
    eng::Ref<eng::SceneObject> mocRight;
    eng::Ref<eng::SceneObject> mocLeft;
    eng::Ref<eng::SceneObject> mocUp;
    eng::Ref<eng::SceneObject> mocDown;

    void Register() override;
    void Update(float dt) override;

    /// camLock = true.
    void lockCam() { camLock = true; }
    /// camLock = false.
    void unlockCam() { camLock = false; }
    /// Saves camLock in StatusNow, then locks.
    void LockCamLevelUp();
    /// Puts back the camLock saved by LockCamLevelUp.
    void UnlockCamLevelUp() { camLock = StatusNow; }
    /// Starts a glide to (target.x, target.y, -10); it runs even while the camera is locked.
    void MoveCameraTarget(eng::Vec3 target);

    /// The orthographic size now (the zoom), or 0 without a camera.
    float Zoom() const;
    /// Sets the orthographic size within [minZoom, maxZoom], keeping the centre.
    void SetZoom(float size);
    /// Moves the view so that it shows only the area inside the markers.
    void ClampToBounds();

  private:
    eng::Camera* Cam() const;
    void ForgetTouches();
    void ApplyTouches(const eng::Input& input);
    void PinchBaseline(eng::Vec2 a, eng::Vec2 b);
    void Pan(eng::Vec2 screenOffset);
    void ApplyDesktop(const eng::Input& input, float dt);
    void Glide();

    /// The fingers seen last frame, in order: a change starts the remembered positions afresh.
    std::vector<int> touchIds_;
};

}  // namespace farm

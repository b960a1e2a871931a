#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/CameraLock.h"
#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Vec2.h"

namespace farm {

/// The map camera's controller: one-finger pan, pinch zoom, bounds and glide on touch screens; wheel zoom,
/// right-drag and arrow keys on desktop. The camera stops every gesture while something else owns the
/// pointer: each modal panel, drag and move holds its own token, and the camera is locked while any is held.
class MainCamera : public eng::Component, public CameraLock {
  public:
    static eng::Ref<MainCamera> instance;

    /// Read-only: true while any holder has a token; the camera then ignores every gesture and does not
    /// enforce the bounds.
    const bool& camLock = locked_;
    /// A glide toward TargetMove is in progress.
    bool moveCamera = false;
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

    /// Takes a token for holder, named for the dump; the token goes back when the holder calls unlockCam,
    /// or is deactivated or destroyed.
    void lockCam(eng::SceneObject& holder, const std::string& name) override;
    /// Gives back holder's token, if it holds one.
    void unlockCam(const eng::SceneObject& holder) override;
    /// The names of the live tokens, oldest first (what the dump reports).
    std::vector<std::string> Holders() const;
    /// Starts a glide to (target.x, target.y, -10), moved inside the bounds first so that it arrives; it
    /// runs even while the camera is locked, and stops when the player pans or zooms.
    void MoveCameraTarget(eng::Vec3 target);
    /// Glides, within the bounds, just far enough that the world box [min, max] shows whole with
    /// revealMargin to spare; a box larger than the view is centred.
    void Reveal(eng::Vec2 min, eng::Vec2 max);
    /// Space kept between a revealed box and the view's edge, in world units.
    float revealMargin = 0.2f;

    /// The orthographic size now (the zoom), or 0 without a camera.
    float Zoom() const;
    /// Sets the orthographic size within [minZoom, maxZoom], keeping the centre; a NaN is ignored.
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
    /// The nearest view centre to `centre` whose view shows only the area inside the markers.
    eng::Vec2 Bounded(eng::Vec2 centre) const;
    /// Half the view's width and height in world units.
    eng::Vec2 HalfView() const;

    /// Drops the tokens of destroyed holders and recomputes the lock.
    void RecomputeLock();

    struct Token {
        eng::Ref<eng::SceneObject> holder;
        std::string name;
    };
    std::vector<Token> tokens_;
    bool locked_ = false;
    /// The fingers seen last frame, in order: a change starts the remembered positions afresh.
    std::vector<int> touchIds_;
};

}  // namespace farm

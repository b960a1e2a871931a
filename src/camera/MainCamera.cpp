#include "camera/MainCamera.h"

#include <algorithm>
#include <cmath>

#include "camera/CameraHold.h"
#include "core/Popups.h"
#include "core/SingleInstance.h"
#include "engine/Engine.h"

namespace farm {

namespace {

constexpr float kCameraZ = -10.f;
constexpr float kGlideStep = 0.1f;
constexpr float kGlideArrive = 0.05f;
// Fingers closer than this give no usable ratio: the pinch takes a new baseline instead.
constexpr float kMinPinchPixels = 1.f;

}  // namespace

eng::Ref<MainCamera> MainCamera::instance;

void MainCamera::Register() {
    if (!RegisterSingleInstance(this, instance))
        return;
    CameraLock::current = RefTo<CameraLock>(this);
    if (!mcam)
        if (auto* cam = GetComponent<eng::Camera>())
            mcam = cam->RefTo(cam);
    eng::Engine& engine = GetEngine();
    auto marker = [&engine](eng::Ref<eng::SceneObject>& slot, const char* name) {
        if (!slot)
            if (eng::SceneObject* o = engine.Find(name))
                slot = o->MakeRef();
    };
    marker(mocLeft, "Bound_left");
    marker(mocRight, "Bound_right");
    marker(mocUp, "Bound_top");
    marker(mocDown, "Bound_bottom");
}

eng::Camera* MainCamera::Cam() const {
    return mcam.get();
}

float MainCamera::Zoom() const {
    const eng::Camera* cam = Cam();
    return cam ? cam->orthographicSize : 0.f;
}

void MainCamera::SetZoom(float size) {
    // A NaN passes through the clamp and no later gesture could bring the scale back.
    if (std::isnan(size))
        return;
    if (eng::Camera* cam = Cam())
        cam->orthographicSize = std::clamp(size, minZoom, maxZoom);
}

void MainCamera::lockCam(eng::SceneObject& holder, const std::string& name) {
    const bool held = std::any_of(tokens_.begin(), tokens_.end(),
                                  [&holder](const Token& t) { return t.holder.get() == &holder; });
    if (!held) {
        tokens_.push_back({holder.MakeRef(), name});
        if (!holder.GetComponent<CameraHold>())
            holder.AddComponent<CameraHold>();
    }
    RecomputeLock();
}

void MainCamera::unlockCam(const eng::SceneObject& holder) {
    std::erase_if(tokens_, [&holder](const Token& t) { return t.holder.get() == &holder; });
    RecomputeLock();
}

std::vector<std::string> MainCamera::Holders() const {
    std::vector<std::string> names;
    for (const Token& t : tokens_)
        if (t.holder)
            names.push_back(t.name);
    return names;
}

void MainCamera::RecomputeLock() {
    std::erase_if(tokens_, [](const Token& t) { return !t.holder; });
    locked_ = !tokens_.empty();
}

void MainCamera::MoveCameraTarget(eng::Vec3 target) {
    TargetMove = {target.x, target.y, kCameraZ};
    moveCamera = true;
}

void MainCamera::Update(float dt) {
    const eng::Input& input = GetEngine().GetInput();
    RecomputeLock();
    if (camLock) {
        // Whatever the fingers do while locked belongs to someone else; once unlocked they start afresh.
        ForgetTouches();
    } else {
        ApplyTouches(input);
        ApplyDesktop(input, dt);
        ClampToBounds();
    }
    Glide();
}

void MainCamera::ForgetTouches() {
    oldTouchPositions = {};
    touchIds_.clear();
}

void MainCamera::ApplyTouches(const eng::Input& input) {
    const auto& touches = input.Touches();
    if (touches.empty()) {
        ForgetTouches();
        return;
    }
    std::vector<int> ids;
    ids.reserve(touches.size());
    for (const auto& t : touches) ids.push_back(t.fingerId);
    // A finger landing or lifting re-indexes the touches: positions from last frame would belong to other
    // fingers or another gesture, so the view would jump.
    // A finger that has just landed is a new gesture even when it reuses the id of one that just lifted.
    const bool landed = std::any_of(touches.begin(), touches.end(),
                                    [](const eng::Touch& t) { return t.phase == eng::TouchPhase::Began; });
    const bool fresh = landed || ids != touchIds_;
    touchIds_ = std::move(ids);

    if (touches.size() == 1) {
        const eng::Vec2 p = touches[0].position;
        // A finger that pressed a HUD image or a panel belongs to it: the map under it does not pan.
        const eng::PressLayer layer = GetEngine().PressedLayer();
        const bool overUi = layer == eng::PressLayer::Ui || layer == eng::PressLayer::Dialog;
        // The press point counts too, so the world point under the finger stays under it from the start.
        if (!fresh && oldTouchPositions[0] && !overUi)
            Pan(*oldTouchPositions[0] - p);
        oldTouchPositions[0] = p;
        oldTouchPositions[1].reset();
        return;
    }
    if (touches.size() != 2)
        return;

    if (touches[1].phase == eng::TouchPhase::Began)
        CloseAllPopups();
    const eng::Vec2 a = touches[0].position;
    const eng::Vec2 b = touches[1].position;
    if (fresh || !oldTouchPositions[1]) {
        PinchBaseline(a, b);
        return;
    }
    const eng::Vec2 vec = a - b;
    const float distance = vec.Length();
    if (oldTouchDistance < kMinPinchPixels || distance < kMinPinchPixels) {
        PinchBaseline(a, b);
        return;
    }
    SetZoom(Zoom() * (oldTouchDistance / distance));
    oldTouchPositions = {a, b};
    oldTouchDistance = distance;
    oldTouchVector = vec;
}

void MainCamera::PinchBaseline(eng::Vec2 a, eng::Vec2 b) {
    oldTouchPositions = {a, b};
    oldTouchVector = a - b;
    oldTouchDistance = oldTouchVector.Length();
}

void MainCamera::Pan(eng::Vec2 screenOffset) {
    const eng::Camera* cam = Cam();
    if (!cam)
        return;
    const float height = static_cast<float>(GetEngine().ScreenHeight());
    const eng::Vec2 d = screenOffset * cam->orthographicSize / height * speedScreen;
    // Screen y runs down, world y up.
    const eng::Vec3 p = Object().Position();
    Object().SetPosition({p.x + d.x, p.y - d.y, kCameraZ});
}

void MainCamera::ApplyDesktop(const eng::Input& input, float dt) {
    eng::Camera* cam = Cam();
    if (!cam)
        return;
    const float notches = input.ScrollDelta();
    if (notches != 0.f) {
        // Zoom toward the cursor: the world point under it stays under it.
        const eng::Vec2 mouse = input.MousePosition();
        const eng::Vec2 anchor = cam->ScreenToWorld(mouse);
        SetZoom(cam->orthographicSize * std::pow(wheelZoomFactor, -notches));
        const eng::Vec2 drift = cam->ScreenToWorld(mouse) - anchor;
        const eng::Vec3 p = Object().Position();
        Object().SetPosition({p.x - drift.x, p.y - drift.y, kCameraZ});
    }
    // The press frame's delta may hold movement made before the button went down.
    if (input.GetMouseButton(1) && !input.GetMouseButtonDown(1) && !(input.MouseDelta() == eng::Vec2{}))
        Pan(-input.MouseDelta());
    const eng::Vec2 dir{
        (input.GetKey(eng::Key::Right) ? 1.f : 0.f) - (input.GetKey(eng::Key::Left) ? 1.f : 0.f),
        (input.GetKey(eng::Key::Up) ? 1.f : 0.f) - (input.GetKey(eng::Key::Down) ? 1.f : 0.f)};
    if (!(dir == eng::Vec2{})) {
        const float step = keyPanSpeed * 2.f * cam->orthographicSize * dt;
        const eng::Vec3 p = Object().Position();
        Object().SetPosition({p.x + dir.x * step, p.y + dir.y * step, kCameraZ});
    }
}

void MainCamera::ClampToBounds() {
    const eng::Camera* cam = Cam();
    if (!cam || !mocRight || !mocLeft || !mocUp || !mocDown)
        return;
    const eng::Engine& engine = GetEngine();
    const float s = cam->orthographicSize;
    const float a = static_cast<float>(engine.ScreenWidth()) / static_cast<float>(engine.ScreenHeight());
    eng::SceneObject& o = Object();
    // Fixed order: when the view is wider than the area the left edge wins, when taller the bottom edge.
    if (eng::Vec3 p = o.Position(); p.x + s * a - mocRight->Position().x >= 0.f)
        o.SetPosition({mocRight->Position().x - s * a, p.y, kCameraZ});
    if (eng::Vec3 p = o.Position(); p.x - s * a - mocLeft->Position().x <= 0.f)
        o.SetPosition({mocLeft->Position().x + s * a, p.y, kCameraZ});
    if (eng::Vec3 p = o.Position(); p.y + s - mocUp->Position().y >= 0.f)
        o.SetPosition({p.x, mocUp->Position().y - s, kCameraZ});
    if (eng::Vec3 p = o.Position(); p.y - s - mocDown->Position().y <= 0.f)
        o.SetPosition({p.x, mocDown->Position().y + s, kCameraZ});
}

void MainCamera::Glide() {
    if (!moveCamera)
        return;
    eng::SceneObject& o = Object();
    const eng::Vec3 p = o.Position();
    const eng::Vec3 to = TargetMove - p;
    const float left = to.Length();
    const eng::Vec3 next = left <= kGlideStep ? TargetMove : p + to * (kGlideStep / left);
    o.SetPosition(next);
    if (eng::Vec3::Distance(next, TargetMove) <= kGlideArrive)
        moveCamera = false;
}

}  // namespace farm

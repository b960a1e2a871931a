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
    // A target outside the bounds is never reached: the bounds push the view back every frame.
    const eng::Vec2 to = Bounded({target.x, target.y});
    TargetMove = {to.x, to.y, kCameraZ};
    moveCamera = true;
}

void MainCamera::Reveal(eng::Vec2 min, eng::Vec2 max) {
    const eng::Vec3 p = Object().Position();
    const eng::Vec2 half = HalfView();
    const eng::Vec2 room{half.x - revealMargin, half.y - revealMargin};
    auto axis = [](float at, float lo, float hi, float reach) {
        if (hi - lo >= 2.f * reach)
            return 0.5f * (lo + hi);
        if (hi > at + reach)
            return hi - reach;
        if (lo < at - reach)
            return lo + reach;
        return at;
    };
    const eng::Vec2 to{axis(p.x, min.x, max.x, room.x), axis(p.y, min.y, max.y, room.y)};
    if (to.x == p.x && to.y == p.y)
        return;
    MoveCameraTarget({to.x, to.y, kCameraZ});
}

eng::Vec2 MainCamera::HalfView() const {
    const eng::Camera* cam = Cam();
    const eng::Engine& engine = GetEngine();
    if (!cam || engine.ScreenHeight() <= 0)
        return {};
    const float a = static_cast<float>(engine.ScreenWidth()) / static_cast<float>(engine.ScreenHeight());
    return {cam->orthographicSize * a, cam->orthographicSize};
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
    moveCamera = false;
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
    // The player's hand wins over a glide.
    if (!(d == eng::Vec2{}))
        moveCamera = false;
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
        moveCamera = false;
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
        moveCamera = false;
        const eng::Vec3 p = Object().Position();
        Object().SetPosition({p.x + dir.x * step, p.y + dir.y * step, kCameraZ});
    }
}

void MainCamera::ClampToBounds() {
    const eng::Vec3 p = Object().Position();
    const eng::Vec2 to = Bounded({p.x, p.y});
    if (to.x != p.x || to.y != p.y)
        Object().SetPosition({to.x, to.y, kCameraZ});
}

eng::Vec2 MainCamera::Bounded(eng::Vec2 c) const {
    if (!Cam() || !mocRight || !mocLeft || !mocUp || !mocDown)
        return c;
    const eng::Vec2 half = HalfView();
    // Fixed order: when the view is wider than the area the left edge wins, when taller the bottom edge.
    if (c.x + half.x - mocRight->Position().x >= 0.f)
        c.x = mocRight->Position().x - half.x;
    if (c.x - half.x - mocLeft->Position().x <= 0.f)
        c.x = mocLeft->Position().x + half.x;
    if (c.y + half.y - mocUp->Position().y >= 0.f)
        c.y = mocUp->Position().y - half.y;
    if (c.y - half.y - mocDown->Position().y <= 0.f)
        c.y = mocDown->Position().y + half.y;
    return c;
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

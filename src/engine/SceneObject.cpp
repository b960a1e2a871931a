#include "engine/SceneObject.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Physics2D.h"

namespace eng {

SceneObject::SceneObject(Engine& engine, const std::string& name) : engine_(engine), name_(name) {}

SceneObject::~SceneObject() {
    life_->alive = false;
    engine_.Physics().Forget(this);
    // Colliders leave the overlap layer in their destructors; they still need their object then.
    components_.clear();
}

Vec3 SceneObject::Position() const {
    if (!parent_)
        return localPosition_;
    Vec3 position;
    Vec2 scale;
    WorldPose(position, scale);
    return position;
}

// A level's position needs its parent's position and scale: both come from one walk, so a deep object
// costs one step per level.
void SceneObject::WorldPose(Vec3& position, Vec2& scale) const {
    if (!parent_) {
        position = localPosition_;
        scale = localScale_;
        return;
    }
    Vec3 pp;
    Vec2 ps;
    parent_->WorldPose(pp, ps);
    position = {pp.x + localPosition_.x * ps.x, pp.y + localPosition_.y * ps.y, pp.z + localPosition_.z};
    scale = {ps.x * localScale_.x, ps.y * localScale_.y};
}

void SceneObject::NoteMoved() {
    engine_.Physics().Moved(this);
    NoteDrawChanged();
}

void SceneObject::NoteDrawChanged() {
    drawExtent_.selfChanged = true;
    if (parent_)
        parent_->NoteChangeBelow();
}

void SceneObject::NoteChangeBelow() {
    // An ancestor marked already has its own ancestors marked: a walk of the renderer clears an object's
    // marks only after its descendants', and one it does not enter (switched off) is marked again when
    // switched on.
    for (SceneObject* p = this; p && !p->drawExtent_.belowChanged; p = p->parent_)
        p->drawExtent_.belowChanged = true;
}

void SceneObject::SetLocalPosition(Vec3 p) {
    if (p == localPosition_)
        return;
    localPosition_ = p;
    NoteMoved();
}

void SceneObject::SetLocalScale(Vec2 s) {
    if (s == localScale_)
        return;
    localScale_ = s;
    NoteMoved();
}

void SceneObject::SetPosition(Vec3 world) {
    if (!parent_) {
        SetLocalPosition(world);
        return;
    }
    const Vec3 pp = parent_->Position();
    const Vec2 ps = parent_->WorldScale();
    SetLocalPosition({ps.x != 0.f ? (world.x - pp.x) / ps.x : 0.f,
                      ps.y != 0.f ? (world.y - pp.y) / ps.y : 0.f, world.z - pp.z});
}

Vec2 SceneObject::WorldScale() const {
    if (!parent_)
        return localScale_;
    const Vec2 ps = parent_->WorldScale();
    return {ps.x * localScale_.x, ps.y * localScale_.y};
}

Vec2 SceneObject::TransformPoint(Vec2 local) const {
    const Vec2 s = WorldScale();
    const Vec3 p = Position();
    return {p.x + local.x * s.x, p.y + local.y * s.y};
}

void SceneObject::SetParent(SceneObject* parent) {
    if (parent == parent_ || parent == this)
        return;
    const Vec3 world = Position();
    const bool wasActive = ActiveInHierarchy();
    if (parent_)
        parent_->RemoveChild(this);
    parent_ = parent;
    ++engine_.activityChanges_;
    if (parent_)
        parent_->AddChild(this);
    SetPosition(world);
    NoteMoved();  // even at the same world position: the body it moves with may differ
    const bool nowActive = ActiveInHierarchy();
    if (wasActive != nowActive) {
        if (nowActive)
            engine_.Activate(*this);
        else
            engine_.Deactivate(*this);
    }
}

void SceneObject::AddChild(SceneObject* child) {
    // Templates give an object a few children: room for them at once spares the list's regrowth.
    if (children_.empty())
        children_.reserve(kChildrenReserved);
    children_.push_back(child);
    child->NoteDrawChanged();
}

void SceneObject::RemoveChild(SceneObject* child) {
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
    // Only the part below changed: a farm's objects share one parent, whose whole subtree is not looked
    // at again for one of them leaving.
    NoteChangeBelow();
}

SceneObject* SceneObject::FindChild(const std::string& name) const {
    for (auto* c : children_) {
        if (c->name_ == name && !c->IsDestroyed())
            return c;
        if (auto* found = c->FindChild(name))
            return found;
    }
    return nullptr;
}

bool SceneObject::ActiveInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_)
            return false;
    return true;
}

void SceneObject::SetActive(bool active) {
    if (active == activeSelf_)
        return;
    const bool wasActive = ActiveInHierarchy();
    activeSelf_ = active;
    ++engine_.activityChanges_;
    NoteDrawChanged();
    if (IsDestroyed())
        return;
    const bool nowActive = ActiveInHierarchy();
    if (wasActive == nowActive)
        return;
    if (nowActive)
        engine_.Activate(*this);
    else
        engine_.Deactivate(*this);
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
    c->object_ = this;
    Component& ref = *c;
    // Most objects carry a few components: room for them at once spares the list's regrowth.
    if (components_.empty())
        components_.reserve(kComponentsReserved);
    components_.push_back(std::move(c));
    NoteDrawChanged();
    engine_.OnComponentAttached(*this, ref);
}

}  // namespace eng

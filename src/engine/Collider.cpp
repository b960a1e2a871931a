/*
 * Turns a collider's local shape into world space and tells the physics layer when something about
 * it may have changed. A collider is attached with its kind, offset and role, then given its
 * dimensions. Register enters it into physics once; activation, deactivation, destruction and
 * switching all pass through Changed, which stays silent until then. Bodies report through
 * BodyChanged instead, since they affect the colliders below them.
 */
#include "engine/Collider.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Engine.h"
#include "engine/Physics2D.h"
#include "engine/SceneObject.h"

namespace eng {

namespace {

Vec2 Scaled(Vec2 v, Vec2 scale) {
    return {v.x * scale.x, v.y * scale.y};
}

Collider* AddWith(SceneObject& o, ShapeKind kind, Vec2 offset, ColliderRole role) {
    auto* c = o.AddComponent<Collider>();
    c->kind = kind;
    c->offset = offset;
    c->role = role;
    return c;
}

}  // namespace

Collider::~Collider() {
    // Engine's destructor clears its objects before it resets physics_, so a registered collider
    // can still be removed here during shutdown.
    if (added_)
        GetEngine().Physics().Remove(this);
}

Collider* Collider::AddBox(SceneObject& o, Vec2 boxSize, Vec2 boxOffset, ColliderRole boxRole) {
    Collider* c = AddWith(o, ShapeKind::Box, boxOffset, boxRole);
    c->size = boxSize;
    return c;
}

Collider* Collider::AddCircle(SceneObject& o, float circleRadius, Vec2 circleOffset,
                              ColliderRole circleRole) {
    Collider* c = AddWith(o, ShapeKind::Circle, circleOffset, circleRole);
    c->radius = circleRadius;
    return c;
}

Collider* Collider::AddPolygon(SceneObject& o, std::vector<Vec2> polygonPoints, Vec2 polygonOffset,
                               ColliderRole polygonRole) {
    Collider* c = AddWith(o, ShapeKind::Polygon, polygonOffset, polygonRole);
    // Copied point by point because the pool-allocated vector is a different type and cannot take
    // over this one's storage.
    c->points.assign(polygonPoints.begin(), polygonPoints.end());
    return c;
}

Collider* Collider::AddPolygon(SceneObject& o, std::initializer_list<Vec2> polygonPoints, Vec2 polygonOffset,
                               ColliderRole polygonRole) {
    Collider* c = AddWith(o, ShapeKind::Polygon, polygonOffset, polygonRole);
    c->points.assign(polygonPoints.begin(), polygonPoints.end());
    return c;
}

WorldShape Collider::Shape() const {
    WorldShape s;
    ShapeInto(s);
    return s;
}

void Collider::ShapeInto(WorldShape& s) const {
    Vec3 world;
    Vec2 scale;
    Object().WorldPose(world, scale);  // one walk up the parents for both
    const Vec2 position = world.xy();
    s.kind = kind;
    // The caller may pass a shape last filled by another kind of collider, so the fields this kind
    // leaves unused are reset too.
    s.halfSize = {};
    s.radius = 0.f;
    s.points.clear();
    // Scaling the offset by a signed scale is what mirrors it.
    s.center = position + Scaled(offset, scale);
    switch (kind) {
        case ShapeKind::Box:
            // Mirroring must not make an extent negative: size (2, 1) at scale (-3, 2) gives half
            // extents (3, 1).
            s.halfSize = {std::fabs(size.x * scale.x) * 0.5f, std::fabs(size.y * scale.y) * 0.5f};
            break;
        case ShapeKind::Circle:
            // A circle stays a circle under uneven scale by taking the larger axis: radius 0.5 at
            // scale (-2, 3) becomes 1.5.
            s.radius = std::fabs(radius) * std::max(std::fabs(scale.x), std::fabs(scale.y));
            break;
        case ShapeKind::Polygon:
            for (Vec2 p : points) s.points.push_back(position + Scaled(offset + p, scale));
            break;
    }
}

// The nearest enabled body wins; a disabled one is passed over and the search goes on up the
// parents.
KinematicBody* Collider::AttachedBody() const {
    // Asked of every collider placed in the contact grid: the component's own mark answers without a
    // type check.
    for (const SceneObject* o = &Object(); o; o = o->Parent())
        for (const auto& c : o->Components())
            if (c && c->IsBody()) {
                // The cast holds only while KinematicBody is the sole class constructed with
                // ContactRole::Body.
                auto* body = static_cast<KinematicBody*>(c.get());
                if (body->enabled)
                    return body;
            }
    return nullptr;
}

bool Collider::IsLive() const {
    // Destroyed first: during teardown the parent chain of a dead object may already be gone.
    return !Object().IsDestroyed() && enabled && Object().ActiveInHierarchy();
}

const std::string& Collider::Tag() const {
    return Object().tag;
}

void Collider::Register() {
    if (added_)
        return;
    GetEngine().Physics().Add(this);
    added_ = true;
}

void Collider::OnActivated() {
    Changed();
}

void Collider::OnDeactivated() {
    Changed();
}

void Collider::OnDestroyed() {
    Changed();
}

void Collider::OnEnabledChanged() {
    Changed();
}

void Collider::Changed() {
    if (added_)
        GetEngine().Physics().Changed(this);
}

// A body changes which pairs the colliders it carries report.
void KinematicBody::Register() {
    added_ = true;
    GetEngine().Physics().BodyChanged(this);
}

// A switch made before Register needs no report, because Register itself calls BodyChanged.
void KinematicBody::OnEnabledChanged() {
    if (added_)
        GetEngine().Physics().BodyChanged(this);
}

}  // namespace eng

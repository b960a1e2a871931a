#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/BlockPool.h"
#include "engine/Component.h"
#include "engine/Vec2.h"

namespace eng {

class KinematicBody;

/// Trigger colliders report contacts with each other; press colliders receive presses and ray casts.
/// The two never see each other.
enum class ColliderRole { Trigger, Press };
enum class ShapeKind { Box, Circle, Polygon };

/// A shape placed in the world, for overlap queries and for the collider's own test.
struct WorldShape {
    ShapeKind kind = ShapeKind::Box;
    Vec2 center;               ///< box and circle centre
    Vec2 halfSize;             ///< box half extents (axis aligned)
    float radius = 0.f;        ///< circle radius
    std::vector<Vec2> points;  ///< convex polygon, world points in either winding
};

/// A collider's polygon: kept in the block pool, as the collider is.
using PolygonPoints = std::vector<Vec2, PoolAllocator<Vec2>>;

/// A 2D collider on a scene object. Shape coordinates are relative to the object and scaled with it
/// (a negative scale mirrors them).
class Collider final : public Component {
  public:
    Collider() : Component(ContactRole::Collider) {}
    ~Collider() override;

    ColliderRole role = ColliderRole::Trigger;
    ShapeKind kind = ShapeKind::Box;
    Vec2 offset;           ///< centre relative to the object
    Vec2 size{1.f, 1.f};   ///< box size
    float radius = 0.5f;   ///< circle radius
    PolygonPoints points;  ///< convex polygon, relative to offset

    static Collider* AddBox(SceneObject& o, Vec2 size, Vec2 offset = {},
                            ColliderRole role = ColliderRole::Trigger);
    static Collider* AddCircle(SceneObject& o, float radius, Vec2 offset = {},
                               ColliderRole role = ColliderRole::Trigger);
    static Collider* AddPolygon(SceneObject& o, std::vector<Vec2> points, Vec2 offset = {},
                                ColliderRole role = ColliderRole::Trigger);
    /// The same from a list written in place or a fixed set of points, without a vector of its own.
    static Collider* AddPolygon(SceneObject& o, std::initializer_list<Vec2> points, Vec2 offset = {},
                                ColliderRole role = ColliderRole::Trigger);

    /// The shape where the object stands now.
    WorldShape Shape() const;
    /// The same into `out`, reusing its points' storage: the contact step fills one per collider every
    /// frame without allocating.
    void ShapeInto(WorldShape& out) const;
    /// The body this collider moves with: on its own object or the nearest ancestor; nullptr if none.
    KinematicBody* AttachedBody() const;
    /// Active in the hierarchy, enabled and not destroyed.
    bool IsLive() const;
    /// The tag of the collider's object.
    const std::string& Tag() const;
    /// To be called after editing the shape fields or the role of a collider already in the scene, so
    /// that its contacts are looked at again.
    void Changed();

    void Register() override;
    void OnActivated() override;
    void OnDeactivated() override;
    void OnDestroyed() override;

  protected:
    void OnEnabledChanged() override;

  private:
    bool added_ = false;
};

/// Makes the colliders of its object and its descendants report contacts while they move or stand.
class KinematicBody final : public Component {
  public:
    KinematicBody() : Component(ContactRole::Body) {}
    void Register() override;

  protected:
    void OnEnabledChanged() override;

  private:
    bool added_ = false;
};

}  // namespace eng

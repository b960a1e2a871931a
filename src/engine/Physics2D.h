#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Collider.h"

namespace eng {

class Engine;
class SceneObject;

/// Our own small overlap layer: trigger contacts, presses and direct overlap queries.
///
/// Contact rules: two live trigger colliders report when their shapes overlap (sharing only an edge is
/// not touching), at least one of them has an attached body and the bodies differ. Each overlap reports
/// one start and one end to every enabled component on each collider's own object. A collider that dies
/// (destroyed, deactivated, disabled) or loses its body reports the end to the other side, at the next
/// evaluation: in a frame, the contact step after the handlers that destroyed it.
///
/// Contacts are kept between evaluations: only colliders that moved (with their object or an ancestor),
/// were created, activated, deactivated, destroyed or switched, whose body changed or whose own fields
/// changed are checked again; a pair of two unchanged colliders keeps its state. Colliders, bodies and
/// objects report their changes; code that edits a live collider's shape or role calls Collider::Changed.
class Physics2D {
  public:
    explicit Physics2D(Engine& engine);
    ~Physics2D();

    void Add(Collider* c);
    void Remove(Collider* c);
    /// The collider is looked at again at the next evaluation (switched, activated, deactivated, destroyed,
    /// its shape edited).
    void Changed(const Collider* c);
    /// A body appeared or was switched: the colliders of its object and descendants are looked at again.
    void BodyChanged(const KinematicBody* body);
    /// The object's transform changed: its colliders and those of its descendants are looked at again.
    void Moved(SceneObject* o);
    /// The object is being freed: a move it reported is dropped.
    void Forget(SceneObject* o);

    /// Topmost live press collider containing the world point, by SortKeyOf its object; nullptr if none.
    Collider* RaycastPoint(Vec2 world) const;
    /// Live trigger colliders with this tag whose shapes overlap the shape (edges alone do not count), in
    /// the order their objects were created. Looks in the contact grid after placing the reported changes.
    std::vector<Collider*> OverlapTag(const WorldShape& shape, const std::string& tag) const;
    /// Evaluates contacts from the current positions and sends the starts and ends (frame step 4).
    void EvaluateContacts();
    /// Pairs touching as of the last evaluation (for tests and dumps).
    std::size_t ContactCount() const;

    /// Exact overlap test of two shapes (strict: touching edges do not overlap).
    static bool Overlap(const WorldShape& a, const WorldShape& b);
    static bool Contains(const WorldShape& s, Vec2 point);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng

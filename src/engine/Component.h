#pragma once

#include <cstddef>
#include <memory>

#include "engine/BlockPool.h"
#include "engine/PointerEvent.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace eng {

class Collider;
class Engine;
class SceneObject;

/// Behaviour attached to a scene object. The engine calls the hooks below; see docs/architecture.md for
/// the frame order and the two start-up passes.
class Component {
  public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    // A farm's components are made and freed by the thousand: they come from the block pool.
    static void* operator new(std::size_t size) { return BlockPool::Take(size); }
    static void operator delete(void* block, std::size_t size) noexcept { BlockPool::Give(block, size); }

    /// The object this component is attached to.
    SceneObject& Object() const { return *object_; }
    Engine& GetEngine() const;
    /// Shorthand for Object().GetComponent<T>().
    template <class T>
    T* GetComponent() const;

    /// First pass: runs once, when the object first becomes active (scene load or template copy).
    virtual void Register() {}
    /// Second pass: runs once, after every first pass of its batch and before the first Update.
    virtual void Restore() {}
    /// Runs each time the object becomes active in the hierarchy (after Register on the first time).
    virtual void OnActivated() {}
    /// Runs each time the object stops being active in the hierarchy.
    virtual void OnDeactivated() {}
    /// Per-frame update with the frame's game seconds. A component without one of its own is left out of
    /// the update step after its first frame.
    virtual void Update(float /*dt*/) { updates_ = false; }
    /// Runs once when the object is destroyed; its routines have already stopped.
    virtual void OnDestroyed() {}

    /// Pointer pressed over this object's press collider (or UI element).
    virtual void OnPointerDown(const PointerEvent&) {}
    /// Every frame after the press while the pointer stays down, moved or not, wherever it is.
    virtual void OnPointerDrag(const PointerEvent&) {}
    /// The pointer that pressed this object was released.
    virtual void OnPointerUp(const PointerEvent&) {}

    /// A trigger collider of this object started touching another one.
    virtual void OnTriggerEnter(Collider& /*mine*/, Collider& /*other*/) {}
    /// A trigger collider of this object stopped touching another one.
    virtual void OnTriggerExit(Collider& /*mine*/, Collider& /*other*/) {}

    /// Starts a routine: it runs at once until its first wait. Stopped when the object is destroyed or
    /// deactivated.
    RoutineId StartRoutine(Routine routine);
    /// Stops one routine; safe from inside it (it never resumes) and with ids that already ended.
    void StopRoutine(RoutineId id);
    /// A routine kept in a slot (a countdown, say): stops the one held there, if any, and clears the slot.
    void StopRoutineIn(RoutineId& slot);
    /// Stops the routine held in `slot` and starts `routine` in its place.
    void RestartRoutineIn(RoutineId& slot, Routine routine);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineId id) const;

    /// A weak reference to this component, cleared when its object is destroyed.
    template <class T>
    Ref<T> RefTo(T* self) const;

    /// Reads and assigns like a bool; a change tells its component (a collider or body switched on or off
    /// is looked at again by the contact layer without it scanning every collider each frame).
    class Switch {
      public:
        explicit Switch(Component& owner) : owner_(owner) {}
        Switch(const Switch&) = delete;
        Switch& operator=(const Switch& other) { return *this = bool(other); }
        Switch& operator=(bool on) {
            if (on != on_) {
                on_ = on;
                owner_.OnEnabledChanged();
            }
            return *this;
        }
        operator bool() const { return on_; }  // NOLINT: reads as the bool it replaces

      private:
        Component& owner_;
        bool on_ = true;
    };
    /// A disabled component gets no Update and no pointer or trigger calls.
    Switch enabled{*this};

    /// Whether this is a collider or a body: the contact layer asks it of every component it walks past,
    /// which a type check answered at a string comparison each.
    bool IsCollider() const { return contactRole_ == ContactRole::Collider; }
    bool IsBody() const { return contactRole_ == ContactRole::Body; }

  protected:
    enum class ContactRole : unsigned char { None, Collider, Body };
    /// The object, or null before the component is attached.
    SceneObject* AttachedObject() const { return object_; }
    explicit Component(ContactRole role) : contactRole_(role) {}

    /// Runs when `enabled` changes.
    virtual void OnEnabledChanged() {}

  private:
    friend class SceneObject;
    friend class Engine;
    SceneObject* object_ = nullptr;
    ContactRole contactRole_ = ContactRole::None;
    bool registered_ = false;
    bool restored_ = false;
    bool restoreQueued_ = false;
    bool updates_ = true;  // false once the base Update ran: the component has no Update of its own
};

}  // namespace eng

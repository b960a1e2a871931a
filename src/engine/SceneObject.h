#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/BlockPool.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Vec2.h"

namespace eng {

class Engine;

/// An object's components; the list's storage comes from the block pool as the components do.
using ComponentList = std::vector<std::unique_ptr<Component>, PoolAllocator<std::unique_ptr<Component>>>;

/// An entity of the scene: transform, parent and children, active flag and components.
/// Objects are owned by the engine; code creates them through Engine (templates) and removes them
/// with Engine::Destroy.
class SceneObject {
  public:
    SceneObject(Engine& engine, const std::string& name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    // Made and freed by the thousand: from the block pool, as their liveness flags.
    static void* operator new(std::size_t size) { return BlockPool::Take(size); }
    static void operator delete(void* block, std::size_t size) noexcept { BlockPool::Give(block, size); }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    /// Free-form tag read by trigger handlers ("Seeds", "Foot", ...).
    std::string tag;

    // Transform. Positions are in world units; a negative scale mirrors sprites and colliders.
    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p);
    /// World position, composed through the parents' positions and scales.
    Vec3 Position() const;
    void SetPosition(Vec3 world);
    Vec2 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec2 s);
    /// Product of the scales up the parent chain.
    Vec2 WorldScale() const;
    /// Maps a point given relative to this object (scaled) to world units.
    Vec2 TransformPoint(Vec2 local) const;

    SceneObject* Parent() const { return parent_; }
    /// Re-parents; the world position is kept.
    void SetParent(SceneObject* parent);
    const std::vector<SceneObject*>& Children() const { return children_; }
    /// The i-th child, or nullptr.
    SceneObject* Child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    /// Depth-first search of the descendants by name.
    SceneObject* FindChild(const std::string& name) const;

    bool ActiveSelf() const { return activeSelf_; }
    /// Active and every parent active.
    bool ActiveInHierarchy() const;
    /// Activation runs first passes of components never activated before and the activation hooks;
    /// deactivation stops routines and pointer events.
    void SetActive(bool active);

    /// Adds a component; on an already active object it gets its first pass at once.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()))
                return t;
        return nullptr;
    }
    /// First match on this object or any descendant, active or not.
    template <class T>
    T* GetComponentInChildren() const {
        if (auto* t = GetComponent<T>())
            return t;
        for (auto* child : children_)
            if (auto* t = child->GetComponentInChildren<T>())
                return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()))
                out.push_back(t);
        for (auto* child : children_) child->GetComponentsInChildren(out);
    }
    const ComponentList& Components() const { return components_; }

    /// True from the moment Engine::Destroy was called on it or an ancestor.
    bool IsDestroyed() const { return !life_->alive; }
    /// A weak reference that reads as none once this object is destroyed.
    Ref<SceneObject> MakeRef() { return Ref<SceneObject>(this, life_); }
    const std::shared_ptr<ObjectLife>& Life() const { return life_; }
    /// Survives scene loads (only meaningful on root objects).
    bool persistent = false;
    /// Creation order; breaks ties when sorting so that drawing and hit tests are stable.
    std::uint64_t Sequence() const { return sequence_; }
    Engine& GetEngine() const { return engine_; }

    /// World position and scale together, in one walk up the parents.
    void WorldPose(Vec3& position, Vec2& scale) const;

    /// Tells the renderer that what this object draws may have moved or changed size (its transform,
    /// its components, a sprite's art): the renderer keeps the extent of each subtree between frames to
    /// pass over those off screen, and looks again at this one and its descendants.
    void NoteDrawChanged();

  private:
    static constexpr std::size_t kComponentsReserved = 4;
    static constexpr std::size_t kChildrenReserved = 4;
    friend class Engine;
    friend class Physics2D;
    friend class FrameRenderer;
    void Attach(std::unique_ptr<Component> c);
    /// Tells the contact layer that this object's world transform (and its descendants') changed.
    void NoteMoved();
    void AddChild(SceneObject* child);
    void RemoveChild(SceneObject* child);
    // Marks this object and its ancestors as having changed below them, for the renderer.
    void NoteChangeBelow();

    Engine& engine_;
    std::string name_;
    Vec3 localPosition_;
    Vec2 localScale_{1.f, 1.f};
    SceneObject* parent_ = nullptr;
    // The renderer's record of this subtree, kept between frames: the world box around its sprites (each
    // sprite's art size on every side of its position, so any art pivot and mirroring lie inside), whether
    // sprites are all it draws in the world (then the box says all it shows) and whether something changed
    // since it was found. A change here asks for the whole subtree again; one below, for that part.
    struct DrawExtent {
        Vec2 min, max;
        bool anySprite = false;
        bool onlySprites = false;
        bool selfChanged = true;
        bool belowChanged = true;
    };
    mutable DrawExtent drawExtent_;
    std::vector<SceneObject*> children_;
    ComponentList components_;
    std::shared_ptr<ObjectLife> life_ = std::allocate_shared<ObjectLife>(PoolAllocator<ObjectLife>());
    bool activeSelf_ = true;
    bool wasActive_ = false;   // active in hierarchy as of the last activation pass
    bool building_ = false;    // being assembled by a template; passes wait until it is done
    bool moveQueued_ = false;  // reported to the contact layer since its last evaluation
    std::uint64_t sequence_ = 0;
    // Whether it was active when the update step of that stamp began (set on its first change in the step).
    std::uint64_t activityStamp_ = 0;
    bool activeAtStamp_ = false;
};

template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}

template <class T>
Ref<T> Component::RefTo(T* self) const {
    return Ref<T>(self, object_->Life());
}

}  // namespace eng

#pragma once

#include <memory>

namespace eng {

/// Shared liveness flag of one scene object; references read it to tell a destroyed object from a live one.
struct ObjectLife {
    bool alive = true;
};

/// A weak reference to a scene object or one of its components: reads as none once the object is destroyed.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT: lets a Ref be cleared with = nullptr
    Ref(T* target, std::shared_ptr<ObjectLife> life) : target_(target), life_(std::move(life)) {}

    /// The target, or nullptr once its object was destroyed.
    T* get() const { return (life_ && life_->alive) ? target_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const T* other) const { return get() == other; }

  private:
    T* target_ = nullptr;
    std::shared_ptr<ObjectLife> life_;
};

}  // namespace eng

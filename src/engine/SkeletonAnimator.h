#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Affine2.h"
#include "engine/Component.h"
#include "engine/Skeleton.h"
#include "engine/SortingLayers.h"
#include "engine/Vec2.h"

namespace eng {

/// Plays a cut-out skeleton on its object: the skeleton's origin stands on the object's world position and
/// takes its world scale (a negative x scale mirrors it). The whole skeleton draws as one item of the
/// world's draw order, at sortingLayer and order, its parts back to front by their drawOrder inside it.
/// Time runs on the game clock in Update, so an inactive or disabled object holds its pose. The pose is
/// worked out from the time when it is next read (drawing, BoneTransform), at most once per change, so
/// an animal nobody draws costs only its clock.
class SkeletonAnimator : public Component {
  public:
    /// "Ground", "Default", "Move" or "Top".
    std::string sortingLayer = "Default";
    /// Draw order within the layer; higher draws on top.
    int order = 0;
    /// Multiplied with every part's art; alpha fades the whole skeleton.
    Color color = Color::White();
    bool visible = true;
    /// Told (with a message naming the skeleton and the animation) the first time each unknown animation
    /// name is asked for; when unset the message goes to the error stream unless FH_QUIET is set.
    std::function<void(const std::string& message)> onUnknownAnimation;

    /// Plays the named skeleton of the engine's SkeletonLibrary (assets/skeletons/<name>.json), in its
    /// rest pose until an animation is set. Throws SkeletonError when there is no library or the file is
    /// missing or faulty.
    void SetSkeleton(const std::string& name);
    /// Plays a skeleton given directly; nullptr draws nothing.
    void SetSkeleton(std::shared_ptr<const Skeleton> skeleton);
    const Skeleton* GetSkeleton() const { return skeleton_.get(); }

    /// Starts the named animation from its beginning; asking for the one already playing keeps its time.
    /// An unknown name (or no skeleton yet) keeps the current animation and returns false.
    bool SetAnimation(const std::string& name);
    /// Name of the animation playing; empty while none is.
    const std::string& AnimationName() const;
    /// Seconds into the animation playing (wrapped for a loop, held at its end otherwise).
    float AnimationTime() const { return time_; }
    /// Jumps to a time of the animation playing (e.g. so a herd does not move in step).
    void SetAnimationTime(float seconds);

    /// Draw position: layer, order, then the object's creation order.
    SortKey Key() const;
    /// Parts as drawn now, back to front (indices into the skeleton's Parts()).
    const std::vector<int>& DrawList() const;
    /// A bone's transform relative to the skeleton's origin, at the current time.
    const Affine2& BoneTransform(int bone) const;
    /// The object's placement: its world position and world scale.
    Affine2 ObjectTransform() const;
    /// From a part's own space (world units, origin at its pivot, y up) to the world.
    Affine2 PartToWorld(int part) const;

    void Update(float dt) override;

  private:
    void Evaluate() const;

    std::shared_ptr<const Skeleton> skeleton_;
    const Skeleton::Animation* animation_ = nullptr;
    float time_ = 0.f;
    // The pose, worked out on demand; buffers sized once per skeleton so that playing allocates nothing.
    mutable bool poseStale_ = true;
    mutable std::vector<Affine2> boneLocal_;
    mutable std::vector<Affine2> boneWorld_;
    mutable std::vector<std::uint32_t> cursors_;  // three per keyed bone: rotate, translate, scale
    std::vector<std::string> reported_;
};

}  // namespace eng

/*
 * Plays one animation of a shared skeleton on a scene object and gives the transforms and
 * back-to-front list of its parts. SetSkeleton comes first: it sizes the pose buffers and drops
 * the current animation, which SetAnimation then picks by name. Update and SetAnimationTime merely
 * move the clock and mark the pose stale; BoneTransform evaluates it when next asked, so several
 * changes between two reads cost one evaluation.
 */
#include "engine/SkeletonAnimator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/SkeletonError.h"
#include "engine/SkeletonLibrary.h"

namespace eng {

void SkeletonAnimator::SetSkeleton(const std::string& name) {
    auto* library = GetEngine().Service<SkeletonLibrary>();
    if (!library)
        throw SkeletonError(name + ".json: no skeleton library is registered with the engine");
    SetSkeleton(library->Get(name));
}

void SkeletonAnimator::SetSkeleton(std::shared_ptr<const Skeleton> skeleton) {
    skeleton_ = std::move(skeleton);
    // Pointed into the previous skeleton, which may have been freed by the assignment above.
    animation_ = nullptr;
    time_ = 0.f;
    const std::size_t bones = skeleton_ ? skeleton_->Bones().size() : 0;
    boneLocal_.assign(bones, Affine2{});
    boneWorld_.assign(bones, Affine2{});
    // Three cursors for each keyed bone of the largest animation, so 4 keyed bones take 12 and
    // switching animations needs no new storage.
    cursors_.assign(skeleton_ ? 3 * skeleton_->MaxTrackCount() : 0, 0u);
    poseStale_ = true;
}

// An unknown name returns false and leaves the current animation playing.
bool SkeletonAnimator::SetAnimation(const std::string& name) {
    const int index = skeleton_ ? skeleton_->FindAnimation(name) : -1;
    if (index < 0) {
        // Each unknown name is reported once per animator, so asking for it every frame does not
        // flood the output.
        if (std::find(reported_.begin(), reported_.end(), name) == reported_.end()) {
            reported_.push_back(name);
            const std::string message =
                skeleton_ ? "skeleton '" + skeleton_->Name() + "' has no animation '" + name + "'"
                          : "no skeleton to play animation '" + name + "' on (" + Object().Name() + ")";
            // A handler takes the message in place of the error stream; the environment variable
            // silences just the stream.
            if (onUnknownAnimation)
                onUnknownAnimation(message);
            else if (!std::getenv("FH_QUIET"))
                std::cerr << message << "\n";
        }
        return false;
    }
    const Skeleton::Animation* next = &skeleton_->Animations()[static_cast<std::size_t>(index)];
    // Asking again for the current animation keeps its time, so callers may repeat the request
    // every frame; a finished one that does not loop stays at its end.
    if (next == animation_)
        return true;
    animation_ = next;
    time_ = 0.f;
    // The old positions belong to the previous animation's tracks.
    std::fill(cursors_.begin(), cursors_.end(), 0u);
    poseStale_ = true;
    return true;
}

const std::string& SkeletonAnimator::AnimationName() const {
    static const std::string kNone;
    return animation_ ? animation_->name : kNone;
}

void SkeletonAnimator::SetAnimationTime(float seconds) {
    if (!animation_)
        return;
    time_ = std::max(0.f, seconds);
    // With a duration of 2, a time of 5 wraps to 1 and exactly 2 wraps to 0 when looping;
    // otherwise both hold at 2.
    if (time_ >= animation_->duration)
        time_ = animation_->loop ? std::fmod(time_, animation_->duration) : animation_->duration;
    poseStale_ = true;
}

SortKey SkeletonAnimator::Key() const {
    return {SortingLayerIndex(sortingLayer), order, Object().Sequence()};
}

const std::vector<int>& SkeletonAnimator::DrawList() const {
    static const std::vector<int> kNothing;
    if (!skeleton_)
        return kNothing;
    return animation_ ? animation_->drawList : skeleton_->RestDrawList();
}

// Worked out on each call rather than kept with the pose, so moving or scaling the object does not
// make the pose stale.
Affine2 SkeletonAnimator::ObjectTransform() const {
    return Affine2::FromPositionScale(Object().Position().xy(), Object().WorldScale());
}

// The bone's transform applies first, then the object's. Needs a skeleton and a valid part index;
// the part's size and pivot are not included.
Affine2 SkeletonAnimator::PartToWorld(int part) const {
    return ObjectTransform() * BoneTransform(skeleton_->Parts()[static_cast<std::size_t>(part)].bone);
}

void SkeletonAnimator::Update(float dt) {
    if (!animation_ || dt <= 0.f)
        return;
    time_ += dt;
    if (time_ >= animation_->duration)
        time_ = animation_->loop ? std::fmod(time_, animation_->duration) : animation_->duration;
    poseStale_ = true;
}

// The result is relative to the object, despite the buffer's name. The reference shows the next
// pose after a re-evaluation and does not outlast SetSkeleton.
const Affine2& SkeletonAnimator::BoneTransform(int bone) const {
    if (poseStale_)
        Evaluate();
    return boneWorld_[static_cast<std::size_t>(bone)];
}

void SkeletonAnimator::Evaluate() const {
    if (!skeleton_)
        return;
    poseStale_ = false;
    const auto& bones = skeleton_->Bones();
    // Starting from rest clears what the last evaluation left on bones this animation does not
    // key.
    for (std::size_t i = 0; i < bones.size(); ++i) boneLocal_[i] = bones[i].restTransform;
    if (animation_) {
        // Each keyed bone has three cursors in a row: rotate, translate, scale.
        std::uint32_t* cursor = cursors_.data();
        for (const Skeleton::BoneTracks& tracks : animation_->bones) {
            const Skeleton::Bone& bone = bones[static_cast<std::size_t>(tracks.bone)];
            Affine2& local = boneLocal_[static_cast<std::size_t>(tracks.bone)];
            const Vec2 moved =
                tracks.translate.keys.empty() ? Vec2{} : tracks.translate.Sample(time_, cursor[1]);
            if (tracks.rotate.keys.empty() && tracks.scale.keys.empty()) {
                // Only moved: the rest rotation and scale stand, no need to turn anything.
                local.tx += moved.x;
                local.ty += moved.y;
            } else {
                const float turned =
                    tracks.rotate.keys.empty() ? 0.f : tracks.rotate.Sample(time_, cursor[0]).x;
                const Vec2 scaled =
                    tracks.scale.keys.empty() ? Vec2{1.f, 1.f} : tracks.scale.Sample(time_, cursor[2]);
                // Keys are offsets from rest: a rest rotation of 30 with a key of 15 gives 45, and
                // a rest scale of 2 with a key of 0.5 gives 1.
                local = Affine2::FromParts(bone.position + moved, bone.rotation + turned,
                                           {bone.scale.x * scaled.x, bone.scale.y * scaled.y});
            }
            // Moves on by three even when channels are empty, so each bone's cursors keep their
            // place.
            cursor += 3;
        }
    }
    // Parents come before their children, so one pass in file order composes the hierarchy.
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const int parent = bones[i].parent;
        boneWorld_[i] =
            parent < 0 ? boneLocal_[i] : boneWorld_[static_cast<std::size_t>(parent)] * boneLocal_[i];
    }
}

}  // namespace eng

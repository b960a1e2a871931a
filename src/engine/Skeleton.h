#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/Affine2.h"
#include "engine/SkeletonTrack.h"
#include "engine/Vec2.h"

namespace eng {

/// A cut-out skeleton read from assets/skeletons/<name>.json: bones (parents before children) with rest
/// transforms and attached sprite parts, and named animations of keyed bone channels. Immutable once
/// loaded, so every animator of the same name shares one (see SkeletonLibrary).
class Skeleton {
  public:
    /// A sprite drawn with its bone's world transform.
    struct Part {
        /// Art name: assets/art/<sprite>.svg.
        std::string sprite;
        /// Size in world units (before the bone's and the object's scale).
        Vec2 size;
        /// The point of the art on the bone's origin, in 0..1 of the art from its bottom-left.
        Vec2 pivot{0.5f, 0.5f};
        /// Higher draws in front, within the skeleton.
        int drawOrder = 0;
        int bone = 0;
    };
    struct Bone {
        std::string name;
        /// Index of the parent bone (always lower), or -1 for a root.
        int parent = -1;
        /// Rest transform relative to the parent; rotation in degrees counter-clockwise.
        Vec2 position;
        float rotation = 0.f;
        Vec2 scale{1.f, 1.f};
        /// The rest transform composed once, for bones an animation leaves alone.
        Affine2 restTransform;
    };
    /// The animated channels of one bone: rotation is added to the rest rotation, translation to the
    /// rest position, scale multiplies the rest scale. An empty track leaves its channel at rest.
    struct BoneTracks {
        int bone = 0;
        SkeletonTrack rotate;
        SkeletonTrack translate;
        SkeletonTrack scale;
    };
    struct Animation {
        std::string name;
        float duration = 1.f;
        bool loop = true;
        std::vector<BoneTracks> bones;
        /// Parts shown while it plays, back to front: the bones' parts and its own slot parts.
        std::vector<int> drawList;
    };

    /// Parses a skeleton file's text; `fileName` names it in errors. Throws SkeletonError
    /// ("<file>: <entry>: <fault>").
    static Skeleton Parse(const std::string& text, const std::string& fileName);
    /// Reads and parses a file; errors name it by its base name.
    static Skeleton Load(const std::string& path);

    /// The file's base name without extension.
    const std::string& Name() const { return name_; }
    const std::vector<Bone>& Bones() const { return bones_; }
    /// The bones' parts, then every animation's slot parts.
    const std::vector<Part>& Parts() const { return parts_; }
    const std::vector<Animation>& Animations() const { return animations_; }
    /// The bones' parts back to front, as drawn with no animation playing.
    const std::vector<int>& RestDrawList() const { return restDrawList_; }
    /// Index of the named bone or animation; -1 when there is none.
    int FindBone(const std::string& name) const;
    int FindAnimation(const std::string& name) const;
    /// The most bone channels any animation keys, so an animator can size its cursors once.
    std::size_t MaxTrackCount() const { return maxTrackCount_; }

  private:
    friend class SkeletonReader;
    Skeleton() = default;
    // Sorts the draw lists once the parts are read; the first bonePartCount parts belong to bones.
    void Finish(std::size_t bonePartCount);

    std::string name_;
    std::vector<Bone> bones_;
    std::vector<Part> parts_;
    std::vector<Animation> animations_;
    std::vector<int> restDrawList_;
    std::size_t maxTrackCount_ = 0;
};

}  // namespace eng

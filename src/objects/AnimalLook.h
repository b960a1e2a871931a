#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SkeletonAnimator.h"
#include "engine/Vec2.h"

namespace farm {

/// How an animal shows its state: its current animation by name ("doi" hungry, "an" producing, "lo" ready),
/// a colour its pen tints it with, and where it sorts. The animal and its pen talk to nothing else, so the
/// drawing behind these calls is the look's own business: it plays the animal's skeleton.
class AnimalLook : public eng::Component {
  public:
    /// What a new animal shows before any animation is set.
    std::string startAnimation = "doi";
    /// Seconds into each animation it starts at, so that the animals of a pen do not move in step.
    float phase = 0.f;
    /// The animal's skeleton.
    eng::Ref<eng::SkeletonAnimator> skeleton;

    void Register() override;

    /// Plays the animation of that name; an unknown name keeps the current one.
    void SetAnimation(const std::string& name);
    /// The animation playing now.
    std::string Animation() const;
    /// Tints the whole animal.
    void SetColor(eng::Color color);
    eng::Color GetColor() const;
    /// Puts the animal on a sorting layer ("Move" while its pen moves).
    void SetLayer(const std::string& layer);
    /// The animal's draw order within its layer.
    void SetOrder(int order);
    std::string Layer() const;
    int Order() const;
};

}  // namespace farm

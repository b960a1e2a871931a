#pragma once

#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/UIRect.h"
#include "engine/Vec2.h"

namespace farm {

/// The back-button hint: a hand that shows and bobs toward the mode button while the animator's "Run" is on.
class GuideHand : public eng::Component {
  public:
    eng::Ref<eng::Animator> animator;
    /// The hand image, hidden while the hint is off.
    eng::Ref<eng::SceneObject> hand;
    /// How far the hand bobs, in reference pixels, and how many times a second.
    eng::Vec2 swing{-14.f, 14.f};
    float rate = 1.6f;

    void Restore() override;
    void Update(float dt) override;
    /// The hand is showing.
    bool Showing() const { return hand && hand->ActiveSelf(); }

  private:
    eng::Vec2 rest_;
    eng::Ref<eng::UIRect> rect_;
    float phase_ = 0.f;
};

}  // namespace farm

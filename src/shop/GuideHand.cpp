/*
 * Swings a hand image between its rest position, recorded by Restore, and that position plus swing
 * while the animator's "Run" is on.
 */
#include "shop/GuideHand.h"

#include <cmath>

namespace farm {

void GuideHand::Restore() {
    if (hand) {
        if (auto* r = hand->GetComponent<eng::UIRect>()) {
            rect_ = r->RefTo(r);
            rest_ = r->position;
        }
        hand->SetActive(animator && animator->GetBool("Run"));
    }
}

void GuideHand::Update(float dt) {
    const bool run = animator && animator->GetBool("Run");
    if (hand && hand->ActiveSelf() != run) {
        hand->SetActive(run);
        phase_ = 0.f;
    }
    if (!run || !rect_)
        return;
    phase_ += dt * rate;
    // Eases from 0 at phase 0 to 1 at phase 0.5 and back.
    const float s = 0.5f - 0.5f * std::cos(phase_ * 6.2831853f);
    rect_->position = rest_ + swing * s;
}

}  // namespace farm

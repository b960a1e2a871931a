/*
 * Cycles through scenery variants on taps. A press darkens the visible variant, and a drag or
 * release restores its colour; a release the gesture accepts as a tap moves on to the next one.
 */
#include "land/Change.h"

namespace farm {

void Change::Tint(float v) {
    if (sprRenderer)
        sprRenderer->color = {v, v, v, 1.f};
}

void Change::ShowVariant(int index) {
    for (std::size_t i = 0; i < ChangeGroup.size(); ++i)
        if (ChangeGroup[i])
            ChangeGroup[i]->SetActive(static_cast<int>(i) == index);
    dem = index;
    // The press tint follows the visible variant.
    sprRenderer = {};
    if (dem < static_cast<int>(ChangeGroup.size()) && ChangeGroup[static_cast<std::size_t>(dem)])
        if (auto* sr = ChangeGroup[static_cast<std::size_t>(dem)]->GetComponent<eng::SpriteRenderer>())
            sprRenderer = sr->RefTo(sr);
}

void Change::OnPointerDown(const eng::PointerEvent& e) {
    Tint(0.6f);
    gesture.Press(*this, e);
}

void Change::OnPointerDrag(const eng::PointerEvent& e) {
    if (gesture.Drag(e))
        Tint(1.f);
}

void Change::OnPointerUp(const eng::PointerEvent& e) {
    // The colour is restored before ShowVariant points sprRenderer elsewhere, or the old variant
    // would come back dark.
    Tint(1.f);
    if (!gesture.Release(e) || ChangeGroup.empty())
        return;
    // Wraps after the last: with three variants, 0, 1, 2 is followed by 0.
    ShowVariant(dem + 1 < static_cast<int>(ChangeGroup.size()) ? dem + 1 : 0);
}

}  // namespace farm

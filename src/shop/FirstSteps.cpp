/*
 * Leads a new player through a saved step counter, from placing a field to opening the market.
 * Register loads the step, or picks the starting one when the store has none. Update then moves
 * past each step whose condition already holds and refreshes the panel, the texts and the hand.
 * Nothing reports progress to the guide: Reached polls the market, the fields and the stored
 * experience. The steps must stay numbered in playing order with Done last, because the code adds
 * one to advance and compares against Done.
 */
#include "shop/FirstSteps.h"

#include <cmath>

#include "core/SaveKeys.h"
#include "core/Services.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "objects/Field.h"
#include "platform/SaveStore.h"
#include "shop/ManagerShop.h"
#include "shop/Review.h"

namespace farm {

void FirstSteps::Register() {
    auto& store = Store(*this);
    const std::string key = SaveKeys::GuideStep();
    if (!store.HasKey(key))
        // Read before anything stores the starting coins: a farm that has coins already is not new.
        store.SetInt(key, store.HasKey(SaveKeys::Coin()) ? Done : PlaceField);
    step_ = store.GetInt(key);
    // A stored number outside PlaceField (0) to Done (5) ends the guide, so a stored 9 becomes
    // Done.
    if (step_ < PlaceField || step_ > Done)
        step_ = Done;
}

std::string FirstSteps::LineOf(int step) const {
    switch (step) {
        case PlaceField:
            return Text(*this, "guide.place_field");
        case BuildField:
            return Text(*this, "guide.build_field");
        case Plant:
            return Text(*this, "guide.plant");
        case Harvest:
            return Text(*this, "guide.harvest");
        default:
            return Text(*this, "guide.open_market");
    }
}

// Stores the step at once, so the store and step_ agree after each advance.
void FirstSteps::Advance(int to) {
    step_ = to;
    Store(*this).SetInt(SaveKeys::GuideStep(), step_);
}

void FirstSteps::Skip() {
    Advance(Done);
    if (panel)
        panel->SetActive(false);
}

bool FirstSteps::Reached(int step) const {
    const eng::Engine& engine = GetEngine();
    switch (step) {
        case PlaceField:
            return ManagerShop::ins && ManagerShop::ins->review;
        case BuildField:
            return !engine.FindAll<Field>().empty();
        case Plant:
            for (const Field* f : engine.FindAll<Field>())
                if (f->status != 0)
                    return true;
            return false;
        case Harvest: {
            const auto& store = Store(*this);
            // Either counter is enough, so stored experience of 0 at a level above 0 still passes
            // the step.
            return store.GetInt(SaveKeys::Experience()) > 0 || store.GetInt(SaveKeys::Level()) > 0;
        }
        case OpenMarket:
            return ManagerShop::ins && ManagerShop::ins->Shop && ManagerShop::ins->Shop->ActiveInHierarchy();
        default:
            return false;
    }
}

eng::Vec2 FirstSteps::Target() const {
    const eng::Engine& engine = GetEngine();
    const eng::Camera* cam = engine.MainCamera();
    eng::Vec2 world = suggestedCell;
    if (step_ == BuildField && ManagerShop::ins && !ManagerShop::ins->Previews().empty())
        world = ManagerShop::ins->Previews().front()->Object().Position().xy();
    if (step_ == Plant || step_ == Harvest) {
        // Found once and kept, so a frame of the guide allocates nothing.
        if (!field_)
            for (Field* f : engine.FindAll<Field>()) {
                field_ = f->Object().MakeRef();
                break;
            }
        if (field_)
            world = field_->Position().xy();
    }
    // The market button is fixed to the screen, so this step needs no camera or world point.
    if (step_ == OpenMarket || !cam)
        return {1200.f, 560.f};  // above the market button, bottom right
    const eng::Vec2 px = cam->WorldToScreen(world);
    // The reference screen is 1280 by 720 and the smaller ratio wins. At 1920 by 1080 the scale is
    // 1.5, so pixel (960, 540) becomes (640, 360).
    const float scale = std::min(static_cast<float>(engine.ScreenWidth()) / 1280.f,
                                 static_cast<float>(engine.ScreenHeight()) / 720.f);
    return {px.x / scale, px.y / scale};
}

void FirstSteps::Update(float) {
    while (step_ < Done && Reached(step_)) Advance(step_ + 1);
    const bool on = step_ < Done;
    if (panel && panel->ActiveSelf() != on)
        panel->SetActive(on);
    if (!on)
        return;
    // The texts change only with the step.
    if (shownStep_ != step_) {
        // shownStep_ starts at -1, which no step equals, so the first shown step fills the texts
        // too.
        shownStep_ = step_;
        if (line)
            line->text = LineOf(step_);
        if (skipLabel)
            skipLabel->text = Text(*this, "guide.skip");
    }
    if (hand) {
        const eng::Vec2 at = Target();
        const float bob = 8.f * std::sin(static_cast<float>(GetEngine().GetTime().time) * 6.f);
        hand->anchor = {0.f, 0.f};
        hand->position = {at.x, at.y + bob};
    }
}

}  // namespace farm

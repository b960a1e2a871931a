#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/UIRect.h"
#include "engine/UIText.h"

namespace farm {

/// The first-steps guide of a new farm: a pointing hand and a line of text lead through placing a field,
/// building it, planting a seed by dragging, harvesting and opening the market. Each step advances when
/// the player does it; the guide takes no press (its skip button aside) and its step is saved, so a restart
/// resumes it. A farm that existed before it (a store that had coins at start) never shows it.
class FirstSteps : public eng::Component {
  public:
    enum Step { PlaceField, BuildField, Plant, Harvest, OpenMarket, Done };

    /// The whole guide (text panel, hand, skip button), shown while a step is on.
    eng::Ref<eng::SceneObject> panel;
    eng::Ref<eng::UIText> line;
    eng::Ref<eng::UIRect> hand;
    eng::Ref<eng::UIText> skipLabel;
    /// Where the first field is suggested, in world units.
    eng::Vec2 suggestedCell{2.56f, -1.28f};

    void Register() override;
    void Update(float dt) override;
    /// Ends the guide for good.
    void Skip();
    /// The step on now, or Done.
    int Current() const { return step_; }

  private:
    void Advance(int to);
    std::string LineOf(int step) const;
    /// The step's condition, read from the farm as it is now.
    bool Reached(int step) const;
    /// The screen point (reference pixels) the hand points at for the current step.
    eng::Vec2 Target() const;
    int step_ = Done;
    int shownStep_ = -1;
    /// The field the hand points at while planting and harvesting.
    mutable eng::Ref<eng::SceneObject> field_;
};

}  // namespace farm

#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Vec2.h"

namespace farm {

/// How an animal shows its state: its current animation by name ("doi" hungry, "an" producing, "lo" ready),
/// a colour its pen tints it with, and where it sorts. The animal and its pen talk to nothing else, so the
/// drawing behind these calls can change freely. It draws the animal's sprite with a mood bubble: the
/// pen's food while hungry, the product once it is ready.
class AnimalLook : public eng::Component {
  public:
    /// What a new animal shows before any animation is set.
    std::string startAnimation = "doi";
    /// The animal itself.
    eng::Ref<eng::SpriteRenderer> body;
    /// The mood bubble and the icon inside it.
    eng::Ref<eng::SpriteRenderer> bubble;
    eng::Ref<eng::SpriteRenderer> bubbleIcon;
    /// The icons the bubble shows while hungry and while the product is ready.
    std::string hungryIcon;
    std::string readyIcon;

    void Register() override;

    /// Plays the animation of that name; an unknown name keeps the current one.
    void SetAnimation(const std::string& name);
    /// The animation playing now.
    const std::string& Animation() const { return current_.empty() ? startAnimation : current_; }
    /// Tints the whole animal.
    void SetColor(eng::Color color);
    eng::Color GetColor() const;
    /// Puts the animal on a sorting layer ("Move" while its pen moves).
    void SetLayer(const std::string& layer);
    /// The animal's draw order within its layer; its bubble draws just over it.
    void SetOrder(int order);
    const std::string& Layer() const { return layer_; }
    int Order() const { return order_; }

    /// Whether name is one of the three animations every animal has.
    static bool Known(const std::string& name);

  private:
    void Show();
    std::string current_;
    std::string layer_ = "Default";
    int order_ = 0;
};

}  // namespace farm

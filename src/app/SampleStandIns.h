#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/UIText.h"

namespace farm {

/// What the local advert and purchase stand-ins show in play, each clearly labelled as a sample: a
/// full-screen advert panel (only with `--adverts sample`, closable after 2 s), a 5-second video with a
/// countdown whose early close earns nothing, and a checkout that charges nothing. Survives scene loads.
class SampleStandIns : public eng::Component {
  public:
    static constexpr float kAdvertCloseAfter = 2.f;
    static constexpr float kVideoSeconds = 5.f;

    static eng::Ref<SampleStandIns> ins;

    bool sampleAdverts = false;  ///< full-screen adverts load (as samples) instead of being off
    eng::Ref<eng::SceneObject> advertPanel, advertClose, videoPanel, checkoutPanel;
    eng::Ref<eng::UIText> videoText, checkoutText;

    void Register() override;
    void Update(float dt) override;

    void CloseAdvert();
    void CloseVideo();
    void Buy();
    void Cancel();

  private:
    void ShowVideoTime();

    float advertShown_ = 0.f;
    float videoLeft_ = 0.f;
    bool videoEarned_ = false;
};

}  // namespace farm

#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/UIText.h"
#include "shell/GiftDialog.h"

namespace farm {

/// The farm's gift dialog: asks whether to watch a video, then congratulates (and pays on confirm) or
/// says the video was not finished. Each open panel holds the camera.
class RewardVideoAd : public eng::Component, public GiftDialog {
  public:
    static eng::Ref<RewardVideoAd> ins;
    static constexpr int kGiftCoins = 200;

    eng::Ref<eng::SceneObject> Question;
    eng::Ref<eng::SceneObject> Congretulate;
    eng::Ref<eng::SceneObject> Fail;
    eng::Ref<eng::UIText> QuestionRewardText, QuestionDescribeText, CongretulateTitleText,
        CongretulateDescribeText, FailText, FailDecribeText, ButtonYesText, ButtonBackText, ButtonConfirmText,
        ButtonFailText, GiftCoinText;

    void Register() override;
    void Restore() override;

    void ButtonVideo();
    void ButtonAgree();
    void ButtonBack();
    void Reward(bool earned) override;
    void ButtonConfirm();
    void ButtonFail();

  private:
    void Open(const eng::Ref<eng::SceneObject>& panel, const char* holder);
    void Close(const eng::Ref<eng::SceneObject>& panel);
};

}  // namespace farm

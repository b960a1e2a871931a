/*
 * Drives a gift dialog of three panels, of which ButtonVideo opens the first. ButtonAgree hands
 * over to the ad manager once a video is left for the day and loaded, and the result comes back
 * through Reward, which opens the congratulation or the failure panel. The coins are paid in
 * ButtonConfirm, and only against the GiftEarned mark in the save store, so an unpaid gift
 * outlives a restart. Open and Close must stay paired per panel, since the panel object is what
 * the camera is locked and unlocked with.
 */
#include "tools/RewardVideoAd.h"

#include <string>

#include "camera/MainCamera.h"
#include "core/ManagerCoin.h"
#include "core/SaveKeys.h"
#include "core/Services.h"
#include "shell/AdmobManager.h"
#include "shell/ManagerAudio.h"
#include "tools/ManagerTool.h"
#include "tools/Notification.h"

namespace farm {

eng::Ref<RewardVideoAd> RewardVideoAd::ins;

namespace {
void Play(Audio audio) {
    if (ManagerAudio::ins)
        ManagerAudio::ins->PlayAudio(audio);
}
void Say(const eng::Ref<eng::UIText>& text, const std::string& value) {
    if (text)
        text->text = value;
}
}  // namespace

void RewardVideoAd::Register() {
    ins = RefTo(this);
}

void RewardVideoAd::Restore() {
    Say(QuestionRewardText, Text(*this, "gift.question_title"));
    Say(QuestionDescribeText, Text(*this, "gift.question"));
    Say(CongretulateTitleText, Text(*this, "gift.congratulate_title"));
    Say(CongretulateDescribeText, Text(*this, "gift.congratulate"));
    Say(ButtonYesText, Text(*this, "button.agree"));
    Say(ButtonBackText, Text(*this, "button.back"));
    Say(ButtonConfirmText, Text(*this, "gift.confirm"));
    Say(FailText, Text(*this, "gift.fail_title"));
    Say(FailDecribeText, Text(*this, "gift.fail"));
    Say(ButtonFailText, Text(*this, "gift.confirm"));
    Say(GiftCoinText, std::to_string(kGiftCoins));
    // Hidden before the owed gift is looked up below, otherwise the panel opened for it would be
    // switched off again while its camera lock stayed.
    for (const auto* panel : {&Question, &Congretulate, &Fail})
        if (*panel)
            (*panel)->SetActive(false);
    if (AdmobManager::Instance)
        AdmobManager::Instance->giftDialog = RefTo<GiftDialog>(this);
    // A gift watched before the game was closed or the farm was left is still owed.
    if (Store(*this).GetInt(SaveKeys::GiftEarned()) == 1)
        Open(Congretulate, "gift congratulation");
}

// A missing panel returns before the camera is locked, because no button would be there to release
// it.
void RewardVideoAd::Open(const eng::Ref<eng::SceneObject>& panel, const char* holder) {
    if (!panel)
        return;
    if (ManagerTool::ins)
        ManagerTool::ins->DisableTool();
    panel->SetActive(true);
    if (MainCamera::instance)
        MainCamera::instance->lockCam(*panel, holder);
}

void RewardVideoAd::Close(const eng::Ref<eng::SceneObject>& panel) {
    if (!panel)
        return;
    if (MainCamera::instance)
        MainCamera::instance->unlockCam(*panel);
    panel->SetActive(false);
}

void RewardVideoAd::ButtonVideo() {
    Play(Audio::Click);
    Open(Question, "gift question");
}

void RewardVideoAd::ButtonAgree() {
    Play(Audio::Click);
    AdmobManager* ads = AdmobManager::Instance.get();
    if (!ads)
        return;
    const int count = ads->totalWatchDay();
    // Both refusals leave the question open, so the player can try again or go back.
    if (count <= 0) {
        if (Notification::ins)
            Notification::ins->Below(Text(*this, "gift.none_left"));
        return;
    }
    if (!ads->RewardedLoaded()) {
        if (Notification::ins)
            Notification::ins->Below(Device(*this).InternetReachable() ? Text(*this, "gift.unstable")
                                                                       : Text(*this, "gift.no_internet"));
        return;
    }
    // Closed before the video starts, so the question's camera lock is gone by the time Reward
    // opens a result panel with its own.
    Close(Question);
    ads->ShowRewardedAd(nullptr);
}

void RewardVideoAd::ButtonBack() {
    Play(Audio::Click);
    Close(Question);
}

// Pays nothing itself: it only picks the panel, and the coins wait for ButtonConfirm.
void RewardVideoAd::Reward(bool earned) {
    if (earned) {
        Open(Congretulate, "gift congratulation");
        Play(Audio::Seccess);
    } else {
        Open(Fail, "gift failure");
        Play(Audio::Fail);
    }
}

void RewardVideoAd::ButtonConfirm() {
    Play(Audio::Click);
    auto& store = Store(*this);
    // Paid once: the owed mark goes in the same frame as the coins.
    if (store.GetInt(SaveKeys::GiftEarned()) == 1 && ManagerCoin::ins) {
        ManagerCoin::ins->ReceiveCoin(kGiftCoins);
        store.DeleteKey(SaveKeys::GiftEarned());
    }
    Close(Congretulate);
}

void RewardVideoAd::ButtonFail() {
    Play(Audio::Click);
    Close(Fail);
}

}  // namespace farm

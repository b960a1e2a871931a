/*
 * Plays the user's side of adverts and purchases on local panels. Update polls the two services
 * each frame, answers their loading requests and opens the panel that matches their state.
 * CloseAdvert, CloseVideo, Buy and Cancel report the outcome to the service and hide the panel.
 * Either service may be absent, and its part is then skipped.
 */
#include "app/SampleStandIns.h"

#include <cmath>
#include <string>

#include "core/Services.h"
#include "core/SingleInstance.h"
#include "engine/Engine.h"
#include "platform/AdService.h"
#include "platform/PurchaseService.h"

namespace farm {

eng::Ref<SampleStandIns> SampleStandIns::ins;

namespace {
constexpr const char* kAdvertsOff = "Full-screen adverts are off in this build";

bool Open(const eng::Ref<eng::SceneObject>& panel) {
    return panel && panel->ActiveSelf();
}
void Show(const eng::Ref<eng::SceneObject>& panel, bool shown) {
    if (panel)
        panel->SetActive(shown);
}
}  // namespace

void SampleStandIns::Register() {
    if (!RegisterSingleInstance(this, ins))
        return;
    // Reached only by the instance that was accepted as ins, so a rejected one is not made
    // persistent.
    Object().persistent = true;
}

void SampleStandIns::Update(float dt) {
    auto* ads = GetEngine().Service<plat::AdService>();
    auto* purchases = GetEngine().Service<plat::PurchaseService>();
    if (ads) {
        using State = plat::AdService::State;
        // Answered at once and locally: nothing is fetched from anywhere.
        if (ads->InterstitialState() == State::Loading)
            ads->ResolveInterstitial(sampleAdverts, kAdvertsOff);
        // Rewarded videos load whatever sampleAdverts says; that flag decides only the full-screen
        // advert.
        if (ads->RewardedState() == State::Loading)
            ads->ResolveRewarded(true);
        // The closed panel marks a new showing, so the timer is reset once and not on every frame.
        if (ads->InterstitialState() == State::Showing && !Open(advertPanel)) {
            advertShown_ = 0.f;
            Show(advertPanel, true);
            Show(advertClose, false);
        }
        if (Open(advertPanel)) {
            advertShown_ += dt;
            Show(advertClose, advertShown_ >= kAdvertCloseAfter);
        }
        if (ads->RewardedState() == State::Showing && !Open(videoPanel)) {
            videoLeft_ = kVideoSeconds;
            videoEarned_ = false;
            Show(videoPanel, true);
        }
        if (Open(videoPanel) && !videoEarned_) {
            videoLeft_ -= dt;
            if (videoLeft_ <= 0.f) {
                // The result is kept, so a refusal leaves videoEarned_ false and the next frame
                // asks again.
                videoEarned_ = ads->EarnShown();
                videoLeft_ = 0.f;
            }
        }
        if (Open(videoPanel))
            ShowVideoTime();
    }
    // Acts only when the service and the panel disagree, so the text is written once per opening.
    if (purchases && purchases->CheckoutOpen() != Open(checkoutPanel)) {
        Show(checkoutPanel, purchases->CheckoutOpen());
        if (checkoutText)
            checkoutText->text = Text(*this, "sample.checkout", {{"product", purchases->LastProduct()}});
    }
}

void SampleStandIns::ShowVideoTime() {
    if (!videoText)
        return;
    // Rounded up, so 4.2 seconds left reads as 5.
    videoText->text = videoEarned_
                          ? Text(*this, "sample.video_done")
                          : Text(*this, "sample.video",
                                 {{"seconds", std::to_string(static_cast<int>(std::ceil(videoLeft_)))}});
}

void SampleStandIns::CloseAdvert() {
    if (auto* ads = GetEngine().Service<plat::AdService>())
        ads->CloseShown();
    // Hiding the panel is not enough by itself: while the service still says Showing, the next
    // Update would open it again.
    Show(advertPanel, false);
}

void SampleStandIns::CloseVideo() {
    // Closed before the end: the service never reports the reward.
    if (auto* ads = GetEngine().Service<plat::AdService>())
        ads->CloseShown();
    Show(videoPanel, false);
}

void SampleStandIns::Buy() {
    // Each purchase is completed under a fresh transaction id.
    if (auto* purchases = GetEngine().Service<plat::PurchaseService>())
        purchases->Complete(purchases->FreshTransactionId(), purchases->LastProduct());
    Show(checkoutPanel, false);
}

void SampleStandIns::Cancel() {
    if (auto* purchases = GetEngine().Service<plat::PurchaseService>())
        purchases->Cancel();
    Show(checkoutPanel, false);
}

}  // namespace farm

#pragma once

#include <functional>
#include <string>

#include "core/Adverts.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "shell/GiftDialog.h"

namespace plat {
class AdService;
}

namespace farm {

/// Full-screen adverts and rewarded videos through the device's advertising service. Survives scene
/// loads; only fills an empty reference and never destroys a copy (a copy stays idle).
class AdmobManager : public eng::Component, public Adverts {
  public:
    static eng::Ref<AdmobManager> Instance;
    /// Rewarded videos granted at the first start of each local day.
    static constexpr int kDailyVideos = 3;
    /// Seconds after a shown full-screen advert before the next one is requested.
    static constexpr double kReloadSeconds = 3.0;

    int DeltaTimeFull = 120;  ///< least seconds between two shown full-screen adverts (scene data)
    bool blReward = false;    ///< the gift video earned its reward and the dialog has not been told
    eng::Ref<GiftDialog> giftDialog;

    void Register() override;
    void Restore() override;
    void Update(float dt) override;

    /// Shows a full-screen advert when the interval has passed and one is loaded; else only logs.
    void ShowInterstitial() override;
    /// Shows the rewarded video when one is loaded; action (or, without one, the gift) follows its reward.
    /// Returns whether a video was shown.
    bool ShowRewardedAd(std::function<void()> action);
    /// Whether the interval since the last shown full-screen advert has passed (or none was shown).
    bool CheckDateTime();
    void RequestInterstitial();
    void CreateAndLoadRewardedAd();
    bool RewardedLoaded() const;

    /// Videos left today; the day's allowance is granted first if this is a new local day.
    int totalWatchDay();
    void SetTotalWatchDay(int value);
    /// Full-screen advert requests since the last call, for the harness's dump.
    int TakeRequests();

  private:
    plat::AdService* Service() const;
    bool IsLive() const { return Instance.get() == this; }
    void Subscribe(plat::AdService& ads);
    void GrantDailyVideos();
    void HandleUserEarnedReward();
    void HandleRewardedAdClosed();
    eng::Routine RequestInterstitialLater();

    std::function<void()> action_;
    bool giftVideo_ = false;  // the video on screen was started by the gift dialog
    int requests_ = 0;
};

}  // namespace farm

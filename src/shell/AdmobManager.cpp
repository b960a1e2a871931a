/*
 * Runs full-screen adverts and rewarded videos for the one instance that registered first; a copy
 * returns early from Restore and Update. Restore grants the day's videos, starts the service if
 * needed, installs the event handlers and requests one advert of each kind. A rewarded video goes
 * from ShowRewardedAd through the earned handler to the closed handler, which share action_,
 * giftVideo_ and blReward. The daily count and the time of the last full-screen advert are kept in
 * the store.
 */
#include "shell/AdmobManager.h"

#include <algorithm>
#include <utility>

#include "core/SaveKeys.h"
#include "core/Services.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "platform/AdService.h"

namespace farm {

eng::Ref<AdmobManager> AdmobManager::Instance;

void AdmobManager::Register() {
    if (!Instance) {
        Instance = RefTo(this);
        Adverts::ins = RefTo<Adverts>(this);
        Object().persistent = true;
    }
}

plat::AdService* AdmobManager::Service() const {
    return GetEngine().Service<plat::AdService>();
}

void AdmobManager::Restore() {
    if (!IsLive())
        return;
    // Comes before the service is looked up, so the day's allowance is granted even on a device
    // without adverts.
    GrantDailyVideos();
    plat::AdService* ads = Service();
    if (!ads)
        return;
    // The first manager starts the service; later farms (after a restart of the scene) find it running.
    if (!ads->IsInitialized()) {
        ads->Initialize();
        Log(*this, plat::AdService::kDescription);
    }
    // Done even when the service was already running: its handlers are assigned, not added, so
    // events reach this instance once.
    Subscribe(*ads);
    CreateAndLoadRewardedAd();
    RequestInterstitial();
}

void AdmobManager::Subscribe(plat::AdService& ads) {
    // The helpers keep only the pointer to the line, which holds because each line passed below is
    // a string literal.
    auto log = [this](const char* line) { return [this, line] { Log(*this, line); }; };
    auto logWith = [this](const char* line) {
        return [this, line](const std::string& message) { Log(*this, line + message); };
    };
    ads.onInterstitialLoaded = log("HandleInterstitialLoaded event received");
    ads.onInterstitialFailedToLoad = logWith("HandleInterstitialFailedToLoad event received with message: ");
    ads.onInterstitialOpened = log("HandleInterstitialOpened event received");
    ads.onInterstitialClosed = log("HandleInterstitialClosed event received");
    ads.onRewardedLoaded = log("HandleRewardedAdLoaded event received");
    ads.onRewardedFailedToLoad = logWith("HandleRewardedAdFailedToLoad event received with message: ");
    ads.onRewardedOpening = log("HandleRewardedAdOpening event received");
    ads.onRewardedFailedToShow = logWith("HandleRewardedAdFailedToShow event received with message: ");
    ads.onRewardEarned = [this](int) { HandleUserEarnedReward(); };
    ads.onRewardedClosed = [this] { HandleRewardedAdClosed(); };
}

void AdmobManager::Update(float) {
    if (!IsLive())
        return;
    if (plat::AdService* ads = Service())
        ads->Update();
}

void AdmobManager::GrantDailyVideos() {
    auto& store = Store(*this);
    const plat::LocalDateTime now = Device(*this).LocalNow();
    const std::string today = now.ToString().substr(0, 10);
    // A repeat on the same day leaves the count alone, which lets totalWatchDay call this on each
    // read.
    if (store.GetString(SaveKeys::WatchDayDate()) == today)
        return;
    // Set, not added: unused videos of earlier days do not pile up.
    store.SetInt(SaveKeys::TotalWatchDay(), kDailyVideos);
    store.SetString(SaveKeys::WatchDayDate(), today);
}

// Grants before reading, so a game left running past midnight gets the new day's videos without a
// restart.
int AdmobManager::totalWatchDay() {
    GrantDailyVideos();
    return Store(*this).GetInt(SaveKeys::TotalWatchDay());
}

void AdmobManager::SetTotalWatchDay(int value) {
    Store(*this).SetInt(SaveKeys::TotalWatchDay(), std::max(0, value));
}

bool AdmobManager::CheckDateTime() {
    auto& store = Store(*this);
    if (!store.HasKey(SaveKeys::DateFull()))
        return true;
    const std::string text = store.GetString(SaveKeys::DateFull());
    const auto shown = plat::LocalDateTime::Parse(text);
    if (!shown) {
        Log(*this, "DateFull '" + text + "' cannot be read; treated as no advert shown yet");
        return true;
    }
    const auto elapsed = Device(*this).LocalNow().ToEpoch() - shown->ToEpoch();
    // With the default of 120, an advert shown 119 seconds ago still blocks the next one and 120
    // seconds allows it.
    return elapsed >= DeltaTimeFull;
}

void AdmobManager::ShowInterstitial() {
    // Counted before the checks, so TakeRequests also reports requests that showed nothing.
    ++requests_;
    plat::AdService* ads = Service();
    if (!ads || !CheckDateTime())
        return;
    if (!ads->IsInterstitialLoaded()) {
        Log(*this, "Interstitial is not ready yet");
        return;
    }
    ads->ShowInterstitial();
    // Stamped only on the path that shows an advert, so a request refused because none was loaded
    // does not restart the interval.
    Store(*this).SetString(SaveKeys::DateFull(), Device(*this).LocalNow().ToString());
    StartRoutine(RequestInterstitialLater());
}

eng::Routine AdmobManager::RequestInterstitialLater() {
    co_await eng::WaitSeconds{kReloadSeconds};
    RequestInterstitial();
}

void AdmobManager::RequestInterstitial() {
    if (plat::AdService* ads = Service())
        ads->RequestInterstitial();
}

void AdmobManager::CreateAndLoadRewardedAd() {
    if (plat::AdService* ads = Service())
        ads->RequestRewarded();
}

bool AdmobManager::RewardedLoaded() const {
    const plat::AdService* ads = Service();
    return ads && ads->IsRewardedLoaded();
}

bool AdmobManager::ShowRewardedAd(std::function<void()> action) {
    plat::AdService* ads = Service();
    if (!ads || !ads->IsRewardedLoaded()) {
        Log(*this, "Rewarded ad is not ready yet");
        return false;
    }
    // An empty action marks a gift video; it is tested here before the next line moves it away.
    // The state is complete before ShowRewarded, so a handler called from inside it sees this
    // video's values.
    giftVideo_ = !action;
    action_ = std::move(action);
    blReward = false;
    ads->ShowRewarded();
    return true;
}

void AdmobManager::HandleUserEarnedReward() {
    if (action_) {
        blReward = false;
        // The member is emptied before the action runs, so a second reward event cannot run the
        // same action twice.
        std::exchange(action_, nullptr)();
        return;
    }
    blReward = true;
    // Kept until it is paid, so a kill or a scene change before the confirmation loses nothing.
    if (giftVideo_)
        Store(*this).SetInt(SaveKeys::GiftEarned(), 1);
}

void AdmobManager::HandleRewardedAdClosed() {
    // Closing costs one video whether or not it was earned, and the count stops at 0. The store is
    // read directly, not through totalWatchDay, so a video closed after midnight is charged to the
    // old day before the new three are granted.
    SetTotalWatchDay(Store(*this).GetInt(SaveKeys::TotalWatchDay()) - 1);
    // Both flags are taken and cleared before the dialog is told, so a new video started from
    // Reward does not have its state wiped by this one.
    const bool earned = std::exchange(blReward, false);
    const bool gift = std::exchange(giftVideo_, false);
    action_ = nullptr;
    // Always a fresh video, whatever the last one earned.
    CreateAndLoadRewardedAd();
    if (gift && giftDialog)
        giftDialog->Reward(earned);
}

int AdmobManager::TakeRequests() {
    return std::exchange(requests_, 0);
}

}  // namespace farm

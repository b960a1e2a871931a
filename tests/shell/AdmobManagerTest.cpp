/*
 * Drives the advert manager and the exit dialog through whole sessions in simulated time. A test
 * decides by hand how each load ends and when a shown video is earned or closed, then runs frames
 * so the manager can take the outcome up. The results are read back from the store, the log, the
 * request and show counters and a recording gift dialog. Loads must be resolved before a show can
 * succeed, which is why most tests call LoadAll first.
 */
#include "shell/AdmobManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SaveKeys.h"
#include "engine/Input.h"
#include "shell/ExitGame.h"
#include "support/FarmFixture.h"

namespace farm {
namespace {

// Keeps each outcome in order, so a test can check how often the dialog was told as well as what
// it was told. It is a component so that it can sit on a scene object and be handed to the manager
// as a reference.
struct GiftRecorder : eng::Component, GiftDialog {
    std::vector<bool> rewards;
    void Reward(bool earned) override { rewards.push_back(earned); }
};

class AdmobManagerTest : public test::FarmFixture {
  protected:
    AdmobManager& admob() { return *AdmobManager::Instance; }
    void LoadAll() {
        ads.ResolveLoads(true);
        Frames(2);
    }
    // Each call makes a new object and points the manager at it, so a recorder from an earlier
    // call is no longer the manager's gift dialog.
    GiftRecorder& Gift() {
        auto* gift = engine->NewObject("Gift")->AddComponent<GiftRecorder>();
        admob().giftDialog = gift->RefTo<GiftDialog>(gift);
        return *gift;
    }
    // Matches any part of a line, so text around the message does not matter.
    bool Logged(const std::string& line) {
        for (const auto& l : device.LogLines())
            if (l.find(line) != std::string::npos)
                return true;
        return false;
    }
};

// The start at 2026-03-10T10:00:00; DateFull is what the last shown advert stamped.
struct IntervalCase {
    const char* name;
    const char* dateFull;  // nullptr: absent
    bool shown;
};
class AdvertInterval : public AdmobManagerTest, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(AdvertInterval, ShowsOnlyOnceTheIntervalHasPassed) {
    const IntervalCase& c = GetParam();
    // With 120 seconds and a start at 10:00:00, a stamp of 09:59:00 is 60 seconds old and holds
    // the advert back. One of 09:58:00 is exactly 120 seconds old and lets it through, so the
    // limit is inclusive. A stamp that cannot be read counts as none.
    admob().DeltaTimeFull = 120;
    if (c.dateFull)
        store().SetString(SaveKeys::DateFull(), c.dateFull);
    LoadAll();
    admob().ShowInterstitial();
    EXPECT_EQ(ads.interstitialShows, c.shown ? 1 : 0);
    if (c.shown) {
        EXPECT_EQ(store().GetString(SaveKeys::DateFull()), "2026-03-10T10:00:00");
    } else {
        // A refused advert leaves the old stamp as it was. The absent case expects a show, so
        // dateFull is not null here; a new case must not pair nullptr with false.
        EXPECT_EQ(store().GetString(SaveKeys::DateFull()), c.dateFull);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AdvertInterval,
                         ::testing::Values(IntervalCase{"absent", nullptr, true},
                                           IntervalCase{"within", "2026-03-10T09:59:00", false},
                                           IntervalCase{"exactly", "2026-03-10T09:58:00", true},
                                           IntervalCase{"unreadable", "10/03/2026 09:59", true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(AdmobManagerTest, AnAdvertNotLoadedMovesNoStampAndAShownOneIsReplacedLater) {
    admob().ShowInterstitial();
    EXPECT_FALSE(store().HasKey(SaveKeys::DateFull()));
    EXPECT_TRUE(Logged("Interstitial is not ready yet"));
    LoadAll();
    // Counted after the loads have ended, so only the request for a replacement can raise it.
    const int requests = ads.interstitialRequests;
    admob().ShowInterstitial();
    // No new request at 2.9 seconds and one by 3.1: the replacement is asked for about three
    // seconds after the show, not at once.
    Seconds(2.9);
    EXPECT_EQ(ads.interstitialRequests, requests);
    Seconds(0.2);
    EXPECT_EQ(ads.interstitialRequests, requests + 1);
}

TEST_F(AdmobManagerTest, EachNewDayGrantsThreeVideosWithoutPilingUp) {
    EXPECT_EQ(admob().totalWatchDay(), AdmobManager::kDailyVideos);
    admob().SetTotalWatchDay(1);
    // Still the same date, so the one video left is kept. Two minutes later by the clock the date
    // has changed and the count is set to 3, not raised to 1 + 3 = 4.
    Restart("2026-03-10T23:59:00");
    EXPECT_EQ(admob().totalWatchDay(), 1);
    Restart("2026-03-11T00:00:01");
    EXPECT_EQ(admob().totalWatchDay(), 3);
    // A negative count is stored as zero.
    admob().SetTotalWatchDay(-2);
    EXPECT_EQ(admob().totalWatchDay(), 0);
}

TEST_F(AdmobManagerTest, AGiftVideoReportsItsEndAndAPackVideoRunsItsActionOnly) {
    GiftRecorder& gift = Gift();
    EXPECT_FALSE(admob().ShowRewardedAd(nullptr));
    EXPECT_TRUE(Logged("Rewarded ad is not ready yet"));
    LoadAll();

    // Gift, watched to the end: kept in the store until paid.
    ASSERT_TRUE(admob().ShowRewardedAd(nullptr));
    // Earning and closing are separate events with a frame between them here: the mark must
    // already be in the store while the video is still open, and the dialog hears of it only after
    // the close.
    Frames(1);
    ads.EarnShown();
    Frames(1);
    EXPECT_EQ(store().GetInt(SaveKeys::GiftEarned()), 1);
    ads.CloseShown();
    Frames(1);
    EXPECT_EQ(gift.rewards, std::vector<bool>{true});
    EXPECT_EQ(admob().totalWatchDay(), 2);
    EXPECT_EQ(ads.RewardedState(), plat::AdService::State::Loading);

    // A pack's video: its action takes the reward and the gift dialog hears nothing.
    LoadAll();
    int paid = 0;
    ASSERT_TRUE(admob().ShowRewardedAd([&paid] { ++paid; }));
    Frames(1);
    // Earned and closed with no frame between, so both events are taken up together and the action
    // must still run exactly once.
    ads.EarnShown();
    ads.CloseShown();
    Frames(1);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(gift.rewards, std::vector<bool>{true});
    // Pack videos draw on the same daily count as gifts: 3, then 2 after the gift, now 1.
    EXPECT_EQ(admob().totalWatchDay(), 1);

    // Gift closed early: the failure, and a fresh video.
    LoadAll();
    // Clears any mark left from the first video, so the HasKey check below speaks for this one
    // alone.
    store().DeleteKey(SaveKeys::GiftEarned());
    ASSERT_TRUE(admob().ShowRewardedAd(nullptr));
    Frames(1);
    ads.CloseShown();
    Frames(1);
    EXPECT_EQ(gift.rewards, (std::vector<bool>{true, false}));
    EXPECT_FALSE(store().HasKey(SaveKeys::GiftEarned()));
    EXPECT_EQ(ads.RewardedState(), plat::AdService::State::Loading);
}

// Holding the back key over many frames flips the dialog once; after Agree it does nothing.
TEST_F(AdmobManagerTest, TheBackKeyActsOncePerPress) {
    eng::SceneObject* dialog = engine->NewObject("Exit");
    auto* exit = engine->NewObject("ExitGame")->AddComponent<ExitGame>();
    exit->Exit = dialog->MakeRef();
    Frames(1);
    // Holds the key down for the given number of frames, then lets it go and runs one more, so
    // that the next call counts as a new press.
    auto press = [&](int frames) {
        engine->GetInput().QueueKey(eng::Key::Back, true);
        Frames(frames);
        engine->GetInput().QueueKey(eng::Key::Back, false);
        Frames(1);
    };
    // Ten is even on purpose of the check: a flip in every frame would end with the dialog closed
    // again, and checkPresent would be false.
    press(10);
    EXPECT_TRUE(exit->checkPresent);
    EXPECT_TRUE(dialog->ActiveSelf());
    press(1);
    EXPECT_FALSE(exit->checkPresent);
    exit->ButtonYes();
    press(1);
    EXPECT_FALSE(exit->checkPresent);
    Seconds(3.1);
    EXPECT_TRUE(engine->QuitRequested());
}

}  // namespace
}  // namespace farm

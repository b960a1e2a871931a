/*
 * Exercises the advert and purchase services, which share one rule: a request returns at once and
 * its outcome reaches the handlers in a later Update. The recorders turn handler calls into
 * strings, so one comparison checks both which events came and in what order. Further tests cover
 * the manual modes, where outcomes wait for explicit calls, and purchases that survive a restart
 * through a state file.
 */
#include "platform/AdService.h"
#include "platform/PurchaseService.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using plat::AdService;
using plat::PurchaseService;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Records every event of an ad service in arrival order.
struct AdRecorder {
    // The handlers capture this recorder's address, so it must stay in place and alive for as long
    // as the service can call them.
    explicit AdRecorder(AdService& ads) {
        ads.onInterstitialLoaded = [this] { events.push_back("interstitial loaded"); };
        ads.onInterstitialFailedToLoad = [this](const std::string& m) {
            events.push_back("interstitial failed: " + m);
        };
        ads.onInterstitialOpened = [this] { events.push_back("interstitial opened"); };
        ads.onInterstitialFailedToShow = [this](const std::string&) {
            events.push_back("interstitial not shown");
        };
        ads.onInterstitialClosed = [this] { events.push_back("interstitial closed"); };
        ads.onRewardedLoaded = [this] { events.push_back("rewarded loaded"); };
        ads.onRewardedFailedToLoad = [this](const std::string& m) {
            events.push_back("rewarded failed: " + m);
        };
        ads.onRewardedOpening = [this] { events.push_back("rewarded opening"); };
        ads.onRewardedFailedToShow = [this](const std::string&) { events.push_back("rewarded not shown"); };
        ads.onRewardEarned = [this](int amount) { events.push_back("earned " + std::to_string(amount)); };
        ads.onRewardedClosed = [this] { events.push_back("rewarded closed"); };
        // The general handler is recorded beside the specific ones because a failed load reports
        // to both, the specific one first.
        ads.onFailedToLoad = [this](const std::string& m) { events.push_back("failed: " + m); };
    }
    // Returns the events so far and leaves the list empty, so each check sees just what came since
    // the one before.
    std::vector<std::string> Take() { return std::exchange(events, {}); }
    std::vector<std::string> events;
};

// Two failed loads give four events, in the order of the requests. Showing an advert that is not
// loaded is a different failure: it reports "not shown", has no general event and does not raise
// the show count.
TEST(AdService, NothingLoadsByDefaultAndFailuresArriveOnTheNextUpdate) {
    AdService ads;
    AdRecorder recorder(ads);
    ads.Initialize();
    ads.RequestInterstitial();
    ads.RequestRewarded();
    EXPECT_THAT(recorder.Take(), IsEmpty());
    ads.Update();
    EXPECT_THAT(recorder.Take(), ElementsAre("interstitial failed: No fill", "failed: No fill",
                                             "rewarded failed: No fill", "failed: No fill"));
    EXPECT_FALSE(ads.IsInterstitialLoaded());
    EXPECT_FALSE(ads.IsRewardedLoaded());
    ads.ShowRewarded();
    ads.Update();
    EXPECT_THAT(recorder.Take(), ElementsAre("rewarded not shown"));
    EXPECT_EQ(ads.interstitialRequests, 1);
    EXPECT_EQ(ads.rewardedRequests, 1);
    EXPECT_EQ(ads.rewardedShows, 0);
}

TEST(AdService, RequestsBeforeInitializeFail) {
    AdService ads;
    AdRecorder recorder(ads);
    // This mode would fill the request, so the failure below can come only from the missing
    // Initialize.
    ads.SetMode(AdService::Mode::Fill);
    ads.RequestInterstitial();
    ads.Update();
    EXPECT_THAT(recorder.Take(),
                ElementsAre(std::string("interstitial failed: ") + AdService::kNotInitializedMessage,
                            std::string("failed: ") + AdService::kNotInitializedMessage));
}

// Each stage takes one Update: loaded, then opened, then closed, with the reward reported before
// the close. Two interstitial requests count as 2 but yield a single load event, since the second
// takes the place of the first.
TEST(AdService, LoadedAdvertsRunTheirLifeCycleAcrossLaterUpdates) {
    AdService ads;
    AdRecorder recorder(ads);
    ads.Initialize();
    ads.SetMode(AdService::Mode::Fill);
    ads.SetRewardAmount(5);
    ads.RequestInterstitial();
    ads.RequestInterstitial();  // replaces the first, whose load is never reported
    ads.RequestRewarded();
    EXPECT_FALSE(ads.IsInterstitialLoaded());
    ads.Update();
    EXPECT_THAT(recorder.Take(), ElementsAre("interstitial loaded", "rewarded loaded"));
    ASSERT_TRUE(ads.IsInterstitialLoaded());
    ASSERT_TRUE(ads.IsRewardedLoaded());

    ads.ShowInterstitial();
    ads.ShowRewarded();
    EXPECT_THAT(recorder.Take(), IsEmpty());
    // The loaded state ends at the call to show, not when the opening is reported, so a second
    // show cannot use the same advert.
    EXPECT_FALSE(ads.IsInterstitialLoaded());  // a shown advert is spent
    EXPECT_FALSE(ads.IsRewardedLoaded());
    ads.Update();
    EXPECT_THAT(recorder.Take(), ElementsAre("interstitial opened", "rewarded opening"));
    ads.Update();
    EXPECT_THAT(recorder.Take(), ElementsAre("interstitial closed", "earned 5", "rewarded closed"));
    ads.Update();
    EXPECT_THAT(recorder.Take(), IsEmpty());
    EXPECT_EQ(ads.interstitialRequests, 2);
    EXPECT_EQ(ads.interstitialShows, 1);
    EXPECT_EQ(ads.rewardedShows, 1);
}

TEST(AdService, HandlersThatRequestAgainAreAnsweredOnALaterUpdate) {
    AdService ads;
    AdRecorder recorder(ads);
    ads.Initialize();
    // In this mode the video closes without a reward, so no "earned" event appears between opening
    // and closing.
    ads.SetMode(AdService::Mode::FillClosedEarly);
    // Replaces the recorder's own handler, so it has to record the event itself before asking for
    // the next video.
    ads.onRewardedClosed = [&] {
        recorder.events.push_back("rewarded closed");
        ads.RequestRewarded();
    };
    ads.RequestRewarded();
    ads.Update();
    ads.ShowRewarded();
    ads.Update();
    ads.Update();
    EXPECT_THAT(recorder.Take(), ElementsAre("rewarded loaded", "rewarded opening", "rewarded closed"));
    // The new request was made inside Update. If that same Update answered it, a handler that
    // always asks again could keep the call from ending.
    EXPECT_FALSE(ads.IsRewardedLoaded());
    ads.Update();
    EXPECT_THAT(recorder.Take(), ElementsAre("rewarded loaded"));
    EXPECT_EQ(ads.rewardedRequests, 2);
}

TEST(PurchaseService, OutcomesArriveOnlyInUpdate) {
    PurchaseService store;
    std::vector<std::string> events;
    store.onPurchaseComplete = [&](const std::string& id) {
        // Buys again for the first product only; buying on every completion would start another
        // purchase after each delivery without end.
        events.push_back("done " + id);
        if (id == "coins_1")
            store.Buy("coins_again");
    };
    store.onPurchaseFailed = [&](const std::string& id, const std::string& reason) {
        events.push_back("failed " + id + ": " + reason);
    };
    store.Buy("coins_1");
    store.SetFailing(true, "Payment declined");
    store.Buy("coins_2");
    // Failing is switched off before the Update, yet coins_2 still fails: the outcome and its
    // reason are fixed when Buy is called.
    store.SetFailing(false);
    EXPECT_THAT(events, IsEmpty());
    store.Update();
    EXPECT_THAT(events, ElementsAre("done coins_1", "failed coins_2: Payment declined"));
    // The purchase made inside the handler arrives one Update later, and buyRequests counts it
    // along with the failed one, giving 3.
    store.Update();
    EXPECT_THAT(events, ElementsAre("done coins_1", "failed coins_2: Payment declined", "done coins_again"));
    EXPECT_EQ(store.buyRequests, 3);
}

// A script answers the manual stand-in: loads wait for it, a shown video waits for its reward and close.
TEST(AdService, ManualLoadsAndShowsWaitForTheirAnswer) {
    AdService ads;
    AdRecorder recorder(ads);
    ads.Initialize();
    ads.SetMode(AdService::Mode::Manual);
    ads.RequestInterstitial();
    ads.RequestRewarded();
    ads.Update();
    EXPECT_THAT(recorder.Take(), IsEmpty());
    EXPECT_EQ(ads.RewardedState(), AdService::State::Loading);
    // With no video on screen both calls return false, so a script can tell that its answer had no
    // effect.
    EXPECT_FALSE(ads.EarnShown());
    EXPECT_FALSE(ads.CloseShown());
    ads.ResolveLoads(true);
    ads.Update();
    EXPECT_THAT(recorder.Take(), ElementsAre("interstitial loaded", "rewarded loaded"));
    ads.ShowRewarded();
    ads.Update();
    EXPECT_THAT(recorder.Take(), ElementsAre("rewarded opening"));
    EXPECT_EQ(ads.RewardedState(), AdService::State::Showing);
    EXPECT_EQ(ads.InterstitialState(), AdService::State::Loaded);
    // Reward and close are both given before the next Update, which then reports them in that
    // order. The amount is 1 because no reward amount was set here.
    EXPECT_TRUE(ads.EarnShown());
    EXPECT_TRUE(ads.CloseShown());
    ads.Update();
    EXPECT_THAT(recorder.Take(), ElementsAre("earned 1", "rewarded closed"));
    EXPECT_EQ(ads.RewardedState(), AdService::State::None);
    ads.RequestRewarded();
    // Answers just the load still waiting. The interstitial is already loaded, so no event for it
    // appears below.
    ads.ResolveLoads(false);
    ads.Update();
    EXPECT_THAT(recorder.Take(), ElementsAre(std::string("rewarded failed: ") + AdService::kNoFillMessage,
                                             std::string("failed: ") + AdService::kNoFillMessage));
}

// Records deliveries as transaction id and product, because the id is what Acknowledge needs. As
// in AdRecorder, the handlers hold its address, so it must not move while in use.
struct PurchaseLog {
    explicit PurchaseLog(PurchaseService& store) {
        store.onPurchaseDelivered = [this](const PurchaseService::Purchase& p) {
            events.push_back(p.transactionId + " " + p.productId);
        };
        store.onPurchaseFailed = [this](const std::string& id, const std::string& reason) {
            events.push_back("failed " + id + ": " + reason);
        };
    }
    std::vector<std::string> Take() { return std::exchange(events, {}); }
    std::vector<std::string> events;
};

// The process id keeps test runs at the same time from sharing a file. Callers also remove the
// file first, since a leftover would bring in old purchases.
std::string StatePath(const char* name) {
    return std::string(::testing::TempDir()) + name + std::to_string(::getpid());
}

// A purchase is delivered until it is acknowledged, across restarts, through the state file.
TEST(PurchaseService, UnacknowledgedPurchasesAreDeliveredAgainAfterARestart) {
    const std::string path = StatePath("purchases-redeliver-");
    std::remove(path.c_str());
    {
        // This service ends with its block and T1 is never acknowledged in it, so whatever the
        // next service knows about T1 comes from the file.
        PurchaseService store;
        store.SetStateFile(path);
        store.SetManual(true);
        PurchaseLog log(store);
        store.Buy("coins_500");
        store.Update();
        EXPECT_THAT(log.Take(), IsEmpty());
        EXPECT_EQ(store.LastProduct(), "coins_500");
        store.Complete("T1", "coins_500");
        store.Update();
        EXPECT_THAT(log.Take(), ElementsAre("T1 coins_500"));
    }
    PurchaseService again;
    again.SetStateFile(path);
    PurchaseLog log(again);
    // Setting the file already loads the open purchases. Delivery is a separate step, and like
    // other outcomes it waits for Update.
    ASSERT_EQ(again.Unacknowledged().size(), 1u);
    again.DeliverUnacknowledged();
    again.Update();
    EXPECT_THAT(log.Take(), ElementsAre("T1 coins_500"));
    again.Acknowledge("T1");
    // Opened while the earlier service still exists, so the acknowledgement must have reached the
    // file at once and not when that service is destroyed.
    PurchaseService third;
    third.SetStateFile(path);
    EXPECT_TRUE(third.Unacknowledged().empty());
    std::remove(path.c_str());
}

TEST(PurchaseService, CancelledCheckoutBuysNothingAndFreshIdsNeverRepeat) {
    const std::string path = StatePath("purchases-ids-");
    std::remove(path.c_str());
    PurchaseService manual;
    manual.SetManual(true);
    PurchaseLog log(manual);
    // Nothing has been bought yet, so there is no checkout to cancel. After Buy the same call
    // succeeds and is reported as a failed purchase with the cancel reason.
    EXPECT_FALSE(manual.Cancel());
    manual.Buy("coins_500");
    EXPECT_TRUE(manual.Cancel());
    manual.Update();
    EXPECT_THAT(log.Take(),
                ElementsAre(std::string("failed coins_500: ") + PurchaseService::kCancelledReason));
    EXPECT_TRUE(manual.Unacknowledged().empty());

    std::vector<std::string> ids;
    // Each round is a new service on the same file, as after a restart. The first purchase is
    // acknowledged and no longer open by the second round, yet its id must not be given out again.
    for (int run = 0; run < 2; ++run) {
        PurchaseService automatic;
        automatic.SetStateFile(path);
        automatic.onPurchaseDelivered = [&](const PurchaseService::Purchase& p) {
            ids.push_back(p.transactionId);
            automatic.Acknowledge(p.transactionId);
        };
        automatic.Buy("coins_500");
        automatic.Update();
    }
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_NE(ids[0], ids[1]);
    std::remove(path.c_str());
}

}  // namespace

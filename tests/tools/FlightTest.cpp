/*
 * Checks what the game shows after an action: coins and experience that fly to their counters,
 * timed messages, and item popups. Amounts registered with ManagerTool are first kept in the store
 * as pending, then credited when their icons arrive and cleared from pending; a restart in between
 * credits them from the store. The tests advance the game by frames or seconds and read the
 * balances, the pending keys and the live components along the way.
 */
#include <gtest/gtest.h>

#include "core/ManagerCoin.h"
#include "core/ManagerEXP.h"
#include "core/SaveKeys.h"
#include "engine/Canvas.h"
#include "support/FarmFixture.h"
#include "tools/EatOne.h"
#include "tools/ExperienceCoin.h"
#include "tools/ManagerTool.h"
#include "tools/Notification.h"

namespace farm {
namespace {

class FlightTest : public test::FarmFixture {
  protected:
    int Coins() { return store().GetInt(SaveKeys::Coin()); }
    int Exp() { return store().GetInt(SaveKeys::Experience()); }
    int Flights() { return static_cast<int>(engine->FindAll<ExperienceCoin>().size()); }
};

TEST_F(FlightTest, AmountsArriveOnlyWithTheirIcons) {
    Frames(1);
    ManagerTool::ins->RegisterExperienceCoin(15, 7, {0.f, 0.f, 0.f});
    ManagerTool::ins->RegisterExperienceCoin(5, 2, {1.f, 0.f, 0.f});
    EXPECT_EQ(store().GetInt(SaveKeys::FlightCoinPending()), 20);
    Seconds(0.9);
    EXPECT_EQ(Coins(), 200);  // nothing before the icons have flown
    EXPECT_EQ(Flights(), 2);
    // The loop stops after 600 frames, so a flight that never lands fails the checks below rather
    // than hanging the test. The sums are 200 + 15 + 5 = 220 coins and 7 + 2 = 9 experience.
    int frames = 0;
    while (Flights() > 0 && frames++ < 600) Frames(1);
    EXPECT_EQ(Coins(), 220);
    EXPECT_EQ(Exp(), 9);
    EXPECT_EQ(store().GetInt(SaveKeys::FlightCoinPending()), 0);
    EXPECT_EQ(store().GetInt(SaveKeys::FlightExpPending()), 0);
}

TEST_F(FlightTest, PathEndsExactlyAtTheCounter) {
    Frames(1);
    ManagerTool::ins->RegisterExperienceCoin(1, 0, {0.f, 0.f, 0.f});
    Frames(1);
    auto* effect = engine->FindAll<ExperienceCoin>().front();
    ASSERT_EQ(effect->positionCoin.size(), 15u);
    const eng::Vec3 end = ManagerCoin::ins->pointerCoin->Position();
    EXPECT_NEAR(effect->positionCoin.back().x, end.x, 1e-4);
    EXPECT_NEAR(effect->positionCoin.back().y, end.y, 1e-4);
    // At t = 0.5 the weights are 0.25, 0.5 and 0.25, so x is 0.5 * 2 + 0.25 * 4 = 2 and y is 0.5 *
    // 2 = 1.
    EXPECT_EQ(ExperienceCoin::CalculateQuadraticBezierPoint(0.5f, {0, 0, 0}, {2, 2, 0}, {4, 0, 0}),
              eng::Vec3(2, 1, 0));
}

// Regression: amounts still flying were lost when the game ended before the icons arrived.
TEST_F(FlightTest, AmountsInFlightAtTheEndAreCreditedAtTheNextStart) {
    Frames(1);
    ManagerTool::ins->RegisterExperienceCoin(40, 30, {0.f, 0.f, 0.f});
    Frames(10);
    Restart();
    EXPECT_EQ(Coins(), 200);  // credited once every restore has run, in the first frame
    Frames(1);
    EXPECT_EQ(Coins(), 240);
    EXPECT_EQ(store().GetInt(SaveKeys::Level()), 1);
    EXPECT_TRUE(ManagerEXP::ins->LevelUp->ActiveInHierarchy());
    // Had the first credit left the pending amounts in the store, this second start would add 40
    // again and give 280.
    Restart();
    Frames(2);
    EXPECT_EQ(Coins(), 240);  // and only once
}

TEST_F(FlightTest, NotificationShowsForOneAndAHalfRealSeconds) {
    auto& n = *Notification::ins;
    n.Below("first");
    engine->SetTimeScale(0.f);  // game time paused: the message still hides on real time
    Seconds(1.0);
    n.Below("second");
    n.Between("other");
    EXPECT_EQ(n.Belowtext->text, "second");
    // The second message restarts the 1.5 s: 1.4 s after it, 2.4 s after the first, the panel
    // still shows, and at 1.55 s it is gone.
    Seconds(1.4);
    EXPECT_TRUE(n.NotificationBelow->ActiveSelf());
    Seconds(0.15);
    EXPECT_FALSE(n.NotificationBelow->ActiveSelf());
    EXPECT_FALSE(n.isIEBelow);
    EXPECT_FALSE(n.NotificationBetween->ActiveSelf());
}

// Regression: the panels sat on the HUD canvas, under the market, so a refusal while buying was hidden.
TEST_F(FlightTest, NotificationsDrawAboveEveryPanel) {
    auto canvasOf = [](eng::SceneObject* o) {
        for (; o; o = o->Parent()) {
            if (auto* c = o->GetComponent<eng::Canvas>())
                return c;
        }
        // The cast gives this return the same type as the one in the loop, which the deduced
        // return type of the lambda requires.
        return static_cast<eng::Canvas*>(nullptr);
    };
    const eng::Canvas* below = canvasOf(Notification::ins->NotificationBelow.get());
    const eng::Canvas* between = canvasOf(Notification::ins->NotificationBetween.get());
    ASSERT_NE(below, nullptr);
    ASSERT_NE(between, nullptr);
    for (const eng::Canvas* other : engine->FindAll<eng::Canvas>()) {
        if (other == below || other == between)
            continue;
        EXPECT_GT(below->sortingOrder, other->sortingOrder) << other->Object().Name();
        EXPECT_GT(between->sortingOrder, other->sortingOrder) << other->Object().Name();
    }
}

TEST_F(FlightTest, ItemPopupShowsMinusQuantityAndSortsByHeight) {
    ManagerTool::ins->RegisterEatOne(1, "seed_wheat", {0.f, 2.5f, 0.f});
    Frames(1);
    auto popups = engine->FindAll<EatOne>();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]->AmountText->text, "-1");
    EXPECT_EQ(popups[0]->AmountText->order, -249);
    Seconds(popups[0]->timeDestroy + 0.1);
    EXPECT_TRUE(engine->FindAll<EatOne>().empty());
}

}  // namespace
}  // namespace farm

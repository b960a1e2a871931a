/*
 * Follows a placement from the first tap to the finished object, and across restarts. A tap puts
 * down a preview with status 0; a tap on the preview's own cell confirms it, which takes the
 * coins, sets status 1 and saves a PendingBuild record. When the build time is over, the object's
 * keys are written and the record is gone. The restart tests leave such records in the store, by
 * playing or with PendingBuild::Add, and check that the next start resumes, finishes or refunds
 * them.
 */
#include <gtest/gtest.h>

#include "core/SaveKeys.h"
#include "shop/PendingBuild.h"
#include "shop/ShopFixture.h"
#include "tools/ManagerTimeWait.h"

namespace farm::test {
namespace {

using PlacementPreviewTest = ShopFixture;

// Gives null for none and for several alike, so the null checks in the tests also catch a
// duplicate preview.
Review* OnlyPreview(ManagerShop& s) {
    const auto all = s.Previews();
    return all.size() == 1 ? all[0] : nullptr;
}

bool AnyPendingKey(plat::SaveStore& store) {
    // Searching backwards from position 0 can match only at the start of the key, which makes this
    // a prefix test.
    for (const auto& key : store.Keys())
        if (key.rfind("PendingBuild", 0) == 0)
            return true;
    return false;
}

TEST_F(PlacementPreviewTest, BoughtDecorationIsPlacedConfirmedAndBuilt) {
    BuyFromMarket(kKindDecoration, 0);
    ASSERT_EQ(ModeNumber(shop().status), 1);
    Tap(kCellA);
    Review* preview = OnlyPreview(shop());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->status, 0);
    Tap(kCellB);
    ASSERT_EQ(OnlyPreview(shop()), preview) << "a second cell tap moves the pending preview";
    EXPECT_EQ(preview->Object().Position().xy(), kCellB);
    // Moving a preview is free; the coins go only when it is confirmed.
    EXPECT_EQ(Coins(), 200);

    // This tap hits the cell the preview now stands on, so it confirms: 200 - 40 = 160.
    Tap(kCellB);
    EXPECT_EQ(preview->status, 1);
    EXPECT_EQ(Coins(), 160);
    EXPECT_FALSE(shop().blReview);
    ASSERT_TRUE(preview->timeWait);
    EXPECT_GT(preview->timeWait->Fill(), 0.f);
    // The record exists as soon as the coins are taken, so a kill during the build doesn't lose
    // what was paid for.
    EXPECT_TRUE(store().HasKey(SaveKeys::PendingBuildKind(0)));

    Seconds(1.0);
    // One second is half of this decoration's two-second build, and the object's own keys must not
    // exist yet.
    EXPECT_NEAR(preview->BuildFill(), 0.5f, 0.03f);
    EXPECT_FALSE(store().HasKey(SaveKeys::StatusDCR(0, 0)));
    Seconds(1.1);
    EXPECT_TRUE(shop().Previews().empty());
    EXPECT_TRUE(store().HasKey(SaveKeys::StatusDCR(0, 0)));
    EXPECT_FLOAT_EQ(store().GetFloat(SaveKeys::Pos("DCR", 'X', 0, 0)), kCellB.x);
    EXPECT_FLOAT_EQ(store().GetFloat(SaveKeys::Pos("DCR", 'Y', 0, 0)), kCellB.y);
    EXPECT_FALSE(AnyPendingKey(store()));
    EXPECT_EQ(Coins(), 160);
    EXPECT_EQ(ModeNumber(shop().status), 1) << "the market stays in placing mode";
}

TEST_F(PlacementPreviewTest, ConfirmChecksTheCoinsAgain) {
    BuyFromMarket(kKindDecoration, 0);
    Tap(kCellA);
    Review* preview = OnlyPreview(shop());
    ASSERT_NE(preview, nullptr);
    // The price is 40, so 30 refuses the confirmation but keeps the preview. With 40 coins the
    // same tap succeeds and leaves 0.
    SetCoins(30);  // spent meanwhile, by another build
    Tap(kCellA);
    EXPECT_EQ(Note(), "You don't enough coin!");
    EXPECT_EQ(preview->status, 0);
    EXPECT_EQ(Coins(), 30);
    EXPECT_FALSE(AnyPendingKey(store()));
    SetCoins(40);
    Tap(kCellA);
    EXPECT_EQ(preview->status, 1);
    EXPECT_EQ(Coins(), 0);
}

TEST_F(PlacementPreviewTest, PendingBuildSurvivesAKillAndFinishesOnTime) {
    Tap(kCellA);  // normal mode: a crop field, 30 coins, 3 s
    Tap(kCellA);
    ASSERT_EQ(Coins(), 170);
    Seconds(1.0);
    // Killed now; the game comes back one second later.
    Restart("2026-03-10T10:00:02");
    Frames(1);  // resumed once every registry has restored
    Review* preview = OnlyPreview(shop());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->status, 1);
    EXPECT_EQ(preview->Object().Position().xy(), kCellA);
    // Two of the three seconds have passed by the device clock, although the game ran for only
    // about one of them.
    EXPECT_NEAR(preview->BuildFill(), 2.f / 3.f, 0.02f);
    EXPECT_EQ(Coins(), 170);
    // This brings the build to about 2.8 s, still short of 3; the next 0.4 s takes it past the
    // end.
    Seconds(0.8);
    EXPECT_FALSE(store().HasKey(SaveKeys::StatusField(0, 0)));
    Seconds(0.4);
    EXPECT_TRUE(store().HasKey(SaveKeys::StatusField(0, 0)));
    EXPECT_FALSE(AnyPendingKey(store()));
    EXPECT_TRUE(shop().Previews().empty());
    EXPECT_EQ(Coins(), 170);

    // One left for a day, or saved by a clock set ahead, finishes at once and never waits longer.
    PendingBuild b;
    b.item = {kKindField, 0, 30, 3};
    b.place = kCellB;
    b.left = 3.f;
    // Epoch 0 lies decades before the restart, far more than the 3 s left, so two frames must be
    // enough.
    b.epoch = 0.0;
    PendingBuild::Add(store(), b);
    Restart("2026-03-11T10:00:00");
    Frames(2);
    // The field built earlier holds number 0, so this one is stored as number 1.
    EXPECT_TRUE(store().HasKey(SaveKeys::StatusField(0, 1)));
    EXPECT_FALSE(AnyPendingKey(store()));
}

TEST_F(PlacementPreviewTest, DamagedPendingRecordsNeitherFinishAtOnceNorStallTheStart) {
    PendingBuild b;
    b.item = {kKindField, 0, 30, 3};
    b.place = kCellA;
    b.left = 1e30f;  // far beyond the build time: the whole build is still to come
    b.epoch = device.NowEpochSeconds();
    PendingBuild::Add(store(), b);
    Restart();
    Frames(2);
    Review* preview = OnlyPreview(shop());
    ASSERT_NE(preview, nullptr);
    // The time left is cut to the 3 s build time, and two frames of 180 give a fill of about
    // 0.011.
    EXPECT_NEAR(preview->BuildFill(), 0.01f, 0.005f);
    Seconds(2.5);
    EXPECT_FALSE(store().HasKey(SaveKeys::StatusField(0, 0)));
    Seconds(0.7);
    EXPECT_TRUE(store().HasKey(SaveKeys::StatusField(0, 0)));

    // A slot count no run could have written: the records are still found, and quickly.
    b.place = kCellB;
    b.left = 1.f;
    PendingBuild::Add(store(), b);
    // This is the largest 32-bit int; trying each slot up to it would stall the start.
    store().SetInt(SaveKeys::PendingBuildSlots(), 2147483647);
    Restart();
    Seconds(1.2);
    EXPECT_TRUE(store().HasKey(SaveKeys::StatusField(0, 1)));
    EXPECT_FALSE(AnyPendingKey(store()));
}

TEST_F(PlacementPreviewTest, PendingBuildIsRefundedWhenItsPlaceIsTaken) {
    // A decoration saved on the cell the pending field was to take.
    store().SetInt(SaveKeys::NumberNow("DCR", 0), 1);
    store().SetInt(SaveKeys::StatusDCR(0, 0), 0);
    store().SetFloat(SaveKeys::Pos("DCR", 'X', 0, 0), kCellA.x);
    store().SetFloat(SaveKeys::Pos("DCR", 'Y', 0, 0), kCellA.y);
    store().SetFloat(SaveKeys::Pos("DCR", 'Z', 0, 0), 0.f);
    PendingBuild b;
    b.item = {kKindField, 0, 30, 3};
    b.place = kCellA;
    b.left = 1.f;
    b.epoch = device.NowEpochSeconds();
    PendingBuild::Add(store(), b);
    // 170 is the balance after paying 30 for the field, so the refund must bring it back to 200.
    SetCoins(170);
    Restart();
    Seconds(1.5);
    EXPECT_EQ(Coins(), 200);
    EXPECT_FALSE(store().HasKey(SaveKeys::StatusField(0, 0)));
    EXPECT_FALSE(AnyPendingKey(store()));
    EXPECT_TRUE(shop().Previews().empty());
    EXPECT_TRUE(Logged("refunded"));
}

TEST_F(PlacementPreviewTest, KindsWithoutPreviewPlaceNothing) {
    for (int kind : {kKindFood, kKindSeed}) {
        SCOPED_TRACE(kind);
        // The selection is written directly, without going through the market, to reach the tap
        // with a kind that has no preview.
        shop().inforBuy = {kind, 0, 0, 0};
        Tap(kCellA);
        EXPECT_TRUE(shop().Previews().empty());
        EXPECT_FALSE(shop().blReview);
        EXPECT_TRUE(Logged("kind " + std::to_string(kind) + " item 0 has no placement preview"));
    }
}

TEST_F(PlacementPreviewTest, PreviewOnAnotherFootIsRefused) {
    Tap(kCellA);
    Tap(kCellA);
    // Slightly longer than the 3 s build, so the first field stands before the second preview is
    // put on its cell.
    Seconds(3.2);
    ASSERT_TRUE(store().HasKey(SaveKeys::StatusField(0, 0)));
    shop().RegisterReviewItem(kCellA);
    Frames(2);
    Review* preview = OnlyPreview(shop());
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->overlap());
    Tap(kCellA);
    EXPECT_EQ(Note(), "Not enought slot!");
    EXPECT_EQ(preview->status, 0);
    // Only the first field was paid for: 200 - 30 = 170.
    EXPECT_EQ(Coins(), 170);
    // Dragged off onto a free cell it turns grey and can be built.
    const eng::Camera* cam = engine->MainCamera();
    engine->GetInput().QueueFingerDown(0, cam->WorldToScreen(kCellA));
    Frames(1);
    // Ten moves, one a frame, drag the preview along a path; the last has i / 10 = 1 and lands
    // exactly on kCellB.
    for (int i = 1; i <= 10; ++i) {
        engine->GetInput().QueueFingerMove(0, cam->WorldToScreen(eng::Vec2::Lerp(kCellA, kCellB, i / 10.f)));
        Frames(1);
    }
    engine->GetInput().QueueFingerUp(0, cam->WorldToScreen(kCellB));
    Frames(2);
    EXPECT_EQ(preview->Object().Position().xy(), kCellB);
    EXPECT_FALSE(preview->overlap());
    // Half grey, 127 of 255 in each colour channel, marks a preview that no longer overlaps
    // anything.
    const float p = 127.f / 255.f;
    EXPECT_EQ(preview->move.CurrentColor(), (eng::Color{p, p, p, 1.f}));
    Tap(kCellB);
    EXPECT_EQ(preview->status, 1);
}

}  // namespace
}  // namespace farm::test

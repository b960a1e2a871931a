/*
 * Drives completed purchases through IAPManager into the saved pending coins, and later the
 * balance. The tests step frame by frame, because the order matters: the credit reaches the store
 * first, and the purchase service is told a frame later.
 */
#include "shop/IAPManager.h"

#include <gtest/gtest.h>

#include "core/SaveKeys.h"
#include "platform/PurchaseService.h"
#include "support/FarmFixture.h"

namespace farm {
namespace {

class IAPManagerTest : public test::FarmFixture {
  protected:
    void SetUp() override {
        FarmFixture::SetUp();
        purchases.SetManual(true);
        engine->SetService(&purchases);
        auto* item = engine->NewObject("Pack")->AddComponent<ItemPurchase>();
        item->GoldValue = 500;
        item->productId = "coins_500";
        iap = engine->NewObject("IAPManager")->AddComponent<IAPManager>();
        iap->packs.push_back(item->RefTo(item));
        // This frame steps the new components once before a test completes a purchase.
        Frames(1);
    }
    int Pending() { return store().GetInt(SaveKeys::FlightCoinPending()); }

    plat::PurchaseService purchases;
    IAPManager* iap = nullptr;
};

TEST_F(IAPManagerTest, APurchaseIsCreditedOnceAndAcknowledgedAfterItsCommit) {
    purchases.Complete("T1", "coins_500");
    Frames(1);
    // Credited and pending in the store in the frame of its delivery; the service hears of it a frame later.
    EXPECT_EQ(Pending(), 500);
    EXPECT_EQ(iap->Credited(), std::vector<std::string>{"T1"});
    EXPECT_EQ(purchases.Unacknowledged().size(), 1u);
    Frames(1);
    EXPECT_TRUE(purchases.Unacknowledged().empty());

    // The same transaction delivered again adds nothing to the pending 500, yet it is
    // acknowledged.
    purchases.Complete("T1", "coins_500");
    Frames(2);
    EXPECT_EQ(Pending(), 500);
    EXPECT_TRUE(purchases.Unacknowledged().empty());
    // Four seconds let the pending coins reach the balance: 200 at a new game + 500 = 700, so T1
    // was paid once.
    Seconds(4);
    EXPECT_EQ(store().GetInt(SaveKeys::Coin()), 700);
}

TEST_F(IAPManagerTest, AnUnknownProductStaysUnacknowledgedAndPaysNothing) {
    purchases.Complete("T9", "coins_unknown");
    Frames(2);
    EXPECT_EQ(Pending(), 0);
    EXPECT_TRUE(iap->Credited().empty());
    EXPECT_EQ(purchases.Unacknowledged().size(), 1u);
}

}  // namespace
}  // namespace farm

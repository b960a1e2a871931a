/*
 * Checks the market's locks, prices, purchases and modes on the running farm scene. The tests
 * press real buttons through ShopFixture, or call CheckUnLock for a level-up, then compare the
 * save store, the shop's own state and what the interface shows, which must agree. Expected unlock
 * counts are worked out from LevelOpenProduct, so they follow the catalogs. Saved state is edited
 * before Restart, since the start is what reads it.
 */
#include <gtest/gtest.h>

#include "camera/MainCamera.h"
#include "core/ManagerData.h"
#include "core/ManagerEXP.h"
#include "core/SaveKeys.h"
#include "shop/ShopFixture.h"
#include "tools/ManagerFoods.h"

namespace farm::test {
namespace {

using MarketTest = ShopFixture;

// Pairs a shop kind with the function that builds the save key of an entry's lock state, so one
// loop can check several kinds.
struct KindKeys {
    int kind;
    std::string (*key)(int);
};

// Seeds and fields are left out: seeds are counted and checked through ProSeeds, and the field has
// its own checks.
const KindKeys kKinds[] = {
    {kKindPen, &SaveKeys::StatusProCage},
    {kKindFood, &SaveKeys::StatusProFood},
    {kKindTree, &SaveKeys::StatusProTree},
    {kKindDecoration, &SaveKeys::StatusProDCR},
};

/// Entries of every kind the level-ups open, whose unlock level lies in (from, to].
int OpenedBetween(ManagerShop& s, int from, int to) {
    // The range excludes from and includes to, so (0, 1] skips entries open from the start, and
    // the successive ranges (0, 1] and (1, 3] count no entry twice.
    int n = 0;
    for (const auto& k : kKinds)
        for (std::size_t i = 0; i < s.entriesByKind[k.kind].size(); ++i) {
            const int lvl = s.LevelOpenProduct(k.kind, static_cast<int>(i));
            // The comparison is worked out first and adds 1 when the level lies in the range,
            // otherwise 0.
            n += lvl > from && lvl <= to;
        }
    for (std::size_t i = 0; i < s.ProSeeds.size(); ++i) {
        const int lvl = s.LevelOpenProduct(kKindSeed, static_cast<int>(i));
        n += lvl > from && lvl <= to;
    }
    return n;
}

TEST_F(MarketTest, FirstStartStoresLockStatesAndShowsPriceOrLock) {
    for (const auto& k : kKinds) {
        const auto& entries = shop().entriesByKind[k.kind];
        // An empty list would let the loop below pass without checking anything.
        ASSERT_FALSE(entries.empty());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const int id = static_cast<int>(i);
            // An unlock level of 0 means open from the start, stored as 1; any other level is
            // stored as 0.
            const int open = shop().LevelOpenProduct(k.kind, id) == 0 ? 1 : 0;
            SCOPED_TRACE("kind " + std::to_string(k.kind) + " entry " + std::to_string(id));
            // The default of -1 tells a key that was never written from a stored lock state of 0.
            EXPECT_EQ(store().GetInt(k.key(id), -1), open);
            EXPECT_EQ(shop().StatusProduct(k.kind, id), open);
            EXPECT_EQ(entries[i].CoinText->text, open ? std::to_string(shop().CoinItem(k.kind, id)) : "Lock");
            if (open) {
                EXPECT_EQ(entries[i].IconImage->sprite, shop().IconItemBuy(k.kind, id));
            }
        }
    }
    for (int i = 0; i < static_cast<int>(shop().ProSeeds.size()); ++i)
        EXPECT_EQ(store().GetInt(SaveKeys::StatusProSeed(i), -1), shop().LevelOpenProduct(kKindSeed, i) == 0);
    EXPECT_EQ(store().GetInt(SaveKeys::StatusProField(0), -1), 1);
    EXPECT_EQ(shop().ProDCRs[0].CoinText->text, "40");
    // With nothing bought, the selection is field 0, which a tap on the map places in normal mode.
    EXPECT_EQ(shop().inforBuy.idKind, kKindField);
    EXPECT_EQ(shop().inforBuy.coin, shop().CoinItem(kKindField, 0));
    EXPECT_EQ(shop().ItemBuyImage->sprite, "icon_field");
}

TEST_F(MarketTest, LevelUpUnlocksEveryPassedLevelAndListsEachPensFirst) {
    shop().CheckUnLock(1);
    EXPECT_EQ(ManagerEXP::ins->numberItemUnlock, OpenedBetween(shop(), 0, 1));
    EXPECT_EQ(shop().StatusProduct(kKindPen, 0), 1);
    EXPECT_EQ(store().GetInt(SaveKeys::StatusProCage(0)), 1);
    EXPECT_EQ(shop().ProCages[0].CoinText->text, "100");
    EXPECT_EQ(shop().ProCages[0].IconImage->sprite, "icon_pen_chicken");
    // The first slot of the level-up list holds the pen, although other kinds may open at the same
    // level.
    EXPECT_EQ(ManagerEXP::ins->ItemUnlock[0]->FindChild("Icon")->GetComponent<eng::UIImage>()->sprite,
              "icon_pen_chicken");
    EXPECT_EQ(shop().StatusProduct(kKindTree, 0), 0) << "an apple tree opens at level index 2";
    // Empties the first list, as the next count is to cover only levels 2 and 3.
    ManagerEXP::ins->ResetUnlockItem();

    // A skipped level (or content that arrived later) still opens at the next level-up, and is listed.
    shop().CheckUnLock(3);
    EXPECT_EQ(ManagerEXP::ins->numberItemUnlock, OpenedBetween(shop(), 1, 3));
    EXPECT_EQ(shop().StatusProduct(kKindTree, 0), 1);
    EXPECT_EQ(shop().StatusProduct(kKindDecoration, 3), 1);
    EXPECT_EQ(shop().StatusProduct(kKindDecoration, 4), 0);
}

TEST_F(MarketTest, StartOpensPassedEntriesQuietlyButNotCropFields) {
    // These edits go to the store before Restart, which keeps the store and builds the scene anew
    // from it.
    store().SetInt(SaveKeys::Level(), 5);
    store().SetInt(SaveKeys::StatusProDCR(3), 0);  // level 3 item, still locked at level 5
    // A crop field saved as locked must still be locked after the start, unlike the passed
    // decoration and tree.
    store().SetInt(SaveKeys::StatusProField(0), 0);
    store().DeleteKey(SaveKeys::StatusProTree(1));  // an entry that did not exist when the game was saved
    Restart();
    EXPECT_EQ(store().GetInt(SaveKeys::StatusProDCR(3)), 1);
    EXPECT_EQ(shop().ProDCRs[3].CoinText->text, std::to_string(shop().CoinItem(kKindDecoration, 3)));
    EXPECT_EQ(store().GetInt(SaveKeys::StatusProTree(1)), 1);
    EXPECT_EQ(store().GetInt(SaveKeys::StatusProDCR(6)), 0) << "level 6 is not reached";
    EXPECT_EQ(store().GetInt(SaveKeys::StatusProField(0)), 0);
    // Entries opened by the start are not announced, so the level-up list stays empty.
    EXPECT_EQ(ManagerEXP::ins->numberItemUnlock, 0);
}

TEST_F(MarketTest, BuyRefusalsLeaveEverythingAsItWas) {
    struct Case {
        bool vietnamese;
        int coins;
        int item;
        const char* note;
    };
    // Each refusal has a single cause: 500 coins are ample, so only the lock stops item 1, while
    // 39 is one short of the 40 that item 0 costs.
    const Case cases[] = {
        {false, 500, 1, "Bench unlock when you reach level 2"},
        {true, 500, 1, "Ghế dài mở khi đạt cấp độ 2"},
        {false, 39, 0, "You don't enough coin!"},
        {true, 39, 0, "Bạn không đủ coin!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        device.SetVietnamese(c.vietnamese);
        // Restarts after the language change, and also closes the market that the previous refusal
        // left open. Coins are set afterwards, on the new scene's ManagerCoin.
        Restart();
        SetCoins(c.coins);
        BuyFromMarket(kKindDecoration, c.item);
        EXPECT_EQ(Note(), c.note);
        EXPECT_EQ(ModeNumber(shop().status), 0);
        EXPECT_TRUE(shop().MarketOpen());
        EXPECT_EQ(Coins(), c.coins);
        EXPECT_EQ(shop().inforBuy.idKind, kKindField);
    }
}

TEST_F(MarketTest, FoodDialogStepsWithinTheBalanceAndBuys) {
    shop().CheckUnLock(9);  // the sheep pen and its feed, 30 coins a unit
    SetCoins(100);
    BuyFromMarket(kKindFood, 4);
    ASSERT_TRUE(shop().FoodDialogOpen());
    EXPECT_FALSE(shop().MarketOpen());
    EXPECT_EQ(shop().NameFoodsText->text, "Sheep feed");
    // The dialog opens at one unit, so a step down is refused at once.
    Button("ButtonMinusFoods");
    EXPECT_EQ(Note(), "You have reached the minimum purchase amount!");
    Button("ButtonAddFoods");
    Button("ButtonAddFoods");
    EXPECT_EQ(shop().AmountFoodsBuyText->text, "3");
    EXPECT_EQ(shop().CoinBuyFoodsText->text, "90");
    // A fourth unit would make 4 * 30 = 120, more than the 100 coins held, so the amount stays at
    // 3.
    Button("ButtonAddFoods");
    EXPECT_EQ(Note(), "You don't have enough coins to buy more!");
    EXPECT_EQ(shop().AmountFoods, 3);
    // The stock is compared with its earlier value, so the test doesn't depend on how much feed a
    // new game holds.
    const int before = ManagerFoods::ins->NumberFood(4);
    Button("ButtonAgreeBuyFoods");
    EXPECT_EQ(Coins(), 10);
    EXPECT_EQ(ManagerFoods::ins->NumberFood(4), before + 3);
    EXPECT_FALSE(shop().FoodDialogOpen());
    EXPECT_TRUE(shop().MarketOpen());
    EXPECT_EQ(ModeNumber(shop().status), 0);
    EXPECT_EQ(shop().inforBuy.idKind, kKindField);
}

// The numbers are 0 for normal, 1 for placing and 2 for clearing. The same button enters clearing
// from normal mode and leads back to normal from either of the others.
TEST_F(MarketTest, ModeButtonSwitchesClearingAndLeavesPlacing) {
    Button("ButtonDelete");
    EXPECT_EQ(ModeNumber(shop().status), 2);
    EXPECT_EQ(shop().ItemBuyImage->sprite, shop().sprCar);
    EXPECT_FALSE(shop().ShopButton->ActiveSelf());
    Button("ButtonDelete");
    EXPECT_EQ(ModeNumber(shop().status), 0);
    EXPECT_EQ(shop().ItemBuyImage->sprite, "icon_field");
    EXPECT_TRUE(shop().ShopButton->ActiveSelf());

    BuyFromMarket(kKindDecoration, 0);
    EXPECT_EQ(ModeNumber(shop().status), 1);
    EXPECT_EQ(shop().ItemBuyImage->sprite, "dcr_flowerbed");
    EXPECT_EQ(shop().DeleteButtonImage->sprite, shop().sprBUttonBack);
    EXPECT_FALSE(MainCamera::instance->camLock);
    Tap(kCellA);
    ASSERT_EQ(shop().Previews().size(), 1u);
    // The guide is asked for twice, to show that one press of the button still removes both it and
    // the hand.
    shop().GuideBack();
    shop().GuideBack();
    Frames(1);
    EXPECT_TRUE(shop().GuideActive());
    EXPECT_TRUE(engine->Find("HintHand")->ActiveSelf());
    Button("ButtonDelete");
    Frames(1);
    EXPECT_EQ(ModeNumber(shop().status), 0);
    EXPECT_FALSE(shop().GuideActive());
    EXPECT_FALSE(engine->Find("HintHand")->ActiveSelf());
    EXPECT_TRUE(shop().Previews().empty());
    EXPECT_EQ(shop().inforBuy.idKind, kKindField);
    EXPECT_EQ(shop().ItemBuyImage->sprite, "icon_field");
    // The preview was never confirmed, so leaving placing mode costs nothing.
    EXPECT_EQ(Coins(), 200);
}

}  // namespace
}  // namespace farm::test

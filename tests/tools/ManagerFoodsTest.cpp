/*
 * Checks the stock of foods through buying, eating and restarts. ManagerFoods answers from its own
 * counts and writes changes to the store, from which a restart reads them back, so the tests
 * compare both sides and edit the keys directly to stage a partial save.
 */
#include <gtest/gtest.h>

#include "core/SaveKeys.h"
#include "engine/WorldText.h"
#include "support/FarmFixture.h"
#include "tools/ManagerFoods.h"

namespace farm {
namespace {

class ManagerFoodsTest : public test::FarmFixture {};

TEST_F(ManagerFoodsTest, FirstStartStoresAnEmptyStockThenKeepsIt) {
    ASSERT_TRUE(ManagerFoods::ins);
    for (int i = 0; i < 9; ++i) {
        EXPECT_TRUE(store().HasKey(SaveKeys::NumberFoodNow(i))) << i;
        EXPECT_EQ(ManagerFoods::ins->NumberFood(i), 0);
    }
    ManagerFoods::ins->RecieveFoods(2, 5);
    ManagerFoods::ins->RecieveFoods(8, 1);
    EXPECT_EQ(store().GetInt(SaveKeys::NumberFoodNow(2)), 5);
    Restart();
    EXPECT_EQ(ManagerFoods::ins->NumberFood(2), 5);
    EXPECT_EQ(ManagerFoods::ins->NumberFood(8), 1);
    EXPECT_EQ(ManagerFoods::ins->NumberFood(0), 0);
}

TEST_F(ManagerFoodsTest, StockIsReadWhenTheKeyOfFoodZeroExists) {
    // Food 0's key is what marks a stock as saved: without it the others are reset.
    store().DeleteKey(SaveKeys::NumberFoodNow(0));
    // This 7 is lost at the restart, which also writes food 0's key again; that is why the same 7
    // set below survives the next one.
    store().SetInt(SaveKeys::NumberFoodNow(3), 7);
    Restart();
    EXPECT_EQ(ManagerFoods::ins->NumberFood(3), 0);
    EXPECT_EQ(store().GetInt(SaveKeys::NumberFoodNow(3)), 0);
    store().SetInt(SaveKeys::NumberFoodNow(3), 7);
    Restart();
    EXPECT_EQ(ManagerFoods::ins->NumberFood(3), 7);
}

TEST_F(ManagerFoodsTest, BuyingAndEatingChangeStockLabelAndStore) {
    auto& foods = *ManagerFoods::ins;
    eng::SceneObject* o = engine->NewObject("Label");
    auto* label = o->AddComponent<eng::WorldText>();
    foods.numberFoodText.resize(3);
    foods.numberFoodText[2] = label->RefTo(label);
    foods.RecieveFoods(2, 5);
    EXPECT_EQ(label->text, "5");
    EXPECT_TRUE(foods.CheckNumberFoods(2, 5));
    // Holding exactly the amount asked for is enough: 5 of 5 passes, 6 does not.
    EXPECT_FALSE(foods.CheckNumberFoods(2, 6));
    foods.MinusFoods(2, 2);
    EXPECT_EQ(label->text, "3");
    EXPECT_EQ(store().GetInt(SaveKeys::NumberFoodNow(2)), 3);
    // Unknown food kinds change nothing and are never in stock.
    foods.RecieveFoods(9, 4);
    foods.MinusFoods(-1, 4);
    // Kinds run from 0 to 8, so 9 is refused even when nothing is asked for.
    EXPECT_FALSE(foods.CheckNumberFoods(9, 0));
    EXPECT_FALSE(store().HasKey(SaveKeys::NumberFoodNow(9)));
}

}  // namespace
}  // namespace farm

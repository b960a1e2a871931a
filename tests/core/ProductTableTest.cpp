/*
 * Checks the product table against a small hand-made catalog: rows are found by kind number, facts
 * by kind plus record index. Pen levels, build times and food prices differ from record to record,
 * so a value taken from the wrong record shows up as a wrong number. Lookups outside the table or
 * the catalog must come back empty.
 */
#include <gtest/gtest.h>

#include "core/ProductTable.h"
#include "core/SaveKeys.h"

namespace farm {
namespace {

// Two pens and three foods: food k belongs to pen kind k, and the third food has no pen.
Catalogs SmallCatalogs() {
    Catalogs c;
    for (int k = 0; k < 2; ++k) {
        Cage cage;
        // Pen 0 gets level 3 and time 60, pen 1 gets level 4 and time 120; the food cases expect
        // these same pairs.
        cage.inforCage.levelOpen = 3 + k;
        cage.inforCage.timeBuild = 60 * (k + 1);
        cage.inforCage.purchase = 500;
        cage.inforCage.cagePreview = "Review_pen";
        c.cages.Data.push_back(cage);
    }
    for (int k = 0; k < 3; ++k) {
        DetailFoods food;
        food.purchase = 5 + k;
        food.iconStore = "food_" + std::to_string(k);
        c.foods.Data.push_back(food);
    }
    Seed seed;
    seed.inforSeeds.levelOpen = 2;
    seed.inforSeeds.iconStore = "seed_bag";
    seed.inforItems.Icon = "crop";
    c.seeds.Data.push_back(seed);
    return c;
}

TEST(ProductTableTest, RowsAreFoundByTheirKind) {
    for (int k = kKindField; k <= kKindSeed; ++k) {
        ASSERT_NE(ProductTable::Row(k), nullptr) << k;
        EXPECT_EQ(ProductTable::Row(k)->kind, k);
    }
    EXPECT_EQ(ProductTable::Row(-1), nullptr);
    EXPECT_EQ(ProductTable::Row(kKindSeed + 1), nullptr);
    EXPECT_EQ(ProductTable::Row(kKindFood)->statusKey(4), SaveKeys::StatusProFood(4));
}

TEST(ProductTableTest, AFoodUnlocksAndBuildsByItsPen) {
    const Catalogs c = SmallCatalogs();
    struct Case {
        int food;
        int levelOpen;
        int timeBuild;
    };
    // Food 2 finds no pen at index 2, so its level and time are 0 while its own price, 5 + 2 = 7,
    // still counts.
    for (const Case& e : {Case{0, 3, 60}, Case{1, 4, 120}, Case{2, 0, 0}}) {
        SCOPED_TRACE(e.food);
        const auto facts = ProductTable::Facts(c, kKindFood, e.food);
        ASSERT_TRUE(facts);
        EXPECT_EQ(facts->purchase, 5 + e.food) << "the price is the food's own";
        EXPECT_EQ(facts->levelOpen, e.levelOpen);
        EXPECT_EQ(facts->timeBuild, e.timeBuild);
        EXPECT_EQ(facts->preview, "") << "foods are never placed";
    }
}

TEST(ProductTableTest, RecordsOutsideTheCatalogHaveNoFacts) {
    const Catalogs c = SmallCatalogs();
    EXPECT_FALSE(ProductTable::Facts(c, kKindPen, 2));
    EXPECT_FALSE(ProductTable::Facts(c, kKindPen, -1));
    EXPECT_FALSE(ProductTable::Facts(c, kKindField, 0));
    EXPECT_FALSE(ProductTable::Facts(c, 9, 0));
    const auto seed = ProductTable::Facts(c, kKindSeed, 0);
    ASSERT_TRUE(seed);
    // A seed's two icons come from different records: the buy icon from its item, the unlock icon
    // from the seed itself.
    EXPECT_EQ(seed->buyIcon, "crop");
    EXPECT_EQ(seed->unlockIcon, "seed_bag");
}

}  // namespace
}  // namespace farm

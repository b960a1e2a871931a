/*
 * Checks decorations from creation to removal: the sprite of each kind, the saved keys, mirroring
 * by tap and clearing in market mode. Taps go through the simulated finger, and results are read
 * both from the object and from the store, since a restart rebuilds the object from those keys.
 */
#include <gtest/gtest.h>

#include "objects/ObjectsTestSupport.h"
#include "shop/ManagerShop.h"

namespace farm {
namespace {

class DecorateTest : public test::ObjectsFixture {
  protected:
    eng::Vec2 at;
    void SetUp() override {
        ObjectsFixture::SetUp();
        at = Cell(12, 13);
    }
};

TEST_F(DecorateTest, EveryKindHasATemplateWithItsSprite) {
    // The 17 kinds go side by side into columns 4 to 20 of one row.
    for (int k = 0; k < 17; ++k) {
        Decorate* d = NewDecorate(k, Cell(4 + k, 13));
        ASSERT_NE(d, nullptr) << k;
        EXPECT_EQ(d->idDCR, k);
        EXPECT_EQ(d->orderPro[0].SprRenderer[0]->sprite,
                  catalogs->decorates.Data[static_cast<std::size_t>(k)].iconStore);
    }
}

TEST_F(DecorateTest, NewDecorationWritesItsFiveKeys) {
    ASSERT_NE(NewDecorate(1, at), nullptr);
    // The keys take the kind first and the serial second: kind 1, serial 0.
    EXPECT_EQ(store().GetInt(SaveKeys::StatusDCR(1, 0)), 0);
    EXPECT_EQ(store().GetInt(SaveKeys::RotationTree(1, 0)), 0);
    EXPECT_FLOAT_EQ(store().GetFloat(SaveKeys::Pos("DCR", 'X', 1, 0)), at.x);
    EXPECT_FLOAT_EQ(store().GetFloat(SaveKeys::Pos("DCR", 'Y', 1, 0)), at.y);
    EXPECT_TRUE(store().HasKey(SaveKeys::Pos("DCR", 'Z', 1, 0)));
}

TEST_F(DecorateTest, TapMirrorsAndTheMirrorSurvivesARestart) {
    Decorate* d = NewDecorate(1, at);
    Tap(at);
    EXPECT_TRUE(d->rotation);
    // Mirroring is a negative x scale on the object, saved as 1 under the rotation key.
    EXPECT_EQ(d->Object().LocalScale(), (eng::Vec2{-1.f, 1.f}));
    EXPECT_EQ(store().GetInt(SaveKeys::RotationTree(1, 0)), 1);
    Restart();
    Frames(1);
    // The restart replaces the objects, so the decoration is found again by its position.
    d = At<Decorate>(at);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->rotation);
    EXPECT_EQ(d->Object().LocalScale(), (eng::Vec2{-1.f, 1.f}));
    Tap(at);  // the mirrored press box still covers the cell
    EXPECT_FALSE(d->rotation);
    EXPECT_EQ(store().GetInt(SaveKeys::RotationTree(1, 0)), 0);
}

TEST_F(DecorateTest, KindWithoutMirrorIgnoresTheTap) {
    Decorate* d = NewDecorate(4, at);  // well: drawn symmetric, so it does not mirror
    // Without this precondition the unchanged scale below would prove nothing about the tap.
    ASSERT_FALSE(d->blRotation);
    Tap(at);
    EXPECT_FALSE(d->rotation);
    EXPECT_EQ(d->Object().LocalScale(), (eng::Vec2{1.f, 1.f}));
}

TEST_F(DecorateTest, ClearingModeTapRemovesItAndFreesTheSerial) {
    NewDecorate(1, at);
    ManagerShop::ins->status = MarketMode::Clearing;
    Tap(at);
    // The removal is checked after a further frame.
    Frames(1);
    EXPECT_TRUE(engine->FindAll<Decorate>().empty());
    for (const std::string& key :
         {SaveKeys::StatusDCR(1, 0), SaveKeys::RotationTree(1, 0), SaveKeys::Pos("DCR", 'X', 1, 0),
          SaveKeys::Pos("DCR", 'Y', 1, 0), SaveKeys::Pos("DCR", 'Z', 1, 0)})
        EXPECT_FALSE(store().HasKey(key)) << key;
    EXPECT_EQ(ManagerDecorate::ins->Freed(1), std::vector<int>({0}));
    // Clearing mode is left before a new decoration is placed.
    ManagerShop::ins->status = MarketMode::Normal;
    Decorate* again = NewDecorate(1, at);
    ASSERT_NE(again, nullptr);
    // A freed serial is handed out again, so the new bench gets 0 instead of 1.
    EXPECT_EQ(again->idSeri, 0);
}

}  // namespace
}  // namespace farm

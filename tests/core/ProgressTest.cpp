#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "camera/MainCamera.h"
#include "core/ManagerCoin.h"
#include "core/ManagerEXP.h"
#include "core/ManagerHouse.h"
#include "core/SaveKeys.h"
#include "engine/UIRect.h"
#include "engine/UIScroll.h"
#include "engine/UIText.h"
#include "engine/UiSystem.h"
#include "land/ManagerWild.h"
#include "platform/SaveStore.h"
#include "support/FarmFixture.h"

namespace farm {
namespace {

class ProgressTest : public test::FarmFixture {
  protected:
    ManagerEXP& exp() { return *ManagerEXP::ins; }
    int Int(const std::string& key) { return store().GetInt(key); }
    bool DialogOpen() { return exp().LevelUp && exp().LevelUp->ActiveInHierarchy(); }
};

TEST_F(ProgressTest, NewGameStoresItsStartingValuesAndShowsThem) {
    Frames(1);
    EXPECT_EQ(Int(SaveKeys::Coin()), 200);
    EXPECT_EQ(Int(SaveKeys::Experience()), 0);
    EXPECT_EQ(Int(SaveKeys::Level()), 0);
    EXPECT_EQ(Int(SaveKeys::MaxExpereinceLevel()), 30);
    EXPECT_EQ(Int(SaveKeys::LevelHouse()), 0);
    EXPECT_EQ(Int(SaveKeys::StatusAudio()), 0);
    EXPECT_EQ(ManagerCoin::ins->coinText->text, "200");
    EXPECT_EQ(exp().levelText->text, "1");
    EXPECT_EQ(exp().ExperienceText->text, "0/30");
    EXPECT_FALSE(DialogOpen());
}

TEST_F(ProgressTest, OneLevelPerCreditAndTheSurplusWaits) {
    const int t1 = exp().experienceLevel[1];
    exp().ReceiveExp(30 + t1 + 20);  // enough for two levels
    EXPECT_EQ(exp().level(), 1);
    EXPECT_EQ(exp().experience(), t1 + 20);
    EXPECT_EQ(exp().maxExpereinceLevel(), t1);
    EXPECT_EQ(exp().ExperienceText->text, std::to_string(t1 + 20) + "/" + std::to_string(t1));
    EXPECT_TRUE(DialogOpen());
    EXPECT_TRUE(MainCamera::instance->camLock);
    exp().ReceiveExp(0);
    EXPECT_EQ(exp().level(), 2);
    EXPECT_EQ(exp().experience(), 20);
    EXPECT_EQ(exp().levelText->text, "3");
}

TEST_F(ProgressTest, FromLevelTwentyEachTargetGrowsByAFifth) {
    store().SetInt(SaveKeys::Level(), 19);
    store().SetInt(SaveKeys::MaxExpereinceLevel(), 1000);
    exp().ReceiveExp(1000);
    EXPECT_EQ(exp().level(), 20);
    EXPECT_EQ(exp().maxExpereinceLevel(), 1200);
    exp().ReceiveExp(1200);
    exp().ReceiveExp(1440);
    exp().ReceiveExp(1728);
    EXPECT_EQ(exp().maxExpereinceLevel(), 2073);
}

// Beyond the catalogs' last unlock level nothing new opens, so the dialog shows its line.
constexpr int kQuietLevel = 40;

// Plots still locked open at the next level-up whatever their level, so a quiet level-up needs them bought.
void BuyEveryPlot() {
    for (int i = 0; i < ManagerWild::ins->PlotCount(); ++i)
        ManagerWild::ins->GetEngine().Service<plat::SaveStore>()->SetInt(SaveKeys::StatusPlot(i),
                                                                         ManagerWild::kBought);
}

TEST_F(ProgressTest, DialogShowsTheLineOnlyWhenNothingUnlocks) {
    store().SetInt(SaveKeys::Level(), kQuietLevel);
    BuyEveryPlot();
    Restart();  // what earlier levels opened is unlocked quietly at the start
    exp().UnLockLevel();
    ASSERT_TRUE(exp().Decription->ActiveSelf());
    EXPECT_EQ(exp().DecriptionText->text,
              "Congratulations, you've reached level " + std::to_string(kQuietLevel + 2));
    exp().ButtonConfirm();
    EXPECT_FALSE(DialogOpen());
    EXPECT_FALSE(MainCamera::instance->camLock);

    for (int i = 0; i < 6; ++i) exp().RegisterUnlockItem("seed_corn");
    EXPECT_EQ(exp().numberItemUnlock, 6);
    EXPECT_FLOAT_EQ(exp().rectTransform->size.y, 140.f + 2 * 140.f);
    exp().ShowLevelUp();
    EXPECT_FALSE(exp().Decription->ActiveSelf());
    exp().ButtonConfirm();
    EXPECT_EQ(exp().numberItemUnlock, 0);
    EXPECT_FLOAT_EQ(exp().rectTransform->size.y, 140.f);
    exp().ShowLevelUp();
    EXPECT_TRUE(exp().Decription->ActiveSelf());
}

bool Inside(const eng::RectF& inner, const eng::RectF& outer) {
    constexpr float e = 0.5f;
    return inner.x >= outer.x - e && inner.y >= outer.y - e && inner.x + inner.w <= outer.x + outer.w + e &&
           inner.y + inner.h <= outer.y + outer.h + e;
}

// Regression: many entries at once ran off the dialog. They wrap into rows inside the dialog's view, which
// scrolls by wheel and drag to the last row, at every supported window size; what the view hides takes no
// press, so the confirm button stays pressable.
TEST_F(ProgressTest, ManyUnlockedEntriesWrapIntoRowsAndScroll) {
    for (const auto& [w, h] : {std::pair{1280, 720}, {2400, 1080}, {1024, 768}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        engine->SetScreenSize(w, h);
        for (int i = 0; i < 17; ++i) exp().RegisterUnlockItem("seed_corn");
        exp().ShowLevelUp();
        Frames(2);
        eng::SceneObject& viewObject = *exp().ContentNewItem->Parent();
        auto& scroll = *viewObject.GetComponent<eng::UIScroll>();
        const eng::RectF view = eng::UIRect::RectOf(viewObject);
        const eng::RectF panel = eng::UIRect::RectOf(*exp().LevelUpImage->Object().Parent());
        ASSERT_TRUE(Inside(view, panel));
        const auto entries = exp().ContentNewItem->Children();
        ASSERT_EQ(entries.size(), 17u);
        std::set<float> rows;
        for (const eng::SceneObject* e : entries) {
            const eng::RectF r = eng::UIRect::RectOf(*e);
            EXPECT_GE(r.x, view.x - 0.5f);
            EXPECT_LE(r.x + r.w, view.x + view.w + 0.5f);
            rows.insert(std::round(r.y));
        }
        EXPECT_EQ(rows.size(), 4u);
        EXPECT_TRUE(Inside(eng::UIRect::RectOf(*entries.front()), view));
        EXPECT_FALSE(Inside(eng::UIRect::RectOf(*entries.back()), view));
        ASSERT_GT(scroll.MaxOffset(), 0.f);

        // The wheel over the view scrolls to the last row, and no further.
        engine->GetInput().QueueMouseMove(view.Center());
        for (int i = 0; i < 20; ++i) {
            engine->GetInput().QueueScroll(-1.f);
            Frames(1);
        }
        EXPECT_FLOAT_EQ(scroll.Offset(), scroll.MaxOffset());
        EXPECT_TRUE(Inside(eng::UIRect::RectOf(*entries.back()), view));
        EXPECT_FALSE(Inside(eng::UIRect::RectOf(*entries.front()), view));
        // A drag down from an entry brings the first row back.
        engine->GetInput().QueueFingerDown(0, view.Center());
        Frames(1);
        engine->GetInput().QueueFingerMove(0, view.Center() + eng::Vec2{0.f, view.h});
        Frames(1);
        engine->GetInput().QueueFingerUp(0, view.Center() + eng::Vec2{0.f, view.h});
        Frames(1);
        EXPECT_FLOAT_EQ(scroll.Offset(), 0.f);
        // An entry scrolled under the confirm button does not cover it.
        const eng::RectF confirm = eng::UIRect::RectOf(exp().ContinuaImage->Object());
        EXPECT_EQ(eng::UiSystem::HitTest(*engine, confirm.Center(), eng::PressLayer::Dialog),
                  &exp().ContinuaImage->Object());
        exp().ButtonConfirm();
        Frames(1);
    }
}

TEST_F(ProgressTest, LevelUpListsWhatTheLevelUnlocks) {
    exp().ReceiveExp(30);
    EXPECT_GT(exp().numberItemUnlock, 0);
    EXPECT_FALSE(exp().Decription->ActiveSelf());
}

TEST_F(ProgressTest, VietnameseLineHasNoSpaceBeforeTheNumber) {
    device.SetVietnamese(true);
    store().SetInt(SaveKeys::Level(), kQuietLevel);
    BuyEveryPlot();
    Restart();  // what earlier levels opened is unlocked quietly at the start
    exp().UnLockLevel();
    EXPECT_EQ(exp().DecriptionText->text,
              "Xin chúc mừng, bạn đã đạt cấp độ" + std::to_string(kQuietLevel + 2));
}

// Regression: matching the stage level by equality skipped a stage for good when two levels arrived
// before one confirm.
TEST_F(ProgressTest, HouseReachesAStageWhoseLevelWasPassedBeforeTheConfirm) {
    auto& house = *ManagerHouse::ins;
    const int stage1 = house.levelHouse[1];
    store().SetInt(SaveKeys::Level(), stage1 + 1);
    house.CheckUpdate(stage1 + 1);
    EXPECT_EQ(house.LevelHouseNow, 1);
    EXPECT_EQ(Int(SaveKeys::LevelHouse()), 1);
    EXPECT_EQ(house.spHouse->sprite, house.sprHouse[1]);
    house.CheckUpdate(stage1 + 1);  // one stage per confirm, and only when its level is reached
    EXPECT_EQ(house.LevelHouseNow, 1);
    house.LevelHouseNow = static_cast<int>(house.sprHouse.size()) - 1;
    house.CheckUpdate(1000);
    EXPECT_EQ(house.LevelHouseNow, static_cast<int>(house.sprHouse.size()) - 1);
}

// Regression: out-of-range saved values indexed past the tables; a non-positive target levelled up on
// every credit.
TEST_F(ProgressTest, DamagedProgressValuesAreClampedAndLogged) {
    store().SetInt(SaveKeys::Level(), -5);
    store().SetInt(SaveKeys::MaxExpereinceLevel(), 0);
    store().SetInt(SaveKeys::LevelHouse(), 99);
    Restart();
    EXPECT_EQ(exp().level(), 0);
    EXPECT_EQ(exp().maxExpereinceLevel(), 30);
    EXPECT_EQ(ManagerHouse::ins->LevelHouseNow, static_cast<int>(ManagerHouse::ins->sprHouse.size()) - 1);
    exp().ReceiveExp(5);
    EXPECT_EQ(exp().level(), 0);
    EXPECT_GE(device.LogLines().size(), 3u);
}

TEST_F(ProgressTest, CoinsArePlainAndNeverOverflow) {
    auto& coins = *ManagerCoin::ins;
    EXPECT_TRUE(coins.CheckCoin(200));
    EXPECT_FALSE(coins.CheckCoin(201));
    coins.MinusCoin(250);
    EXPECT_EQ(coins.coin(), -50);
    EXPECT_EQ(coins.coinText->text, "-50");
    store().SetInt(SaveKeys::Coin(), INT32_MAX - 1);
    coins.ReceiveCoin(10);
    EXPECT_EQ(coins.coin(), INT32_MAX);
}

}  // namespace
}  // namespace farm

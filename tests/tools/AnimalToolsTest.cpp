/*
 * Drives the animal, food and harvest popups of one pen by simulated touches. The fixture places
 * the pen and taps its house before a test body runs, so the popups are reachable from the first
 * line. A test then presses an icon, stays within the drag threshold or goes past it, releases,
 * and reads the state the tools share: the ids, the drag flags, the camera lock and the coins.
 */
#include <gtest/gtest.h>

#include "objects/PenFixture.h"

namespace farm {
namespace {

class AnimalToolsTest : public test::PenFixture {
  protected:
    Breed* pen = nullptr;
    void SetUp() override {
        PenFixture::SetUp();
        pen = NewPen(0, Cell(12, 13));
        Tap(House(*pen));
    }
};

TEST_F(AnimalToolsTest, AnimalIconPressedWithoutADragMakesNoCopy) {
    ToolAnimal& icon = IconOf<ToolAnimal>(AnimalPopup(0));
    const eng::Vec3 home = icon.Object().Position();
    const eng::Vec2 scale = icon.Object().LocalScale();
    // Starts from a wrong id, so the 0 read after the press must come from pressing icon 0 and not
    // from a default.
    tool().idAnimal = 5;
    Press(home.xy());
    EXPECT_EQ(tool().idAnimal, 0);
    EXPECT_NEAR(icon.Object().Position().y, home.y + 0.1f, 1e-4);
    EXPECT_TRUE(CamLocked());
    DragTo(home.xy() + eng::Vec2{0.06f, 0.05f});  // 0.078: still a press
    Release(home.xy() + eng::Vec2{0.06f, 0.05f});
    EXPECT_EQ(Copies(), 0);
    EXPECT_EQ(icon.Object().Position(), home);
    EXPECT_EQ(icon.Object().LocalScale(), scale);
    EXPECT_FALSE(CamLocked());
}

TEST_F(AnimalToolsTest, AnimalLetGoAwayFromPensIsDestroyedAndBuysNothing) {
    ToolAnimal& icon = IconOf<ToolAnimal>(AnimalPopup(0));
    DragAnimalOver(0, Cell(12, 6));
    ASSERT_EQ(Copies(), 1);
    EXPECT_EQ(icon.sprRenderer->color.a, 0.f);
    // The raw pointer is good only while the drag lasts: the release below destroys the copy, so
    // its position and sprite are read first.
    eng::SceneObject* copy = icon.Animal.get();
    EXPECT_NEAR(copy->Position().x, Cell(12, 6).x, 1e-3);
    EXPECT_EQ(copy->GetComponent<eng::SpriteRenderer>()->sprite, icon.sprRenderer->sprite);
    Release(Cell(12, 6));
    Frames(1);
    EXPECT_EQ(Copies(), 0);
    EXPECT_FALSE(tool().dragging);
    EXPECT_EQ(icon.sprRenderer->color, eng::Color::White());
    EXPECT_EQ(pen->numberAnimal, 0);
    EXPECT_EQ(Coins(), 200);
}

// The food and the harvest tool go back into their popup, closed under the finger or let go, and touch
// nothing while they rest there.
TEST_F(AnimalToolsTest, FoodAndHarvestToolGoBackAndRestWithoutContacts) {
    tool().idToolHarvestBreed = 5;
    ManagerFoods::ins->idFoodNow = 5;
    // The closed round calls DisableTool while the finger is still down, so the release that
    // follows finds the drag already over and must leave the same end state as a plain release.
    for (bool closed : {false, true}) {
        for (DraggedTool* t : std::vector<DraggedTool*>{&IconOf<ToolCage>(FoodPopup(0)),
                                                        &IconOf<ToolHarvestBreed>(FoodPopup(0))}) {
            SCOPED_TRACE(::testing::Message() << t->Object().Name() << (closed ? " closed" : " let go"));
            Tap(House(*pen));
            const eng::Vec3 local = t->Object().LocalPosition();
            EXPECT_FALSE(t->body->enabled);
            Press(t->Object().Position().xy());
            DragTo(Cell(12, 6));
            EXPECT_TRUE(t->dragging);
            EXPECT_TRUE(tool().dragging);
            EXPECT_TRUE(t->body->enabled);
            EXPECT_NEAR(t->Object().Position().x, Cell(12, 6).x, 1e-3);
            if (closed)
                tool().DisableTool();
            Release(Cell(12, 6));
            EXPECT_FALSE(t->dragging);
            EXPECT_FALSE(tool().dragging);
            EXPECT_FALSE(t->body->enabled);
            EXPECT_FALSE(CamLocked());
            EXPECT_EQ(t->Object().LocalPosition(), local);
            EXPECT_EQ(t->Object().LocalScale(), eng::Vec2(1.f, 1.f));
        }
    }
    EXPECT_EQ(tool().idToolHarvestBreed, 0);
    EXPECT_EQ(ManagerFoods::ins->idFoodNow, 0);
}

}  // namespace
}  // namespace farm

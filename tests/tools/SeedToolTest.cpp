/*
 * Plays whole finger gestures on the seed popup and checks what the drag leaves behind. Touches
 * are mostly given in world units, turned into pixels and queued, then taken up by the frame that
 * runs next. A press raises an unlocked icon and locks the camera; travel past the threshold
 * creates a carried seed copy and shrinks the popup to zero scale; the release destroys the copy
 * and either restores the popup or, when a field has set collidered, closes it.
 */
#include <gtest/gtest.h>

#include "camera/MainCamera.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "shop/ManagerShop.h"
#include "support/FarmFixture.h"
#include "tools/ManagerTool.h"
#include "tools/ToolCrops.h"

namespace farm {
namespace {

/// Stands in for an empty field: a planted contact tells the seed tool, as a field does.
struct SeedReceiver : eng::Component {
    int contacts = 0;
    // Runs when a collider begins to touch the field. Only one tagged Seeds counts, and setting
    // collidered is what later makes the release close the popup instead of bringing it back.
    void OnTriggerEnter(eng::Collider&, eng::Collider& other) override {
        if (other.Tag() != "Seeds")
            return;
        ++contacts;
        ManagerTool::ins->collidered = true;
    }
};

class SeedToolTest : public test::FarmFixture {
  protected:
    void SetUp() override {
        FarmFixture::SetUp();
        Frames(1);
        ManagerTool::ins->OpenToolCrops({0.f, 0.f});
        Frames(1);
    }

    ManagerTool& tool() { return *ManagerTool::ins; }
    // The id is used as an index into the popup's children, so it relies on the icons standing
    // there in id order; at() throws for an id that has no icon.
    ToolCrops& Icon(int id) {
        std::vector<ToolCrops*> icons;
        tool().ToolCrop->GetComponentsInChildren(icons);
        return *icons.at(static_cast<std::size_t>(id));
    }
    // Converts with the camera as it stands at the call, so a test that moves or zooms the camera
    // must take its pixels beforehand.
    eng::Vec2 Pixels(eng::Vec2 world) { return engine->MainCamera()->WorldToScreen(world); }
    void Press(eng::Vec2 world) {
        engine->GetInput().QueueFingerDown(0, Pixels(world));
        Frames(1);
    }
    void Move(eng::Vec2 world) {
        engine->GetInput().QueueFingerMove(0, Pixels(world));
        Frames(1);
    }
    void Release(eng::Vec2 world) {
        engine->GetInput().QueueFingerUp(0, Pixels(world));
        Frames(1);
    }
    // The carried copy is a root object, unlike the icons under the popup, so counting tagged
    // roots finds just the copies.
    int Copies() {
        int n = 0;
        for (auto* root : engine->Roots())
            if (root->tag == "Seeds")
                ++n;
        return n;
    }
    bool CamLocked() { return MainCamera::instance && MainCamera::instance->camLock; }
};

TEST_F(SeedToolTest, PressWithoutDragOnlyRaisesTheIcon) {
    ASSERT_EQ(ManagerShop::ins->StatusProduct(5, 0), 1);
    ToolCrops& icon = Icon(0);
    const eng::Vec3 home = icon.Object().Position();
    Press(home.xy());
    EXPECT_TRUE(icon.blStatus);
    EXPECT_TRUE(CamLocked());
    EXPECT_EQ(tool().idSeed, 0);
    EXPECT_NEAR(icon.Object().Position().y, home.y + 0.1f, 1e-5);
    Move(home.xy() + eng::Vec2{0.06f, 0.05f});  // 0.078: still a tap
    EXPECT_EQ(Copies(), 0);
    EXPECT_FALSE(icon.dragging);
    Release(home.xy() + eng::Vec2{0.06f, 0.05f});
    EXPECT_EQ(Copies(), 0);
    EXPECT_EQ(icon.Object().Position(), home);
    EXPECT_FALSE(CamLocked());
    EXPECT_TRUE(tool().ToolCrop->ActiveSelf());
    EXPECT_EQ(tool().ToolCrop->LocalScale(), eng::Vec2(1.f, 1.f));
}

TEST_F(SeedToolTest, DragBeyondTheThresholdCarriesASeedCopy) {
    ToolCrops& icon = Icon(0);
    const eng::Vec3 home = icon.Object().Position();
    Press(home.xy());
    // 0.12 is over the drag threshold, where the 0.078 of the tap test is under it.
    Move(home.xy() + eng::Vec2{0.12f, 0.f});
    ASSERT_EQ(Copies(), 1);
    EXPECT_TRUE(icon.dragging);
    EXPECT_TRUE(tool().dragging);
    EXPECT_EQ(icon.sprRenderer->color.a, 0.f);
    EXPECT_EQ(tool().ToolCrop->LocalScale(), eng::Vec2(0.f, 0.f));
    eng::SceneObject* copy = icon.SeedPrefabs.get();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponent<eng::SpriteRenderer>()->sprite, icon.sprRenderer->sprite);
    ASSERT_NE(copy->GetComponent<eng::KinematicBody>(), nullptr);
    Move({3.f, -2.f});
    EXPECT_NEAR(copy->Position().x, 3.f, 1e-3);
    EXPECT_NEAR(copy->Position().y, -2.f, 1e-3);
    EXPECT_EQ(Copies(), 1);  // one copy per drag

    Release({3.f, -2.f});  // over nothing: the popup comes back where it was
    EXPECT_EQ(Copies(), 0);
    EXPECT_FALSE(tool().dragging);
    EXPECT_FALSE(CamLocked());
    EXPECT_TRUE(tool().ToolCrop->ActiveSelf());
    EXPECT_EQ(tool().ToolCrop->LocalScale(), eng::Vec2(1.f, 1.f));
    EXPECT_EQ(icon.sprRenderer->color, eng::Color::White());
    EXPECT_EQ(icon.Object().Position(), home);
}

TEST_F(SeedToolTest, PlantingDuringTheDragClosesThePopupOnRelease) {
    eng::SceneObject* field = engine->NewObject("FakeField");
    field->SetPosition({2.f, -2.f, 0.f});
    eng::Collider::AddBox(*field, {1.f, 0.5f});
    auto* receiver = field->AddComponent<SeedReceiver>();
    ToolCrops& icon = Icon(0);
    Press(icon.Object().Position().xy());
    Move(icon.Object().Position().xy() + eng::Vec2{0.3f, 0.f});
    Move({2.f, -2.f});
    // A second move inside the same box must not count as a new contact, so contacts stays 1.
    Move({2.1f, -2.f});
    EXPECT_EQ(receiver->contacts, 1);
    EXPECT_TRUE(tool().collidered);
    Release({2.1f, -2.f});
    EXPECT_FALSE(tool().collidered);
    EXPECT_FALSE(tool().ToolCrop->ActiveSelf());
    EXPECT_EQ(tool().numberToolPresent, 0);
    EXPECT_EQ(Copies(), 0);
    EXPECT_FALSE(CamLocked());
}

TEST_F(SeedToolTest, LockedSeedIsNotPickedUp) {
    ASSERT_NE(ManagerShop::ins->StatusProduct(5, 11), 1);
    ToolCrops& icon = Icon(11);
    ASSERT_TRUE(icon.lockIcon->ActiveSelf());
    EXPECT_NE(icon.sprRenderer->color, eng::Color::White());
    const eng::Vec3 home = icon.Object().Position();
    Press(home.xy());
    EXPECT_FALSE(icon.blStatus);
    EXPECT_FALSE(CamLocked());
    EXPECT_EQ(icon.Object().Position(), home);
    // A whole unit is far beyond the threshold, so only the lock can explain that no copy appears.
    Move(home.xy() + eng::Vec2{1.f, 0.f});
    Release(home.xy() + eng::Vec2{1.f, 0.f});
    EXPECT_EQ(Copies(), 0);
    EXPECT_FALSE(Icon(0).lockIcon->ActiveSelf());
}

// Regression: the drag test compared world points, which a camera following the finger keeps together.
TEST_F(SeedToolTest, DragThresholdIsMeasuredOnScreen) {
    ToolCrops& icon = Icon(0);
    const eng::Vec2 at = icon.Object().Position().xy();
    const eng::Vec2 px = Pixels(at);
    engine->GetInput().QueueFingerDown(0, px);
    Frames(1);
    // The view moves under a finger that stays put: the world point under it travels a whole unit.
    eng::SceneObject& cam = engine->MainCamera()->Object();
    cam.SetPosition(cam.Position() + eng::Vec3{1.f, 0.f, 0.f});
    // One pixel of finger travel goes with the camera's whole unit, so a test on world points
    // would see about one unit and start a drag.
    engine->GetInput().QueueFingerMove(0, px + eng::Vec2{1.f, 0.f});
    Frames(1);
    EXPECT_EQ(Copies(), 0);
    // Screen travel is converted with the zoom of the press: zooming out afterwards does not stretch it.
    engine->MainCamera()->orthographicSize *= 1.5f;
    // The larger orthographicSize cuts pixels per unit by 1.5, and multiplying restores the value
    // at the press.
    const float ppu = engine->MainCamera()->PixelsPerUnit() * 1.5f;  // pixels per unit at the press
    // Measured with the new zoom this travel would be 0.08 * 1.5 = 0.12 units and would count as a
    // drag; with the zoom of the press it stays 0.08.
    engine->GetInput().QueueFingerMove(0, px + eng::Vec2{0.08f * ppu, 0.f});
    Frames(1);
    EXPECT_EQ(Copies(), 0);
    engine->GetInput().QueueFingerMove(0, px + eng::Vec2{0.12f * ppu, 0.f});
    Frames(1);
    EXPECT_EQ(Copies(), 1);
    engine->GetInput().QueueFingerUp(0, px);
    Frames(1);
    EXPECT_EQ(Copies(), 0);
}

TEST_F(SeedToolTest, ClosingThePopupMidDragEndsTheDrag) {
    ToolCrops& icon = Icon(0);
    Press(icon.Object().Position().xy());
    Move(icon.Object().Position().xy() + eng::Vec2{0.5f, 0.f});
    ASSERT_EQ(Copies(), 1);
    tool().DisableTool();
    Frames(1);
    EXPECT_EQ(Copies(), 0);
    EXPECT_FALSE(tool().dragging);
    EXPECT_FALSE(CamLocked());
    EXPECT_EQ(tool().ToolCrop->LocalScale(), eng::Vec2(1.f, 1.f));
    EXPECT_EQ(icon.sprRenderer->color, eng::Color::White());
    // The finger is still down after the popup closed; lifting it ends the touch with no drag left
    // to finish.
    Release({0.f, 0.f});
}

}  // namespace
}  // namespace farm

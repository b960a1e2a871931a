/*
 * Tests how a held finger picks up an object, carries it from cell to cell and drops it, and how
 * that gesture is told apart from a tap or a slide. Most tests send presses and drags through the
 * input and read the state of the object's move member; one calls the pointer methods directly. A
 * move begins after a long enough hold, turns the object red while it overlaps another, and ends
 * by saving the new cell or returning to the old one.
 */
#include <gtest/gtest.h>

#include "camera/MainCamera.h"
#include "core/OrderPro.h"
#include "engine/SpriteRenderer.h"
#include "objects/ObjectsTestSupport.h"

namespace farm {
namespace {

// Moves are driven through the bench (decoration kind 1) and a crop field, as a finger does.
class MoveMechanismTest : public test::ObjectsFixture {
  protected:
    eng::Vec2 home;
    void SetUp() override {
        ObjectsFixture::SetUp();
        home = Cell(12, 13);
    }
    // Green and blue of the overlap tint, about 0.498; red stays at 1.
    static constexpr float kRed = 127.f / 255.f;
};

TEST_F(MoveMechanismTest, LongPressStartsAMoveThatFollowsTheCellsAndSavesAFreeDrop) {
    Decorate* d = NewDecorate(1, home);
    ASSERT_NE(d, nullptr);
    Press(home);
    EXPECT_EQ(d->move.CurrentColor(), (eng::Color{0.6f, 0.6f, 0.6f, 1.f}));
    // The two waits bracket the hold time: no move after 0.55 s, a move by 0.70 s.
    Seconds(0.55);
    EXPECT_FALSE(d->move.dragging);
    Seconds(0.15);
    ASSERT_TRUE(d->move.dragging);
    EXPECT_EQ(d->move.CurrentColor(), eng::Color::White());
    EXPECT_EQ(d->move.CurrentLayer(), "Move");
    // The body exists just for the length of the move and is gone again after the release.
    EXPECT_TRUE(d->move.rgb2D);
    EXPECT_TRUE(MainCamera::instance->camLock);

    const eng::Vec2 target = Cell(14, 13);
    DragTo(target + eng::Vec2{0.1f, 0.05f});  // anywhere inside the cell's diamond
    // The small offset within the cell is dropped: the object sits exactly on the cell position.
    EXPECT_EQ(d->Object().Position().xy(), target);
    Release(target);
    EXPECT_FALSE(d->move.dragging);
    EXPECT_FALSE(d->move.rgb2D);
    EXPECT_FALSE(MainCamera::instance->camLock);
    EXPECT_EQ(d->move.CurrentLayer(), "Default");
    // After the drop, the order is the base for the new y plus the offset of the renderer's group.
    EXPECT_EQ(d->orderPro[0].SprRenderer[0]->order, BaseOrder(target.y) + d->orderPro[0].order);
    EXPECT_FLOAT_EQ(store().GetFloat(SaveKeys::Pos("DCR", 'X', 1, 0)), target.x);
    EXPECT_FLOAT_EQ(store().GetFloat(SaveKeys::Pos("DCR", 'Y', 1, 0)), target.y);
}

TEST_F(MoveMechanismTest, RedOverAnotherFootAndABlockedDropReturnsUnsaved) {
    Decorate* d = NewDecorate(1, home);
    const eng::Vec2 other = Cell(14, 13);
    ASSERT_NE(NewField(other), nullptr);
    LongPress(home);
    ASSERT_TRUE(d->move.dragging);
    DragTo(other);
    // The contact with the field is reported by a frame, so the overlap cannot be read straight
    // after the drag.
    Frames(1);
    EXPECT_TRUE(d->move.overlap);
    EXPECT_EQ(d->move.CurrentColor(), (eng::Color{1.f, kRed, kRed, 1.f}));
    DragTo(Cell(16, 13));
    Frames(1);
    EXPECT_FALSE(d->move.overlap);
    // The tint has to go as soon as the contact ends, with the move still running.
    EXPECT_EQ(d->move.CurrentColor(), eng::Color::White());
    DragTo(other);
    Frames(1);
    ASSERT_TRUE(d->move.overlap);
    Release(other);
    // A drop on an occupied cell puts the object back where the move began and leaves the saved
    // position alone.
    EXPECT_EQ(d->Object().Position().xy(), home);
    EXPECT_EQ(d->move.CurrentColor(), eng::Color::White());
    // The contact count is reset at the drop, since the ending contacts would otherwise carry over
    // into the next move.
    EXPECT_EQ(d->move.coutTrigger, 0);
    EXPECT_FLOAT_EQ(store().GetFloat(SaveKeys::Pos("DCR", 'X', 1, 0)), home.x);
    EXPECT_EQ(d->orderPro[0].SprRenderer[0]->order, BaseOrder(home.y) + d->orderPro[0].order);
    Frames(2);
    EXPECT_EQ(d->move.coutTrigger, 0);  // contacts ending after the drop are not counted
}

TEST_F(MoveMechanismTest, FieldMoveCarriesItsFootOnTheShadow) {
    Field* f = NewField(home);
    ASSERT_NE(NewDecorate(1, Cell(14, 13)), nullptr);
    LongPress(home);
    ASSERT_TRUE(f->move.dragging);
    // For a field the moving body sits on its child named Shadow, so the contacts come from there.
    EXPECT_EQ(f->move.rgb2D->Object().Name(), "Shadow");
    DragTo(Cell(14, 13));
    Frames(1);
    EXPECT_TRUE(f->move.overlap);
    EXPECT_EQ(f->move.CurrentColor(), (eng::Color{1.f, kRed, kRed, 1.f}));
}

// Pointer travel is measured on screen: a finger that slides counts, even if the world point under it stays.
TEST_F(MoveMechanismTest, SlidingFingerCancelsTheLongPressAndIsNoTap) {
    Decorate* d = NewDecorate(1, home);
    Press(home);
    const eng::Vec2 px = ToScreen(home);
    DragPixels({px.x + 40.f, px.y});  // 0.4 world units at the starting zoom
    EXPECT_EQ(d->move.CurrentColor(), eng::Color::White());
    EXPECT_FALSE(d->move.isRunIE);
    // Well past the hold time, to show that the cancelled wait does not start a move later.
    Seconds(1);
    EXPECT_FALSE(d->move.dragging);
    engine->GetInput().QueueFingerUp(0, {px.x + 40.f, px.y});
    Frames(1);
    EXPECT_FALSE(d->rotation);  // the release was not a tap
}

TEST_F(MoveMechanismTest, ShortReleaseIsATap) {
    Decorate* d = NewDecorate(1, home);
    Press(home);
    // Shorter than the hold, and the 0.05 units of travel on release are too little to count as a
    // slide.
    Seconds(0.3);
    Release(home + eng::Vec2{0.05f, 0.f});
    EXPECT_FALSE(d->move.dragging);
    EXPECT_TRUE(d->rotation);
}

// Pens come with their own issue; this stand-in carries the pen's row of the move table.
class PenStandIn : public eng::Component {
  public:
    MoveMechanism move;
    void Register() override { move.Attach(*this, MoveKind::Breed, Object()); }
};

TEST_F(MoveMechanismTest, PenWhitensOnlyBeforeAMoveSoTheOverlapTintStays) {
    eng::SceneObject* o = engine->NewObject("Pen");
    o->SetPosition({home.x, home.y, 0.f});
    auto* sr = o->AddComponent<eng::SpriteRenderer>();
    auto* pen = o->AddComponent<PenStandIn>();
    Frames(1);
    // A single group with offset 0 gives the mechanism one sprite to tint.
    pen->move.orderPro = {{0, {sr->RefTo(sr)}}};
    eng::PointerEvent e;
    e.world = home;
    e.screenPixels = ToScreen(home);
    pen->move.PointerDown(e);
    // Starts the move at once instead of waiting for the hold, then reports an overlap by hand, so
    // no physics contact is needed.
    pen->move.StartMove();
    pen->move.Overlap();
    // Travel this long whitens a pen that is merely pressed; during a move it must not wipe out
    // the red.
    e.screenPixels.x += 40.f;  // 0.4 world units
    pen->move.PointerDrag(e);
    EXPECT_EQ(pen->move.CurrentColor(), (eng::Color{1.f, kRed, kRed, 1.f}));
    pen->move.PointerUp(e);
    EXPECT_EQ(pen->move.CurrentColor(), eng::Color::White());
}

// Pins the settings in which the kinds differ. Review takes no part in long presses and gets no
// body, and a decoration, unlike a field, leaves the tools open when its move starts.
TEST(MoveVariantTest, TableRowsDiffer) {
    EXPECT_FLOAT_EQ(MoveVariant::Of(MoveKind::Field).indicatorLift, 0.5f);
    EXPECT_FLOAT_EQ(MoveVariant::Of(MoveKind::Breed).indicatorLift, 0.3f);
    EXPECT_TRUE(MoveVariant::Of(MoveKind::Field).closesToolsAtMove);
    EXPECT_FALSE(MoveVariant::Of(MoveKind::Decorate).closesToolsAtMove);
    EXPECT_FALSE(MoveVariant::Of(MoveKind::Review).longPress);
    EXPECT_FALSE(MoveVariant::Of(MoveKind::Review).addsBody);
    EXPECT_TRUE(MoveVariant::Of(MoveKind::Breed).whitensAtThreshold);
}

}  // namespace
}  // namespace farm

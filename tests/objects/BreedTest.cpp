/*
 * Drives animal pens through simulated taps, drags, presses and frames, then compares the pen's
 * own fields with the coins, the popups and the saved keys. A typical test creates a pen with
 * NewPen, opens its popups by tapping the house, drags an animal copy over it and lets go, running
 * a frame where contacts or removals have to settle. Restart builds the scene again from the
 * store, so a pen pointer taken earlier must be looked up anew. The store and the device log
 * outlive it, which lets tests plant damaged values and read the reaction.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "core/CatalogRecords.h"
#include "objects/PenFixture.h"
#include "shop/ManagerShop.h"
#include "tools/Notification.h"

namespace farm {
namespace {

// The base fixture is set up before Cell is asked for the position that most pens here share.
class BreedTest : public test::PenFixture {
  protected:
    eng::Vec2 at;
    void SetUp() override {
        PenFixture::SetUp();
        at = Cell(12, 13);
    }
    bool Popup(eng::SceneObject& popup) { return popup.ActiveInHierarchy(); }
};

TEST_F(BreedTest, EveryKindHasItsPlacesDrawnBetweenHouseAndRail) {
    for (int k = 0; k < static_cast<int>(catalogs->cages.Data.size()); ++k) {
        SCOPED_TRACE(k);
        // Kinds are placed two columns apart, so kind 3 goes to column 8 and all the pens can
        // stand at once.
        Breed* pen = NewPen(k, Cell(2 + 2 * k, 4));
        ASSERT_NE(pen, nullptr);
        const int places = catalogs->cages.Data[static_cast<std::size_t>(k)].inforCage.amountPet;
        EXPECT_EQ(pen->Places(), places);
        EXPECT_EQ(pen->AmountPet(), places);
        // Drawing order follows the y of the pen object, which is read here instead of the y of
        // the requested cell.
        const int base = BaseOrder(pen->Object().Position().y);
        EXPECT_EQ(pen->houseRenderer->order, base);
        // Starts far above the scene so that the first place passes the comparison.
        float lastY = 1e9f;
        for (int i = 0; i < places; ++i) {
            // The orders form one unbroken run: with 4 places the house has base, the animals base
            // + 1 to base + 4, and the rail base + 5. A gap or overlap would draw an animal behind
            // the house or before the rail.
            EXPECT_EQ(pen->ren[static_cast<std::size_t>(i)]->Order(), base + i + 1);
            // Later places stand in front, so their higher order draws them over the earlier ones.
            const float y = pen->Animal[static_cast<std::size_t>(i)]->Position().y;
            EXPECT_LE(y, lastY);
            lastY = y;
        }
        EXPECT_EQ(pen->crossbarRenderer->order, base + places + 1);
        // The places exist from the start but stay hidden until an animal is previewed or bought.
        EXPECT_EQ(Shown(*pen), std::vector<bool>(static_cast<std::size_t>(places), false));
    }
}

TEST_F(BreedTest, NewPenSavesItsKeysAtTheRootsPosition) {
    Breed* pen = NewPen(0, at);
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(pen->idSeri, 0);
    // Keys are built from kind and serial, so the first pen of kind 0 uses the pair 0, 0.
    EXPECT_EQ(store().GetInt(SaveKeys::StatusBreed(0, 0)), 0);
    EXPECT_EQ(store().GetInt(SaveKeys::NumberAnimal(0, 0)), 0);
    EXPECT_FLOAT_EQ(store().GetFloat(SaveKeys::Pos("Breed", 'X', 0, 0)), at.x);
    EXPECT_FLOAT_EQ(store().GetFloat(SaveKeys::Pos("Breed", 'Y', 0, 0)), at.y);
    EXPECT_TRUE(store().HasKey(SaveKeys::Pos("Breed", 'Z', 0, 0)));
}

TEST_F(BreedTest, DraggedAnimalShowsThePlaceAndIsBoughtWhenLetGoOverThePen) {
    Breed* pen = NewPen(0, at);
    Tap(House(*pen));
    ASSERT_TRUE(Popup(FoodPopup(0)));
    ASSERT_TRUE(Popup(AnimalPopup(0)));
    // The tap records the kind and serial of the tapped pen in the tool, which is how a later drop
    // knows the pen it belongs to.
    EXPECT_EQ(tool().idBreed, 0);
    EXPECT_EQ(tool().idSeriBreed, 0);

    DragAnimalOver(0, On(*pen));
    EXPECT_EQ(Copies(), 1);
    EXPECT_TRUE(tool().dragging);
    // The preview uses the next free place, index 0 in an empty pen, while numberAnimal stays
    // unchanged until the release.
    EXPECT_EQ(Shown(*pen), (std::vector<bool>{true, false, false, false}));
    // Its first frame as a preview saves the animal's keys.
    EXPECT_TRUE(store().HasKey(SaveKeys::StatusAnimal(0, 0, 0)));
    // Four world units to the side takes the copy off the pen, and the preview has to disappear
    // without a purchase.
    DragTo(at + eng::Vec2{4.f, 0.f});
    Frames(1);
    EXPECT_EQ(Shown(*pen), (std::vector<bool>{false, false, false, false}));
    DragTo(On(*pen));
    Frames(1);
    Release(On(*pen));
    Frames(1);
    EXPECT_EQ(Copies(), 0);
    EXPECT_EQ(pen->numberAnimal, 1);
    EXPECT_EQ(store().GetInt(SaveKeys::NumberAnimal(0, 0)), 1);
    // One animal costs 20 coins, taken from the starting 200.
    EXPECT_EQ(Coins(), 180);
    EXPECT_EQ(Shown(*pen), (std::vector<bool>{true, false, false, false}));
    EXPECT_TRUE(Popup(AnimalPopup(0)));
    EXPECT_FALSE(CamLocked());

    // Three more purchases fill the four places: 200 - 4 × 20 = 120 coins, and status turns to 1,
    // which marks a full pen.
    for (int i = 0; i < 3; ++i) BuyAnimal(*pen);
    EXPECT_EQ(pen->numberAnimal, 4);
    EXPECT_EQ(pen->status, 1);
    EXPECT_EQ(store().GetInt(SaveKeys::StatusBreed(0, 0)), 1);
    EXPECT_EQ(Coins(), 120);
    EXPECT_FALSE(Popup(AnimalPopup(0)));  // closed by the last purchase
    // A full pen offers only its food.
    Tap(House(*pen));
    EXPECT_TRUE(Popup(FoodPopup(0)));
    EXPECT_FALSE(Popup(AnimalPopup(0)));
}

TEST_F(BreedTest, WithoutCoinsTheAnimalIsWithdrawnAndNothingIsCharged) {
    Breed* pen = NewPen(0, at);
    // One coin short of the price of 20, the closest amount that must still be refused.
    ManagerCoin::ins->set_coin(19);
    BuyAnimal(*pen);
    EXPECT_EQ(pen->numberAnimal, 0);
    EXPECT_EQ(Coins(), 19);
    EXPECT_EQ(Shown(*pen), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(Notification::ins->Belowtext->text, "You don't enough coin!");
}

TEST_F(BreedTest, OnlyThePenWhosePopupIsOpenTakesTheAnimal) {
    Breed* first = NewPen(0, at);
    // The second pen has the same kind as the first, so kind alone cannot decide who takes the
    // animal; the third pen covers a different kind.
    Breed* second = NewPen(0, Cell(16, 13));
    Breed* duck = NewPen(1, Cell(12, 17));
    Tap(House(*first));
    // The popup belongs to the first pen, so hovering over its neighbour must not even show a
    // preview.
    DragAnimalOver(0, On(*second));
    EXPECT_EQ(Shown(*second), (std::vector<bool>{false, false, false, false}));
    Release(On(*second));
    DragAnimalOver(0, On(*duck));
    Release(On(*duck));
    Frames(1);
    EXPECT_EQ(second->numberAnimal, 0);
    EXPECT_EQ(duck->numberAnimal, 0);
    EXPECT_EQ(first->numberAnimal, 0);
    EXPECT_EQ(Coins(), 200);
}

// However many of the copy's contacts end in the release frame, the release buys one animal.
TEST_F(BreedTest, OneReleaseBuysAtMostOneAnimal) {
    Breed* pen = NewPen(0, at);
    Tap(House(*pen));
    DragAnimalOver(0, On(*pen));
    eng::SceneObject* copy = IconOf<ToolAnimal>(AnimalPopup(0)).Animal.get();
    ASSERT_NE(copy, nullptr);
    // Extra colliders give the copy several contacts with the pen, all of which end together when
    // it is removed.
    eng::Collider::AddCircle(*copy, 0.1f, {0.05f, 0.f});
    eng::Collider::AddBox(*copy, {0.2f, 0.2f});
    // The added colliders need a frame to make contact before the finger is lifted.
    Frames(1);
    Release(On(*pen));
    Frames(1);
    EXPECT_EQ(pen->numberAnimal, 1);
    EXPECT_EQ(Coins(), 180);
    EXPECT_EQ(Shown(*pen), (std::vector<bool>{true, false, false, false}));
}

// Another finger, a dialog or the market closes the popups under the dragged copy.
TEST_F(BreedTest, PopupClosedMidDragDropsTheCopyAsADragAway) {
    Breed* pen = NewPen(0, at);
    Tap(House(*pen));
    DragAnimalOver(0, On(*pen));
    ASSERT_EQ(Shown(*pen)[0], true);
    // Closes the popups while the finger is still down, so the drag has to be undone without a
    // release: copy gone, preview hidden, camera unlocked.
    tool().DisableTool();
    Frames(1);
    EXPECT_EQ(Copies(), 0);
    EXPECT_EQ(pen->numberAnimal, 0);
    EXPECT_EQ(Coins(), 200);
    EXPECT_EQ(Shown(*pen)[0], false);
    EXPECT_FALSE(tool().dragging);
    EXPECT_FALSE(CamLocked());
    // The finger lifts later over the pen, with no copy left to drop, and must not buy anything.
    Release(On(*pen));
    Frames(1);
    EXPECT_EQ(pen->numberAnimal, 0);
    // The icon is whole again for the next drag.
    BuyAnimal(*pen);
    EXPECT_EQ(pen->numberAnimal, 1);
}

TEST_F(BreedTest, TapByMarketMode) {
    Breed* pen = NewPen(0, at);
    // While placing, a tap on the house brings up the guide instead of the food popup.
    ManagerShop::ins->status = MarketMode::Placing;
    Tap(House(*pen));
    EXPECT_FALSE(Popup(FoodPopup(0)));
    EXPECT_TRUE(ManagerShop::ins->GuideActive());

    ManagerShop::ins->status = MarketMode::Normal;
    BuyAnimal(*pen);
    // The next place shown once as a preview has saved its keys; the removal takes them too.
    DragAnimalOver(0, On(*pen));
    // Leaving the pen before the release keeps this a preview, so place 1 has saved keys although
    // just one animal was bought.
    DragTo(at + eng::Vec2{4.f, 0.f});
    Release(at + eng::Vec2{4.f, 0.f});
    ASSERT_TRUE(store().HasKey(SaveKeys::StatusAnimal(0, 0, 1)));
    ManagerShop::ins->status = MarketMode::Clearing;
    Tap(House(*pen));
    Frames(1);
    EXPECT_TRUE(engine->FindAll<Breed>().empty());
    EXPECT_TRUE(engine->FindAll<Animal>().empty());
    // Searches by prefix instead of by exact key, so leftovers of places that were merely
    // previewed are found too. rfind with position 0 returns 0 only when the key starts with the
    // prefix.
    for (const char* prefix : {"StatusBreed", "NumberAnimal", "PosBreed", "StatusAnimal", "TimeLiveAnimal",
                               "TimeLastAnimal", "EpochTimeLastAnimal"})
        for (const std::string& key : store().Keys()) EXPECT_NE(key.rfind(prefix, 0), 0u) << key;
    // The removed pen's serial goes into the freed list of its kind.
    EXPECT_EQ(ManagerBreed::ins->Freed(0), std::vector<int>({0}));
}

TEST_F(BreedTest, RestoreShowsTheBoughtPlaces) {
    Breed* pen = NewPen(0, at);
    BuyAnimal(*pen);
    BuyAnimal(*pen);
    BuyAnimal(*pen);
    Restart();
    Frames(1);
    Breed* back = engine->FindAll<Breed>().at(0);
    EXPECT_EQ(back->numberAnimal, 3);
    // Three of four places are taken, so the pen is not full and its status stays 0.
    EXPECT_EQ(back->status, 0);
    EXPECT_EQ(Shown(*back), (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(engine->FindAll<Animal>().size(), 4u);  // the inactive place counts too
}

// One row holds the status and count written to the store, followed by the values the pen must
// have after loading.
struct DamagedPen {
    int status;
    int number;
    int expectStatus;
    int expectNumber;
};

TEST_F(BreedTest, DamagedCountsAreClampedAndTheStatusMadeToMatch) {
    // The count is first limited to 0 to 4, then the status is derived from it: 1 for a full pen,
    // otherwise 0. So 9 animals become 4 with status 1, while status 1 with 2 animals keeps the
    // animals and drops to 0.
    const DamagedPen cases[] = {
        {0, -3, 0, 0}, {0, 9, 1, 4}, {1, 2, 0, 2}, {5, 4, 1, 4}, {0, 4, 1, 4},
    };
    for (const DamagedPen& c : cases) {
        SCOPED_TRACE(::testing::Message() << "status " << c.status << " animals " << c.number);
        Restart();
        // Clears the pen left by the previous row, so that at(0) below finds the new one.
        for (Breed* b : engine->FindAll<Breed>())
            ManagerBreed::ins->RegisterDeleteBreed(0, b->idSeri, &b->Root());
        Frames(1);
        Breed* pen = NewPen(0, at);
        ASSERT_NE(pen, nullptr);
        // The serial is read from the pen because earlier rows have already used and released
        // serials.
        const int s = pen->idSeri;
        // Written past the live pen, so the values take effect when the restart loads them.
        store().SetInt(SaveKeys::StatusBreed(0, s), c.status);
        store().SetInt(SaveKeys::NumberAnimal(0, s), c.number);
        // Remembers the length of the log so that notes from earlier rows are not counted for this
        // one.
        const std::size_t logged = device.LogLines().size();
        Restart();
        Frames(1);
        Breed* back = engine->FindAll<Breed>().at(0);
        EXPECT_EQ(back->status, c.expectStatus);
        EXPECT_EQ(back->numberAnimal, c.expectNumber);
        EXPECT_EQ(store().GetInt(SaveKeys::StatusBreed(0, s)), c.expectStatus);
        EXPECT_EQ(store().GetInt(SaveKeys::NumberAnimal(0, s)), c.expectNumber);
        const std::vector<bool> shown = Shown(*back);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), true), c.expectNumber);
        const auto& lines = device.LogLines();
        const bool noted =
            std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(logged), lines.end(),
                        [](const std::string& l) { return l.find("pen 0/") != std::string::npos; });
        // A note is expected exactly when loading had to change something. All rows here are
        // damaged; a sound one such as status 0 with 2 animals would require silence.
        EXPECT_EQ(noted, c.status != c.expectStatus || c.number != c.expectNumber);
    }
}

TEST_F(BreedTest, LongPressMovesThePenWithItsAnimalsAndSavesTheRoot) {
    Breed* pen = NewPen(0, at);
    BuyAnimal(*pen);
    const eng::Vec2 target = Cell(16, 13);
    Press(House(*pen));
    EXPECT_LT(pen->houseRenderer->color.r, 0.5f);
    EXPECT_LT(pen->ren[0]->GetColor().r, 0.5f);  // the press darkens the animals too
    // Longer than the hold that starts a move.
    Seconds(0.7);
    ASSERT_TRUE(pen->move.dragging);
    EXPECT_EQ(pen->ren[0]->Layer(), "Move");
    // The root goes to the cell under the finger.
    DragTo(target);
    Release(target);
    // The comparison is exact because the root snaps to the cell position.
    EXPECT_EQ(pen->Root().Position().xy(), target);
    EXPECT_FLOAT_EQ(store().GetFloat(SaveKeys::Pos("Breed", 'X', 0, 0)), target.x);
    EXPECT_EQ(pen->ren[0]->Layer(), "Default");
    EXPECT_EQ(pen->ren[0]->GetColor(), eng::Color::White());
    // The drop computes the drawing order again from the pen's new y.
    EXPECT_EQ(pen->houseRenderer->order, BaseOrder(pen->Object().Position().y));
}

}  // namespace
}  // namespace farm

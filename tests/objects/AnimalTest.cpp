/*
 * Follows pen animals through their cycle: hungry at status 0, producing with a countdown at 1,
 * ready at 2, and hungry again after the harvest. The tests act as a player would, tapping the
 * pen's house or an animal to open a popup and then dragging its food or harvest icon across the
 * animals. They check the live animal and its store keys side by side, since a restart rebuilds
 * the animal from those keys. The restore cases and the background test cover time that passes
 * while no frames run.
 */
#include <ostream>

#include <gtest/gtest.h>

#include "core/ManagerGame.h"
#include "engine/WorldText.h"
#include "objects/PenFixture.h"
#include "shell/ManagerAudio.h"
#include "tools/ExperienceCoin.h"
#include "tools/Notification.h"

namespace farm {
namespace {

// Starts with one empty pen of kind 0; its helpers buy, feed and harvest through the same taps and
// drags a player makes.
class AnimalTest : public test::PenFixture {
  protected:
    eng::Vec2 at;
    // Points into the running scene, so a test that calls Restart has to look the pen up again
    // before using it or A().
    Breed* pen = nullptr;
    void SetUp() override {
        PenFixture::SetUp();
        at = Cell(12, 13);
        pen = NewPen(0, at);
    }
    /// A pen with `count` chickens and `food` units of chicken feed, its popups closed.
    void Stock(int count, int food) {
        for (int i = 0; i < count; ++i) BuyAnimal(*pen);
        ManagerFoods::ins->RecieveFoods(0, food);
        tool().DisableTool();
    }
    Animal& A(int place) { return *AnimalAt(*pen, place); }
    // Positions are gathered before the drag starts, so the path does not follow an animal that
    // moves meanwhile.
    std::vector<eng::Vec2> Bodies(int count) {
        std::vector<eng::Vec2> points;
        for (int i = 0; i < count; ++i) points.push_back(Body(A(i)));
        return points;
    }
    void Feed(int count) {
        // The tap opens the popup that holds the icon, so it has to come before the drag.
        Tap(House(*pen));
        DragThrough(FoodIcon(0), Bodies(count));
    }
    void Harvest(int count) {
        Tap(House(*pen));
        DragThrough(HarvestIcon(0), Bodies(count));
    }
    int Stored(const std::string& key) { return store().GetInt(key); }
};

TEST_F(AnimalTest, AnimalSavesItselfAtItsFirstFrame) {
    Stock(1, 0);
    Animal& a = A(0);
    EXPECT_EQ(a.idSeriBreads, 0);
    EXPECT_EQ(a.totalTime, 120);
    EXPECT_EQ(a.AnimationName(), "doi");
    EXPECT_EQ(Stored(SaveKeys::StatusAnimal(0, 0, 0)), 0);
    EXPECT_EQ(Stored(SaveKeys::TimeLiveAnimal(0, 0, 0)), 0);
    EXPECT_EQ(Stored(SaveKeys::TimeLastAnimal(0, 0, 0)), ManagerGame::FoldRealTime(3, 10, 10, 0, 0));
    // The folded time is stored together with a second key derived from its name.
    EXPECT_TRUE(store().HasKey(SaveKeys::EpochOf(SaveKeys::TimeLastAnimal(0, 0, 0))));
}

TEST_F(AnimalTest, OneDragFeedsEachHungryAnimalWhileTheStockLasts) {
    // Three animals but two units of feed, so the drag runs out of stock at the third.
    Stock(3, 2);
    Tap(House(*pen));
    ToolCage& food = IconOf<ToolCage>(FoodPopup(0));
    // The resting places are noted before the press moves the icon and its label; the end of the
    // test compares against them.
    const eng::Vec3 home = food.Object().Position();
    const eng::Vec3 label = food.Quantity->Position();
    EXPECT_EQ(food.Quantity->GetComponent<eng::WorldText>()->text, "2");
    Press(home.xy());
    // The press lifts the icon by 0.1 and sets its label 0.7 above the icon's resting height.
    EXPECT_NEAR(food.Object().Position().y, home.y + 0.1f, 1e-4);
    EXPECT_NEAR(food.Quantity->Position().y, home.y + 0.7f, 1e-4);
    EXPECT_TRUE(CamLocked());
    EXPECT_EQ(ManagerFoods::ins->idFoodNow, 0);
    // A frame runs at each stop so the drag is handled over that animal before moving on.
    for (const eng::Vec2 p : Bodies(3)) {
        DragTo(p);
        Frames(1);
    }
    Release(Body(A(2)));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(A(i).status, 1);
        EXPECT_EQ(A(i).AnimationName(), "an");
        EXPECT_EQ(A(i).timeLive, 120);
        EXPECT_EQ(Stored(SaveKeys::StatusAnimal(0, 0, i)), 1);
        EXPECT_EQ(Stored(SaveKeys::TimeLiveAnimal(0, 0, i)), 120);
    }
    EXPECT_EQ(A(2).status, 0);
    EXPECT_EQ(A(2).AnimationName(), "doi");
    EXPECT_EQ(Notification::ins->Belowtext->text, "Not enough food, you can buy more from the market!");
    EXPECT_EQ(ManagerFoods::ins->NumberFood(0), 0);
    EXPECT_EQ(food.Quantity->GetComponent<eng::WorldText>()->text, "0");
    // The icon and its label go back into the popup.
    EXPECT_EQ(food.Object().Position(), home);
    EXPECT_EQ(food.Quantity->Position(), label);
    EXPECT_FALSE(tool().dragging);
    EXPECT_FALSE(CamLocked());
}

TEST_F(AnimalTest, FoodAndToolsOfAnotherKindAreIgnored) {
    Stock(1, 3);
    // Kind 1 has stock of its own, so the refusal comes from the kind and not from an empty store.
    ManagerFoods::ins->RecieveFoods(1, 3);
    tool().ShowToolCage(1, {at.x - 1.5f, at.y + 1.f, 0.f});
    DragThrough(FoodIcon(1), Bodies(1));
    EXPECT_EQ(A(0).status, 0);
    EXPECT_EQ(ManagerFoods::ins->NumberFood(1), 3);
    EXPECT_EQ(Notification::ins->Belowtext->text, "");
    tool().DisableTool();
    Feed(1);
    // One second past the 120-second countdown, so the animal is surely ready.
    Seconds(121);
    ASSERT_EQ(A(0).status, 2);
    tool().ShowToolCage(1, {at.x - 1.5f, at.y + 1.f, 0.f});
    DragThrough(HarvestIcon(1), Bodies(1));
    EXPECT_EQ(A(0).status, 2);
    EXPECT_TRUE(engine->FindAll<ExperienceCoin>().empty());
}

TEST_F(AnimalTest, ProduceThenHarvestEveryReadyAnimalInOneDrag) {
    // With two units for three animals the third stays hungry, and the harvest drag must pass over
    // it without effect.
    Stock(3, 2);
    Feed(3);
    Seconds(60);
    EXPECT_EQ(A(0).timeLive, 60);
    EXPECT_EQ(Stored(SaveKeys::TimeLiveAnimal(0, 0, 0)), 60);
    // 60 and 61 seconds make 121, just past the 120 needed.
    Seconds(61);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(A(i).status, 2);
        EXPECT_EQ(A(i).AnimationName(), "lo");
        EXPECT_EQ(Stored(SaveKeys::StatusAnimal(0, 0, i)), 2);
    }
    Harvest(3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(A(i).status, 0);
        EXPECT_EQ(A(i).AnimationName(), "doi");
        EXPECT_EQ(Stored(SaveKeys::StatusAnimal(0, 0, i)), 0);
    }
    // One flight per product, pending in the store until it lands.
    EXPECT_EQ(engine->FindAll<ExperienceCoin>().size(), 2u);
    // Two products were harvested, so each flight carries 15 coins and 3 experience.
    EXPECT_EQ(Stored(SaveKeys::FlightCoinPending()), 30);
    EXPECT_EQ(Stored(SaveKeys::FlightExpPending()), 6);
    const int coins = Coins();
    // The cap of 900 frames turns a flight that never lands into a failed check instead of an
    // endless loop.
    for (int i = 0; i < 900 && !engine->FindAll<ExperienceCoin>().empty(); ++i) Frames(1);
    EXPECT_EQ(Coins(), coins + 30);
    EXPECT_EQ(Stored(SaveKeys::Experience()), 6);
    EXPECT_EQ(Stored(SaveKeys::FlightCoinPending()), 0);
}

TEST_F(AnimalTest, TapShowsTheFoodPopupAndTheClockOfItsState) {
    Stock(1, 1);
    // Empties the record of played sounds, so the later check sees only those of the tap.
    ManagerAudio::ins->TakePlayed();
    Tap(Body(A(0)));
    EXPECT_TRUE(FoodPopup(0).ActiveInHierarchy());
    EXPECT_FALSE(AnimalPopup(0).ActiveInHierarchy());
    EXPECT_EQ(FoodPopup(0).Position(), eng::Vec3(On(*pen).x - 1.5f, On(*pen).y + 1.f, 0.f));
    const DetailClock& clock = tool().detailClock;
    EXPECT_TRUE(clock.CheckShow);
    EXPECT_EQ((std::array<int, 4>{clock.Stype, clock.Product, clock.IdProduct, clock.IdShow}),
              (std::array<int, 4>{1, 0, 0, 0}));
    EXPECT_EQ(tool().ClockText(), "Hungry");
    EXPECT_EQ(ManagerAudio::ins->TakePlayed(), std::vector<Audio>{Audio::Click});

    DragThrough(FoodIcon(0), Bodies(1));
    Tap(Body(A(0)));
    EXPECT_EQ(tool().ClockText(), "2 min 0 sec");
    Seconds(1);
    EXPECT_EQ(tool().ClockText(), "1 min 59 sec");  // refreshed by each tick
    // With the second already passed this makes 120, the whole countdown.
    Seconds(119);
    EXPECT_EQ(tool().ClockText(), "Harvest");
    EXPECT_FLOAT_EQ(tool().ClockFill(), 1.f);

    // A press that turns into a pan opens nothing and plays nothing; the press swells the animal a hair.
    tool().DisableTool();
    ManagerAudio::ins->TakePlayed();
    const eng::Vec2 scale = A(0).Object().LocalScale();
    Press(Body(A(0)));
    EXPECT_FLOAT_EQ(A(0).Object().LocalScale().x, scale.x + 0.0002f);
    // Moving half a unit turns the press into a pan, which must also undo the swelling.
    DragTo(Body(A(0)) + eng::Vec2{0.5f, 0.f});
    EXPECT_EQ(A(0).Object().LocalScale(), scale);
    Release(Body(A(0)));
    EXPECT_FALSE(tool().detailClock.CheckShow);
    EXPECT_FALSE(FoodPopup(0).ActiveInHierarchy());
    EXPECT_TRUE(ManagerAudio::ins->TakePlayed().empty());
}

// Restore: a producing animal catches up by the real seconds since its last save; damaged values never
// crash and are logged.
struct RestoreCase {
    const char* name;
    // Clock time at which the animal is bought and saved; the game is then started again at the
    // restored time.
    const char* saved;
    const char* restored;
    // Status and seconds left as written to the store, which may be values the game itself would
    // not save.
    int status;
    int left;
    int expectStatus;
    // Compared only when the expected status is 1, so the zeros in other cases are not checked.
    int expectLeft;
    const char* animation;
    bool logged;
};

// GoogleTest finds this by its name and prints the case's name in place of raw bytes.
void PrintTo(const RestoreCase& c, std::ostream* os) {
    *os << c.name;
}

class AnimalRestore : public AnimalTest, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(AnimalRestore, CatchesUpFromTheSavedClock) {
    const RestoreCase& c = GetParam();
    Restart(c.saved);
    Frames(1);
    // Restart replaced the scene, so the pointer from SetUp no longer serves.
    pen = engine->FindAll<Breed>().at(0);
    Stock(1, 0);
    // Only the store changes; the time of the last save stays at the saved clock, which gives the
    // catch-up its starting point.
    store().SetInt(SaveKeys::StatusAnimal(0, 0, 0), c.status);
    store().SetInt(SaveKeys::TimeLiveAnimal(0, 0, 0), c.left);
    // Counted just before the second start, so only lines logged during the restore make a
    // difference.
    const std::size_t logged = device.LogLines().size();
    Restart(c.restored);
    Frames(1);
    pen = engine->FindAll<Breed>().at(0);
    EXPECT_EQ(A(0).status, c.expectStatus);
    EXPECT_EQ(A(0).AnimationName(), c.animation);
    if (c.expectStatus == 1) {
        EXPECT_EQ(A(0).timeLive, c.expectLeft);
    }
    // A countdown found run out is ready in memory; the stored status changes only at the harvest.
    const int stored = c.status == 1 || c.status == 2 ? c.status : 0;
    // An unknown status such as 7 is written back as 0, while 1 stays 1 even if the countdown has
    // run out.
    EXPECT_EQ(Stored(SaveKeys::StatusAnimal(0, 0, 0)), stored);
    EXPECT_EQ(Stored(SaveKeys::TimeLiveAnimal(0, 0, 0)), c.left);
    EXPECT_EQ(device.LogLines().size() > logged, c.logged);
}

// The time away is taken off the time left: 100 less 30 seconds leaves 70, and two hours across a
// month or year end take 7200 from 10000, leaving 2800. A clock set back takes nothing off, so 100
// stays 100.
INSTANTIATE_TEST_SUITE_P(Cases, AnimalRestore,
                         ::testing::Values(RestoreCase{"producing", "2026-03-10T10:00:00",
                                                       "2026-03-10T10:00:30", 1, 100, 1, 70, "an", false},
                                           RestoreCase{"done while away", "2026-03-10T10:00:00",
                                                       "2026-03-10T11:00:00", 1, 100, 2, 0, "lo", false},
                                           RestoreCase{"across 31 January", "2026-01-31T23:00:00",
                                                       "2026-02-01T01:00:00", 1, 10000, 1, 2800, "an", false},
                                           RestoreCase{"across the new year", "2026-12-31T23:00:00",
                                                       "2027-01-01T01:00:00", 1, 10000, 1, 2800, "an", false},
                                           RestoreCase{"clock set back", "2026-03-10T10:00:00",
                                                       "2026-03-10T09:00:00", 1, 100, 1, 100, "an", false},
                                           RestoreCase{"ready", "2026-03-10T10:00:00", "2026-03-10T10:00:30",
                                                       2, 0, 2, 0, "lo", false},
                                           RestoreCase{"unknown status", "2026-03-10T10:00:00",
                                                       "2026-03-10T10:00:30", 7, 55, 0, 0, "doi", true},
                                           RestoreCase{"negative time left", "2026-03-10T10:00:00",
                                                       "2026-03-10T10:00:30", 1, -5, 2, 0, "lo", true}),
                         [](const auto& p) { return "Case" + std::to_string(p.index); });

TEST_F(AnimalTest, BackFromTheBackgroundCatchesUp) {
    Stock(1, 1);
    Feed(1);
    // Slightly more than two seconds, so two ticks have passed and 120 is down to 118.
    Seconds(2.1);
    ASSERT_EQ(A(0).timeLive, 118);
    device.Advance(100.0);  // the game was away; no frames ran
    CountdownClock::CatchUpAll(*engine);
    // The 100 seconds away come off the 118 that were left.
    EXPECT_EQ(A(0).timeLive, 18);
    EXPECT_EQ(Stored(SaveKeys::TimeLiveAnimal(0, 0, 0)), 18);
    device.Advance(60.0);
    // Another 60 seconds exceed the 18 left, so the animal becomes ready. Here the store gets
    // status 2 at once, unlike a countdown found run out at a restart.
    CountdownClock::CatchUpAll(*engine);
    EXPECT_EQ(A(0).status, 2);
    EXPECT_EQ(A(0).AnimationName(), "lo");
    EXPECT_EQ(Stored(SaveKeys::StatusAnimal(0, 0, 0)), 2);
}

}  // namespace
}  // namespace farm

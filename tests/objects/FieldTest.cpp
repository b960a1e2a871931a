/*
 * Follows a crop field from planting through growth to harvest, and checks that its countdown
 * agrees with real time when the game is restarted or was in the background. Planted supplies the
 * usual starting point: a field at a fixed cell with seed 0 dropped on it. Growth is advanced
 * either by running frames, which tick the countdown, or by moving the device clock and asking
 * CountdownClock to catch up. The restart tests edit the saved keys first and then look the field
 * up again, as the old pointer no longer applies.
 */
#include <ostream>

#include <gtest/gtest.h>

#include "core/ManagerCoin.h"
#include "core/ManagerGame.h"
#include "engine/UIText.h"
#include "objects/CountdownClock.h"
#include "objects/ObjectsTestSupport.h"
#include "shop/ManagerShop.h"
#include "tools/ExperienceCoin.h"
#include "tools/ManagerTool.h"
#include "tools/Notification.h"

namespace farm {
namespace {

// Wheat, seed 0: price 5, 30 s of growth, harvest 12 coins and 3 experience.
class FieldTest : public test::ObjectsFixture {
  protected:
    eng::Vec2 at;
    void SetUp() override {
        ObjectsFixture::SetUp();
        at = Cell(12, 13);
    }
    // Reads the saved amount, so the coin checks also show that the change reached the store.
    int Coins() { return store().GetInt(SaveKeys::Coin()); }
    // Returns the field even if the seed was refused, for instance for lack of coins; callers
    // check status to see whether it grows.
    Field* Planted() {
        Field* f = NewField(at);
        ManagerTool::ins->idSeed = 0;
        DropSeed(at);
        return f;
    }
};

TEST_F(FieldTest, NewFieldSavesItsKeys) {
    Field* f = NewField(at);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(store().GetInt(SaveKeys::StatusField(0, 0)), 0);
    EXPECT_FLOAT_EQ(store().GetFloat(SaveKeys::Pos("Field", 'X', 0, 0)), at.x);
    EXPECT_FLOAT_EQ(store().GetFloat(SaveKeys::Pos("Field", 'Y', 0, 0)), at.y);
    EXPECT_TRUE(store().HasKey(SaveKeys::TimeLastField(0, 0)));
    // The save time is kept twice, as a folded value and as an epoch value.
    EXPECT_TRUE(store().HasKey(SaveKeys::EpochOf(SaveKeys::TimeLastField(0, 0))));
    EXPECT_EQ(f->CropImage(), "");
}

TEST_F(FieldTest, PlantGrowThroughTheImagesAndHarvestPaysByFlight) {
    Field* f = Planted();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->status, 1);
    // 200 starting coins less the seed price of 5.
    EXPECT_EQ(Coins(), 195);
    EXPECT_TRUE(ManagerTool::ins->collidered);
    EXPECT_EQ(f->CropImage(), "crop_wheat_1");
    EXPECT_EQ(store().GetInt(SaveKeys::TimeLiveField(0, 0)), 30);

    // Half a second beyond a full tick keeps the checks away from the moment the countdown
    // changes.
    Seconds(7.5);  // 22 s left = 30 × 3 ÷ 4
    EXPECT_EQ(f->timeLive, 23);
    EXPECT_EQ(f->CropImage(), "crop_wheat_1");
    // The countdown goes from 23 to 22 and the second image appears, so a limit counts as reached
    // when the time left equals it.
    Seconds(1);
    EXPECT_EQ(f->CropImage(), "crop_wheat_2");
    Seconds(15);  // 7 left = 30 ÷ 4
    EXPECT_EQ(f->timeLive, 7);
    EXPECT_EQ(f->CropImage(), "crop_wheat_3");
    EXPECT_EQ(store().GetInt(SaveKeys::TimeLiveField(0, 0)), 7);
    // The last 7 seconds bring the countdown to 0, where the status becomes 2, ripe.
    Seconds(7);
    EXPECT_EQ(f->status, 2);
    EXPECT_EQ(store().GetInt(SaveKeys::StatusField(0, 0)), 2);
    EXPECT_EQ(f->CropImage(), "crop_wheat_4");

    Tap(at);
    EXPECT_EQ(f->status, 0);
    EXPECT_EQ(store().GetInt(SaveKeys::StatusField(0, 0)), 0);
    EXPECT_EQ(f->CropImage(), "");
    EXPECT_EQ(Coins(), 195);  // paid when the icon arrives
    // Waits until no reward icon is in flight; the limit of 900 frames keeps a stuck icon from
    // hanging the test.
    for (int i = 0; i < 900 && !engine->FindAll<ExperienceCoin>().empty(); ++i) Frames(1);
    // 195 + 12 harvest coins.
    EXPECT_EQ(Coins(), 207);
    EXPECT_EQ(store().GetInt(SaveKeys::Experience()), 3);
}

TEST_F(FieldTest, WithoutCoinsNothingIsPlanted) {
    // One coin below the seed price of 5.
    ManagerCoin::ins->set_coin(4);
    Field* f = Planted();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->status, 0);
    EXPECT_EQ(Coins(), 4);
    EXPECT_EQ(Notification::ins->Belowtext->text, "You dont enough coin to buy seed");
}

TEST_F(FieldTest, PlacingModeTapOnARipeFieldDoesNotHarvest) {
    Field* f = Planted();
    // One second more than the 30 s the crop needs.
    Seconds(31);
    ASSERT_EQ(f->status, 2);
    ManagerShop::ins->status = MarketMode::Placing;
    Tap(at);
    EXPECT_EQ(f->status, 2);
}

TEST_F(FieldTest, ClearingModeTapRemovesTheFieldAndItsKeys) {
    Planted();
    ManagerShop::ins->status = MarketMode::Clearing;
    Tap(at);
    Frames(1);
    EXPECT_TRUE(engine->FindAll<Field>().empty());
    for (const std::string& key :
         {SaveKeys::StatusField(0, 0), SaveKeys::IdSeedField(0, 0), SaveKeys::TimeLiveField(0, 0),
          SaveKeys::TimeLastField(0, 0), SaveKeys::EpochOf(SaveKeys::TimeLastField(0, 0)),
          SaveKeys::Pos("Field", 'X', 0, 0), SaveKeys::Pos("Field", 'Y', 0, 0),
          SaveKeys::Pos("Field", 'Z', 0, 0)})
        EXPECT_FALSE(store().HasKey(key)) << key;
    EXPECT_EQ(ManagerCrop::ins->Freed(0), std::vector<int>({0}));
}

TEST_F(FieldTest, StoredSeedOutsideTheCatalogRestoresEmptyAndPaysNothing) {
    Planted();
    // The field is stored as ripe with an unknown seed, the state in which a tap would otherwise
    // harvest.
    store().SetInt(SaveKeys::StatusField(0, 0), 2);
    store().SetInt(SaveKeys::IdSeedField(0, 0), 99);
    Restart();
    Frames(1);
    Field* f = At<Field>(at);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->status, 0);
    EXPECT_TRUE(LogHas("seed 99"));
    Tap(at);
    // Leaves time for a reward icon to arrive, so an unwanted payment would show up. The 195 coins
    // are what planting left.
    Seconds(3);
    EXPECT_EQ(Coins(), 195);
}

TEST_F(FieldTest, RestoreShowsTheImageOfTheTimeLeft) {
    Planted();
    store().SetInt(SaveKeys::TimeLiveField(0, 0), 8);  // not below 30 ÷ 4 = 7
    Restart();
    Frames(1);
    Field* f = At<Field>(at);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->CropImage(), "crop_wheat_2");
    // One tick takes the 8 seconds left to 7, which reaches the limit for the third image.
    Seconds(1.1);
    EXPECT_EQ(f->CropImage(), "crop_wheat_3");
}

// Catch-up counts real seconds, whatever the folded clock value does across month and year ends.
struct CatchUpCase {
    const char* saved;
    const char* restored;
    // Seconds left on the countdown at the moment of saving.
    int left;
    bool dropEpoch;  // a save from before the epoch key
    int expect;
};

// GoogleTest finds this overload by argument lookup and prints the two dates instead of the raw
// bytes of the struct.
void PrintTo(const CatchUpCase& c, std::ostream* os) {
    *os << c.saved << " -> " << c.restored;
}

class CatchUpTable : public FieldTest, public ::testing::WithParamInterface<CatchUpCase> {};

TEST_P(CatchUpTable, RestoreTakesOffTheRealSecondsThatPassed) {
    const CatchUpCase& c = GetParam();
    // The clock is set to the saving time before planting, so the field's time keys carry that
    // moment.
    Restart(c.saved);
    Frames(1);
    Planted();
    auto* f = At<Field>(at);
    ASSERT_NE(f, nullptr);
    // A long countdown saved now, as the last tick would.
    store().SetInt(SaveKeys::TimeLiveField(0, 0), c.left);
    // With the epoch key gone, the elapsed time has to be worked out from the folded value alone.
    if (c.dropEpoch)
        store().DeleteKey(SaveKeys::EpochOf(SaveKeys::TimeLastField(0, 0)));
    const int savedLast = store().GetInt(SaveKeys::TimeLastField(0, 0));
    Restart(c.restored);
    // No frame is run after this restart, so timeLive shows the catch-up before a tick can change
    // it.
    f = At<Field>(at);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->timeLive, c.expect) << c.saved << " -> " << c.restored;
    EXPECT_EQ(store().GetInt(SaveKeys::TimeLastField(0, 0)), savedLast);  // still the folded value
}

// The expected values are plain subtraction: from 31 January to 1 February at noon is 86400 s, and
// 100000 - 86400 = 13600. Two hours across New Year give 10000 - 7200 = 2800. Both kinds of save
// must agree on these.
INSTANTIATE_TEST_SUITE_P(
    Dates, CatchUpTable,
    ::testing::Values(CatchUpCase{"2026-03-10T10:00:00", "2026-03-10T10:05:00", 600, false, 300},
                      CatchUpCase{"2026-01-31T12:00:00", "2026-02-01T12:00:00", 100000, false, 13600},
                      CatchUpCase{"2025-12-31T23:00:00", "2026-01-01T01:00:00", 10000, false, 2800},
                      CatchUpCase{"2026-02-28T12:00:00", "2026-03-01T12:00:00", 100000, false, 13600},
                      // The clock was set back: no negative catch-up.
                      CatchUpCase{"2026-03-10T10:00:00", "2026-03-10T09:00:00", 600, false, 600},
                      // Old saves: the latest past moment with the folded value.
                      CatchUpCase{"2025-12-31T23:00:00", "2026-01-01T01:00:00", 10000, true, 2800},
                      CatchUpCase{"2026-03-10T10:00:00", "2026-03-10T10:05:00", 600, true, 300}),
    [](const auto& p) { return "Case" + std::to_string(p.index); });

TEST(CountdownClockTest, MomentOfAFoldedValue) {
    auto epoch = [](const char* t) { return plat::LocalDateTime::Parse(t)->ToEpoch(); };
    const double now = static_cast<double>(epoch("2026-01-01T01:00:00"));
    // The fold takes month, day and time but no year, so the year is inferred from now: 31
    // December seen from 1 January 2026 belongs to 2025.
    EXPECT_EQ(CountdownClock::MomentOfFold(ManagerGame::FoldRealTime(12, 31, 23, 0, 0), now),
              epoch("2025-12-31T23:00:00"));
    // 31 January and 1 February fold alike: a save of the 31st is not moved on to the 1st.
    const double feb = static_cast<double>(epoch("2026-02-01T13:00:00"));
    EXPECT_EQ(CountdownClock::MomentOfFold(ManagerGame::FoldRealTime(1, 31, 12, 0, 0), feb),
              epoch("2026-01-31T12:00:00"));
    // Older than 30 days: the latest past moment, whatever year it was.
    EXPECT_EQ(CountdownClock::MomentOfFold(ManagerGame::FoldRealTime(6, 10, 8, 0, 0), feb),
              epoch("2025-06-10T08:00:00"));
    // No calendar has a 30 February, so the result is empty instead of a nearby date.
    EXPECT_FALSE(CountdownClock::MomentOfFold(ManagerGame::FoldRealTime(2, 30, 0, 0, 0), now).has_value());
}

TEST_F(FieldTest, BackFromTheBackgroundCatchesUpEveryCountdown) {
    Field* f = Planted();
    Seconds(2.1);
    ASSERT_EQ(f->timeLive, 28);
    device.Advance(20.0);  // the game was away; no frames ran
    CountdownClock::CatchUpAll(*engine);
    // 28 - 20 = 8 seconds left, still above the limit of 7 for the third image.
    EXPECT_EQ(f->timeLive, 8);
    EXPECT_EQ(f->CropImage(), "crop_wheat_2");
    // A catch-up must move its reference time forward, or a second call would take the same 20
    // seconds off again.
    CountdownClock::CatchUpAll(*engine);  // nothing further passed
    EXPECT_EQ(f->timeLive, 8);
    // More time than the 8 seconds left: the field ripens, and the new status is saved without a
    // frame running.
    device.Advance(60.0);
    CountdownClock::CatchUpAll(*engine);
    EXPECT_EQ(f->status, 2);
    EXPECT_EQ(store().GetInt(SaveKeys::StatusField(0, 0)), 2);
}

TEST_F(FieldTest, ClockJumpingDecadesAheadRipensTheField) {
    Field* f = Planted();
    Seconds(2.1);
    // 3,000,000,000 exceeds the 2,147,483,647 of a 32-bit int, so the elapsed time has to be
    // limited before it is narrowed.
    device.Advance(3.0e9);  // more seconds than an int holds
    CountdownClock::CatchUpAll(*engine);
    EXPECT_EQ(f->status, 2);
    EXPECT_EQ(f->CropImage(), "crop_wheat_4");
}

}  // namespace
}  // namespace farm

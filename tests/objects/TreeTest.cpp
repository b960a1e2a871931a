/*
 * Takes trees through their life in a running engine and checks both the live object and the
 * key-value store behind it. A tree is planted, its stored status and seconds are often
 * overwritten, and a restart rebuilds it from those values, so late stages are reached without
 * playing out 300 seconds. Parameter tables cover the stage images, time that passes while the
 * game is closed, interrupted harvests and damaged values; single tests cover taps, harvest,
 * clearing and moving. Played sounds pile up between steps, so a test empties the list before the
 * action whose sound it checks.
 */
#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ManagerGame.h"
#include "objects/CountdownClock.h"
#include "objects/ManagerTree.h"
#include "objects/ObjectsTestSupport.h"
#include "objects/Tree.h"
#include "shell/ManagerAudio.h"
#include "shop/ManagerShop.h"
#include "tools/ExperienceCoin.h"
#include "tools/ManagerTool.h"

namespace farm {
namespace {

// The apple tree, kind 0: 300 s a countdown (stage changes at 200 and 100 left while growing, at 150 while
// regrowing), three flights of 10 coins and 2 experience.
constexpr int kApple = 0;
// The full countdown as a literal, so a tree that starts from another total fails the checks on
// totalTime and on the stored seconds.
constexpr int kTime = 300;

class TreeTest : public test::ObjectsFixture {
  protected:
    // The position where Restored looks for its tree, so the tree under test has to be planted
    // here before a restart.
    eng::Vec2 at;
    // Computes the position after the base fixture's own set-up has run, which an initializer on
    // the field would not do.
    void SetUp() override {
        ObjectsFixture::SetUp();
        at = Cell(12, 13);
    }
    // Plants through the manager, runs one frame, then finds the tree by position. Two trees in
    // one test therefore need different cells, or the lookup could not tell them apart.
    Tree* NewTree(eng::Vec2 where, int kind = kApple) {
        ManagerTree::ins->RegisterCreeteTree(kind, where, nullptr);
        Frames(1);
        return At<Tree>(where);
    }
    /// The tree at `at` after a restart on its stored status and seconds left.
    Tree* Restored(int status, int left) {
        // Overwrites what the planted tree saved, so the restart reads the given values. The keys
        // are those of kind 0 and serial 0: the first apple tree must already stand at `at`. The
        // tree is looked up again afterwards, since the restart builds it anew and an earlier
        // pointer must not be used.
        store().SetInt(SaveKeys::StatusTree(kApple, 0), status);
        store().SetInt(SaveKeys::TimeLiveTree(kApple, 0), left);
        Restart();
        Frames(1);
        return At<Tree>(at);
    }
    // Reaches the bearing state by way of the store: status 1 with 0 seconds left is restored as a
    // ripe tree, without running the countdown.
    Tree* Bearing() {
        NewTree(at);
        return Restored(Tree::kBearing, 0);
    }
    // Reads the credited balance from the store. A reward still flying is not in it but in the
    // pending amounts below, so a check on the whole reward has to add the two.
    int Coins() { return store().GetInt(SaveKeys::Coin()); }
    int Exp() { return store().GetInt(SaveKeys::Experience()); }
    int PendingCoins() { return store().GetInt(SaveKeys::FlightCoinPending()); }
    int PendingExp() { return store().GetInt(SaveKeys::FlightExpPending()); }
    /// The store's keys of tree objects (not the registry's counts nor the market's lock states).
    std::set<std::string> TreeKeys() {
        // The test rfind(prefix, 0) != 0 means "does not start with", so a key is dropped for its
        // beginning alone. EpochTimeLastTree00 stays in the set because it merely contains "Tree".
        std::set<std::string> keys;
        for (const std::string& k : store().Keys())
            if (k.find("Tree") != std::string::npos && k.rfind("NumberTree", 0) != 0 &&
                k.rfind("IdTreeDelete", 0) != 0 && k.rfind("StatusProTree", 0) != 0 &&
                k.rfind("RotationTree", 0) != 0)
                keys.insert(k);
        return keys;
    }
    // Hands over the sounds played since the last call and empties the list, which is why some
    // tests call it just to discard earlier sounds.
    std::vector<Audio> Sounds() { return ManagerAudio::ins->TakePlayed(); }
};

// Plants one tree of each kind in neighbouring cells, so all of them stand in the scene together.
// The expected image comes from the catalogue, which lets the loop cover kinds whose image names
// are not written here.
TEST_F(TreeTest, EveryKindHasATemplateThatShowsItsFirstStage) {
    for (int k = 0; k < ManagerTree::numberTree; ++k) {
        Tree* t = NewTree(Cell(4 + k, 13), k);
        ASSERT_NE(t, nullptr) << k;
        EXPECT_EQ(t->idTree, k);
        EXPECT_EQ(t->StageImage(), catalogs->trees.Data[static_cast<std::size_t>(k)].inforTrees.crop1);
    }
}

TEST_F(TreeTest, NewTreeSavesExactlyItsKeysAndCountsDown) {
    Tree* t = NewTree(at);
    ASSERT_NE(t, nullptr);
    // Compares the whole set, so an extra key fails as well as a missing one. The two zeros ending
    // each name are the kind and the serial number of this first tree.
    EXPECT_EQ(TreeKeys(),
              (std::set<std::string>{"StatusTree00", "TimeLiveTree00", "TimeLastTree00",
                                     "EpochTimeLastTree00", "PosTreeX00", "PosTreeY00", "PosTreeZ00"}));
    EXPECT_EQ(store().GetInt(SaveKeys::StatusTree(kApple, 0)), 0);
    EXPECT_EQ(store().GetInt(SaveKeys::TimeLiveTree(kApple, 0)), kTime);
    EXPECT_FLOAT_EQ(store().GetFloat(SaveKeys::Pos("Tree", 'X', kApple, 0)), at.x);
    EXPECT_FLOAT_EQ(store().GetFloat(SaveKeys::Pos("Tree", 'Y', kApple, 0)), at.y);
    EXPECT_EQ(t->totalTime, kTime);
    // The drawing order is a base taken from the height on the map plus the sprite's own offset,
    // so it has to be worked out again when the tree moves.
    EXPECT_EQ(t->move.CurrentOrder(), BaseOrder(at.y) + t->sprTree[0].order);
    // The extra 0.05 s puts the check clearly past the second tick and well before the third: 300
    // - 2 = 298, in memory and in the store alike.
    Seconds(2.05);
    EXPECT_EQ(t->timeLive, kTime - 2);
    EXPECT_EQ(store().GetInt(SaveKeys::TimeLiveTree(kApple, 0)), kTime - 2);
}

// The stage table: what a restore shows for the seconds left, and what the next ticks show.
struct StageCase {
    int status;
    int left;  // stored seconds left at the restart
    const char* restored;
    int ticks;  // seconds run after the restore
    const char* after;
    int statusAfter;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StageCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const StageCase& c, std::ostream* os) {
    *os << "status " << c.status << " with " << c.left << " s left";
}

class StageTable : public TreeTest, public ::testing::WithParamInterface<StageCase> {};

// Checks the image twice, right after the restore and after some ticks, because the two can follow
// different rules. With 201 s left a growing tree shows image 1; one tick brings it to 200 and
// image 2.
TEST_P(StageTable, StageImagesChangeAtTheExactSeconds) {
    const StageCase& c = GetParam();
    NewTree(at);
    Tree* t = Restored(c.status, c.left);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->StageImage(), c.restored);
    Seconds(c.ticks + 0.05);
    EXPECT_EQ(t->StageImage(), c.after);
    EXPECT_EQ(t->status, c.statusAfter);
}

// The cases sit on both sides of each limit. For regrowth, 151 ticks to 150 and changes to image
// 6, while a restore at 150 shows image 5 and the next tick, to 149, leaves it there; a restore at
// 149 shows image 6 at once.
INSTANTIATE_TEST_SUITE_P(
    Apple, StageTable,
    ::testing::Values(StageCase{0, 201, "tree_apple_1", 1, "tree_apple_2", 0},
                      StageCase{0, 200, "tree_apple_2", 1, "tree_apple_2", 0},
                      StageCase{0, 101, "tree_apple_2", 1, "tree_apple_3", 0},
                      StageCase{0, 100, "tree_apple_3", 1, "tree_apple_3", 0},
                      StageCase{0, 2, "tree_apple_3", 2, "tree_apple_4", 1},
                      StageCase{2, 151, "tree_apple_5", 1, "tree_apple_6", 2},
                      // Restored at exactly half shows the first regrowth image; the tick passed it.
                      StageCase{2, 150, "tree_apple_5", 1, "tree_apple_5", 2},
                      StageCase{2, 149, "tree_apple_6", 1, "tree_apple_6", 2},
                      // A regrowing tree never shows the growing images.
                      StageCase{2, 101, "tree_apple_6", 1, "tree_apple_6", 2},
                      StageCase{2, 1, "tree_apple_6", 1, "tree_apple_4", 1},
                      StageCase{1, 50, "tree_apple_4", 2, "tree_apple_4", 1}),
    [](const auto& p) { return "Case" + std::to_string(p.index); });

// Ripening during play writes status 1 to the store straight away, unlike ripening found by a
// restore, where the stored status is left as it was.
TEST_F(TreeTest, ACountdownRunOutBecomesBearingAndSavesIt) {
    NewTree(at);
    Tree* t = Restored(Tree::kGrowing, 1);
    Seconds(1.05);
    EXPECT_EQ(t->status, Tree::kBearing);
    EXPECT_EQ(store().GetInt(SaveKeys::StatusTree(kApple, 0)), 1);
    Seconds(2);
    EXPECT_EQ(t->timeLive, 0);  // no countdown runs while bearing
}

// Catch-up counts real seconds, whatever the folded clock value does across month and year ends.
struct CatchUpCase {
    const char* saved;
    const char* restored;
    int status;
    int left;
    // When set, the test deletes the epoch key, so the restore has just the folded clock value to
    // work out how long the game was closed.
    bool dropEpoch;  // a save from before the epoch key
    int expect;      // seconds left after the restore; 0 or less: bearing
};

void PrintTo(const CatchUpCase& c, std::ostream* os) {
    *os << c.saved << " -> " << c.restored;
}

class TreeCatchUp : public TreeTest, public ::testing::WithParamInterface<CatchUpCase> {};

// Plants at the first date so that the tree stores that moment, then replaces status and seconds
// but leaves the time stamp alone. The restart at the second date must take the difference off the
// stored seconds.
TEST_P(TreeCatchUp, RestoreTakesOffTheRealSecondsThatPassed) {
    const CatchUpCase& c = GetParam();
    Restart(c.saved);
    Frames(1);
    ASSERT_NE(NewTree(at), nullptr);
    store().SetInt(SaveKeys::StatusTree(kApple, 0), c.status);
    store().SetInt(SaveKeys::TimeLiveTree(kApple, 0), c.left);
    if (c.dropEpoch)
        store().DeleteKey(SaveKeys::EpochOf(SaveKeys::TimeLastTree(kApple, 0)));
    // Kept to show that the restore reads the time stamp without writing a new one.
    const int savedLast = store().GetInt(SaveKeys::TimeLastTree(kApple, 0));
    Restart(c.restored);
    // No frame runs between the restart and this lookup, so the seconds checked below come from
    // the catch-up alone and no tick is mixed in.
    Tree* t = At<Tree>(at);
    ASSERT_NE(t, nullptr);
    // An expected value of 0 or less means the countdown ended while the game was closed; then the
    // state is checked instead of the seconds.
    if (c.expect > 0) {
        EXPECT_EQ(t->timeLive, c.expect);
        EXPECT_EQ(t->status, c.status);
    } else {
        EXPECT_EQ(t->status, Tree::kBearing);
        EXPECT_EQ(t->StageImage(), "tree_apple_4");
        // Bearing in memory; the stored status waits for the harvest.
        EXPECT_EQ(store().GetInt(SaveKeys::StatusTree(kApple, 0)), c.status);
    }
    EXPECT_EQ(store().GetInt(SaveKeys::TimeLastTree(kApple, 0)), savedLast);  // still the folded value
}

// Worked values: one day is 86400 s, so 100000 - 86400 = 13600. From 23:59 to 00:01 is 120 s,
// which turns 250 into 130 and 100 into -20, a ripe tree. Two hours over the new year take 7200
// off 10000 and leave 2800.
INSTANTIATE_TEST_SUITE_P(
    Dates, TreeCatchUp,
    ::testing::Values(CatchUpCase{"2026-03-10T10:00:00", "2026-03-10T10:00:13", 0, 280, false, 267},
                      // 31 January and 1 February fold alike: a whole day passed all the same.
                      CatchUpCase{"2026-01-31T12:00:00", "2026-02-01T12:00:00", 0, 100000, false, 13600},
                      CatchUpCase{"2026-01-31T23:59:00", "2026-02-01T00:01:00", 2, 250, false, 130},
                      CatchUpCase{"2026-01-31T23:59:00", "2026-02-01T00:01:00", 0, 100, false, -20},
                      // The clock value falls back at the new year; growth does not.
                      CatchUpCase{"2025-12-31T23:00:00", "2026-01-01T01:00:00", 2, 10000, false, 2800},
                      CatchUpCase{"2025-12-31T23:59:00", "2026-01-01T00:01:00", 0, 100, false, -20},
                      // The clock was set back: no negative catch-up.
                      CatchUpCase{"2026-03-10T10:00:00", "2026-03-10T09:00:00", 0, 280, false, 280},
                      // Old saves: the latest past moment with the folded value.
                      CatchUpCase{"2025-12-31T23:00:00", "2026-01-01T01:00:00", 2, 10000, true, 2800},
                      CatchUpCase{"2026-01-31T23:59:00", "2026-02-01T00:01:00", 0, 250, true, 130}),
    [](const auto& p) { return "Case" + std::to_string(p.index); });

TEST_F(TreeTest, BackFromTheBackgroundCatchesUpAndBears) {
    Seconds(0.5);  // saves half a second off the whole seconds of the epoch
    Tree* t = NewTree(at);
    Seconds(2.05);
    ASSERT_EQ(t->timeLive, kTime - 2);
    device.Advance(150.0);  // the game was away; no frames ran
    // Advancing the device clock alone runs no ticks; this call is what brings the countdowns up
    // to date. 298 - 150 = 148 lies between the limits 200 and 100, hence image 2.
    CountdownClock::CatchUpAll(*engine);
    EXPECT_EQ(t->timeLive, kTime - 152);
    EXPECT_EQ(t->StageImage(), "tree_apple_2");
    EXPECT_EQ(store().GetInt(SaveKeys::TimeLiveTree(kApple, 0)), kTime - 152);
    // A catch-up that started a second countdown beside the running one would take off two here
    // and give 146 instead of 147.
    Seconds(1.05);
    EXPECT_EQ(t->timeLive, kTime - 153);  // one countdown, not two
    device.Advance(1000.0);
    CountdownClock::CatchUpAll(*engine);
    EXPECT_EQ(t->status, Tree::kBearing);
    EXPECT_EQ(t->StageImage(), "tree_apple_4");
    // Here the ripe status is stored at once, while a tree found ripe by a restart keeps its old
    // stored status until the harvest.
    EXPECT_EQ(store().GetInt(SaveKeys::StatusTree(kApple, 0)), 1);
}

TEST_F(TreeTest, TapOnAGrowingTreeShowsItsClockRefreshedEverySecondUntilHarvest) {
    NewTree(at);
    Tree* t = Restored(Tree::kGrowing, 3);
    // Throws away sounds from planting and restarting, so the list after the tap holds the tap's
    // click alone.
    Sounds();
    Tap(at);
    // Held by reference, so the checks below read the tool's own clock state and not a copy from
    // an earlier moment.
    const DetailClock& clock = ManagerTool::ins->detailClock;
    ASSERT_TRUE(clock.CheckShow);
    EXPECT_EQ(clock.Stype, 2);
    EXPECT_TRUE(clock.CheckStype[2]);
    EXPECT_EQ(clock.IdProduct, kApple);
    EXPECT_EQ(clock.IdShow, 0);
    EXPECT_EQ(ManagerTool::ins->Clock->Position().xy(), at);
    EXPECT_EQ(ManagerTool::ins->ClockText(), ManagerGame::TimeText(t->timeLive, *engine, false));
    EXPECT_EQ(Sounds(), std::vector<Audio>{Audio::Click});
    Seconds(1);
    EXPECT_EQ(ManagerTool::ins->ClockText(), ManagerGame::TimeText(t->timeLive, *engine, false));
    // The tree started with 3 s, so these two seconds use up the rest. The open clock has to
    // change to the harvest text by itself, with no second tap.
    Seconds(2);
    EXPECT_EQ(t->status, Tree::kBearing);
    EXPECT_EQ(ManagerTool::ins->ClockText(), "Harvest");
}

// The tap changes status, image and countdown at once, while the reward arrives later. The fixture
// starts with 200 coins and no experience, so the final values are 200 + 30 and 0 + 6.
TEST_F(TreeTest, HarvestFliesTheWholeRewardAndRegrows) {
    Tree* t = Bearing();
    ASSERT_NE(t, nullptr);
    Sounds();
    Tap(at);
    EXPECT_EQ(t->status, Tree::kRegrowing);
    EXPECT_EQ(store().GetInt(SaveKeys::StatusTree(kApple, 0)), 2);
    EXPECT_EQ(t->StageImage(), "tree_apple_5");
    EXPECT_EQ(t->timeLive, kTime);
    EXPECT_EQ(store().GetInt(SaveKeys::TimeLiveTree(kApple, 0)), kTime);
    EXPECT_EQ(Sounds(), std::vector<Audio>{Audio::Click});
    // The whole harvest is in flight from the tap: 3 × 10 coins and 3 × 2 experience.
    EXPECT_EQ(PendingCoins(), 30);
    EXPECT_EQ(PendingExp(), 6);
    std::size_t most = 0;
    // Runs at least 30 frames, so a moment without coins early on cannot end the loop, then goes
    // on until the last coin is gone. The limit of 900 frames stops a coin that never lands from
    // hanging the test.
    for (int i = 0; i < 900 && (i < 30 || !engine->FindAll<ExperienceCoin>().empty()); ++i) {
        most = std::max(most, engine->FindAll<ExperienceCoin>().size());
        // Credited plus pending must stay the same in every frame: an arriving flight moves 10
        // coins from one to the other. A dip would be coins lost if the game stopped there, a rise
        // would be coins paid twice.
        ASSERT_EQ(Coins() + PendingCoins(), 230) << "frame " << i;
        ASSERT_EQ(Exp() + PendingExp(), 6) << "frame " << i;
        Frames(1);
    }
    EXPECT_EQ(most, 3u);
    EXPECT_EQ(Coins(), 230);
    EXPECT_EQ(Exp(), 6);
    EXPECT_EQ(PendingCoins(), 0);
    EXPECT_EQ(t->status, Tree::kRegrowing);
    EXPECT_LT(t->timeLive, kTime);
}

// Frames are counted from the tap: after 5 there is still one coin, after 7 there are two and
// after 13 three. The checks bracket each launch, so flights leaving together or too late both
// fail.
TEST_F(TreeTest, FlightsLeaveATenthOfASecondApart) {
    Bearing();
    Tap(at);
    EXPECT_EQ(engine->FindAll<ExperienceCoin>().size(), 1u);  // the first leaves with the tap
    Frames(5);
    EXPECT_EQ(engine->FindAll<ExperienceCoin>().size(), 1u);
    Frames(2);
    EXPECT_EQ(engine->FindAll<ExperienceCoin>().size(), 2u);
    Frames(6);
    EXPECT_EQ(engine->FindAll<ExperienceCoin>().size(), 3u);
}

// A harvest cut by a scene change at any point loses nothing: what did not arrive is credited once.
class HarvestCut : public TreeTest, public ::testing::WithParamInterface<int> {};

// The second restart catches a pending amount that is paid but not cleared, which would raise the
// coins from 230 to 260.
TEST_P(HarvestCut, TheRestIsCreditedOnceAtTheNextStart) {
    Bearing();
    Tap(at);
    Frames(GetParam());
    Restart();
    Frames(3);
    EXPECT_EQ(Coins(), 230);
    EXPECT_EQ(Exp(), 6);
    EXPECT_EQ(PendingCoins(), 0);
    EXPECT_EQ(PendingExp(), 0);
    Restart();
    Frames(3);
    EXPECT_EQ(Coins(), 230);
}

// The cuts fall at different points of the launch: after 0 frames one of the three flights has
// left, after 7 two, and after 20 all three.
INSTANTIATE_TEST_SUITE_P(CutPoints, HarvestCut, ::testing::Values(0, 7, 20),
                         [](const auto& p) { return "After" + std::to_string(p.param) + "Frames"; });

// Damaged stored values restore to a state of the table, each logged.
struct DamageCase {
    int status;
    int left;
    int expectStatus;
    const char* image;
    // Part of the expected log text. It is searched for, not compared whole, so "seconds left" is
    // enough for the last case.
    const char* logged;
};

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << "status " << c.status << ", " << c.left << " s left";
}

class TreeDamage : public TreeTest, public ::testing::WithParamInterface<DamageCase> {};

// An unknown status falls back to growing and the seconds then decide the stage: 250 is above 200
// and shows image 1, 150 shows image 2, and 0 makes the tree ripe. Negative seconds count as a
// finished countdown.
TEST_P(TreeDamage, RestoresAsAKnownStateAndLogs) {
    const DamageCase& c = GetParam();
    NewTree(at);
    Tree* t = Restored(c.status, c.left);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->status, c.expectStatus);
    EXPECT_EQ(t->StageImage(), c.image);
    EXPECT_TRUE(LogHas(c.logged));
    Seconds(1.05);  // the tree lives on: ticks count down from a real value
    EXPECT_GE(t->timeLive, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Values, TreeDamage,
    ::testing::Values(DamageCase{7, 250, Tree::kGrowing, "tree_apple_1", "status 7"},
                      DamageCase{-3, 150, Tree::kGrowing, "tree_apple_2", "status -3"},
                      DamageCase{9, 0, Tree::kBearing, "tree_apple_4", "status 9"},
                      DamageCase{0, -50, Tree::kBearing, "tree_apple_4", "-50 seconds left"},
                      DamageCase{2, -2147483647, Tree::kBearing, "tree_apple_4", "seconds left"}),
    [](const auto& p) { return "Case" + std::to_string(p.index); });

// The corrected status is written back during the restore, so the next start reads a valid 0
// instead of meeting the 7 again.
TEST_F(TreeTest, UnknownStatusIsStoredAsGrowing) {
    NewTree(at);
    Restored(7, 250);
    EXPECT_EQ(store().GetInt(SaveKeys::StatusTree(kApple, 0)), 0);
}

TEST_F(TreeTest, PlacingModeTapOnlyHintsAndAPanOnlyClicks) {
    Tree* t = Bearing();
    // The market mode decides what a tap on a tree does, so it has to be set before the tap and
    // put back before the pan is tried.
    ManagerShop::ins->status = MarketMode::Placing;
    Sounds();
    Tap(at);
    EXPECT_EQ(t->status, Tree::kBearing);
    EXPECT_TRUE(ManagerShop::ins->GuideActive());
    EXPECT_EQ(Sounds(), std::vector<Audio>{Audio::Click});
    ManagerShop::ins->status = MarketMode::Normal;
    // A release far from the press point is a pan, not a tap.
    Press(at);
    // The finger is lifted at the same 120 pixel offset the drag ended on; lifting it at the press
    // point would no longer be a release far away. The queued event takes effect in the next
    // frame.
    DragPixels(ToScreen(at) + eng::Vec2{0.f, 120.f});
    engine->GetInput().QueueFingerUp(0, ToScreen(at) + eng::Vec2{0.f, 120.f});
    Frames(1);
    EXPECT_EQ(t->status, Tree::kBearing);
    EXPECT_FALSE(ManagerTool::ins->detailClock.CheckShow);
    EXPECT_EQ(Sounds(), std::vector<Audio>{Audio::Click});
}

// Uses a tree in mid-regrowth, so its status and seconds differ from a new tree's and any
// left-over key would show in the replanted one.
TEST_F(TreeTest, ClearingModeTapRemovesTheTreeAndEveryKeyWhateverItsState) {
    NewTree(at);
    Tree* t = Restored(Tree::kRegrowing, 100);
    ASSERT_NE(t, nullptr);
    ManagerShop::ins->status = MarketMode::Clearing;
    Tap(at);
    Frames(1);
    EXPECT_TRUE(engine->FindAll<Tree>().empty());
    EXPECT_TRUE(TreeKeys().empty());
    // The freed serial number goes on a list for reuse. The next apple tree takes 0 again and so
    // uses the very same keys, which is why they all have to be gone.
    EXPECT_EQ(ManagerTree::ins->Freed(kApple), std::vector<int>({0}));
    ManagerShop::ins->status = MarketMode::Normal;
    Tree* again = NewTree(at);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->idSeri, 0);
    EXPECT_EQ(again->status, Tree::kGrowing);
    EXPECT_EQ(again->timeLive, kTime);
}

TEST_F(TreeTest, LongPressMovesTheTreeAndABlockedDropGoesBack) {
    Tree* t = NewTree(at);
    const eng::Vec2 other = Cell(14, 13);
    const eng::Vec2 free = Cell(12, 15);
    NewTree(other);
    LongPress(at);
    ASSERT_TRUE(t->move.dragging);
    EXPECT_EQ(t->move.CurrentLayer(), "Move");
    // The drag ends on the second tree's cell, and one more frame runs before the overlap mark is
    // read.
    DragTo(other);
    Frames(1);
    EXPECT_TRUE(t->move.overlap);
    Release(other);
    // The blocked drop restores the position on screen, and the stored one still matches it, so a
    // restart would not bring the tree up on the occupied cell.
    EXPECT_EQ(t->Object().Position().xy(), at);
    EXPECT_FLOAT_EQ(store().GetFloat(SaveKeys::Pos("Tree", 'X', kApple, 0)), at.x);
    EXPECT_FALSE(t->move.dragging);

    LongPress(at);
    DragTo(free);
    Release(free);
    EXPECT_EQ(t->Object().Position().xy(), free);
    EXPECT_FLOAT_EQ(store().GetFloat(SaveKeys::Pos("Tree", 'X', kApple, 0)), free.x);
    EXPECT_FLOAT_EQ(store().GetFloat(SaveKeys::Pos("Tree", 'Y', kApple, 0)), free.y);
    // While held, the tree is drawn on the "Move" layer. A good drop has to put it back and work
    // out its order from the new height, or it would overlap its neighbours wrongly.
    EXPECT_EQ(t->move.CurrentLayer(), "Default");
    EXPECT_EQ(t->move.CurrentOrder(), BaseOrder(free.y) + t->sprTree[0].order);
}

}  // namespace
}  // namespace farm

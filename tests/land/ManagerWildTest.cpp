/*
 * Plays through the life of locked land: level-ups make plots buyable, taps open a dialog, a
 * purchase removes the cover, and a restart rebuilds it all from the store. A plot's state lives
 * both in the manager's StatusPlot and under a store key, so the tests check the two together.
 * Writing only the store matters just for a later Restart, which is how the damaged values get in.
 * Dialogs and the camera lock are checked as a pair, because an open dialog must hold the camera
 * and a closed one must free it.
 */
#include <gtest/gtest.h>

#include <string>

#include "camera/MainCamera.h"
#include "core/ManagerCoin.h"
#include "core/ManagerEXP.h"
#include "core/SaveKeys.h"
#include "engine/UIText.h"
#include "land/ForsestTree.h"
#include "land/ManagerWild.h"
#include "land/Plot.h"
#include "objects/ManagerDecorate.h"
#include "support/FarmFixture.h"
#include "tools/Notification.h"

namespace farm {
namespace {

class ManagerWildTest : public test::FarmFixture {
  protected:
    // Reads the instance pointer at each call, so tests can keep using it after Restart.
    ManagerWild& wild() { return *ManagerWild::ins; }
    // A dialog that was never created counts as closed.
    bool Open(const eng::Ref<eng::SceneObject>& dialog) { return dialog && dialog->ActiveInHierarchy(); }
    bool CameraLocked() { return MainCamera::instance->camLock; }
    /// Sets every plot's state, in memory and in the store.
    void States(std::initializer_list<int> states) {
        // Entries go to plots 0, 1, 2 and on; plots past the end of the list keep their state, so
        // two entries touch only plots 0 and 1.
        int i = 0;
        for (int s : states) {
            wild().StatusPlot[static_cast<std::size_t>(i)] = s;
            store().SetInt(SaveKeys::StatusPlot(i++), s);
        }
    }
    // Relies on the reference reading as false once the cover is destroyed.
    bool CoverStands(int i) { return static_cast<bool>(wild().Plot[static_cast<std::size_t>(i)]); }
    // Also finds a tree that is present but hidden, so callers check ActiveInHierarchy themselves;
    // a destroyed or absent tree gives nullptr.
    const ForsestTree* WildTree(int id) {
        for (const ForsestTree* t : engine->FindAll<ForsestTree>())
            if (t->idWild == id && !t->Object().IsDestroyed())
                return t;
        return nullptr;
    }
    bool LogHas(const std::string& part) {
        for (const auto& line : device.LogLines())
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(ManagerWildTest, LevelUpsOpenEveryLockedPlotUpToTheLevelAndListEachOnce) {
    ASSERT_GE(wild().PlotCount(), 8);
    // The data's progression: plot 0 opens first, unlock levels never fall, prices grow.
    for (int i = 1; i < wild().PlotCount(); ++i) {
        EXPECT_GE(wild().LevelUnlock[static_cast<std::size_t>(i)], wild().LevelUnlock[0]) << i;
        EXPECT_GT(wild().PurchasePlot[static_cast<std::size_t>(i)],
                  wild().PurchasePlot[static_cast<std::size_t>(i - 1)])
            << i;
    }
    const int passed = wild().LevelUnlock[2];
    // Counts the plots whose level is reached: levels 3, 5, 5, 8 with passed at 5 give 3.
    int expected = 0;
    for (int level : wild().LevelUnlock) expected += level <= passed ? 1 : 0;
    States({ManagerWild::kLocked, ManagerWild::kBought});  // plot 1 bought: it is not opened again
    // Plot 1 may have been counted above, but as a bought plot it adds no entry to the unlock
    // list.
    expected -= wild().LevelUnlock[1] <= passed ? 1 : 0;
    const int before = ManagerEXP::ins->numberItemUnlock;
    wild().CheckUnlock(passed);
    EXPECT_EQ(ManagerEXP::ins->numberItemUnlock - before, expected);
    EXPECT_EQ(ManagerEXP::ins->ItemUnlock.back()->FindChild("Icon")->GetComponent<eng::UIImage>()->sprite,
              wild().IconUnlock);
    for (int i = 0; i < wild().PlotCount(); ++i) {
        const int want =
            i == 1 ? ManagerWild::kBought
                   : (wild().LevelUnlock[static_cast<std::size_t>(i)] <= passed ? ManagerWild::kBuyable
                                                                                : ManagerWild::kLocked);
        EXPECT_EQ(wild().StatusPlot[static_cast<std::size_t>(i)], want) << i;
        EXPECT_EQ(store().GetInt(SaveKeys::StatusPlot(i)), want) << i;
    }
    // Nothing is listed twice.
    const int after = ManagerEXP::ins->numberItemUnlock;
    // The reached plots are buyable by now, no longer locked, so a second call with the same level
    // has nothing to add.
    wild().CheckUnlock(passed);
    EXPECT_EQ(ManagerEXP::ins->numberItemUnlock, after);
}

// Which dialog a tap opens by the states of plot 0 and of the tapped plot 2; the camera is held exactly
// while a dialog is open, and a state no dialog answers leaves it free.
TEST_F(ManagerWildTest, ATapOpensTheDialogTheStatesCallFor) {
    struct Case {
        int plot0, plot2;
        const char* note;  // nullptr: no note
        bool confirm;
    } cases[] = {
        {ManagerWild::kLocked, ManagerWild::kBuyable,
         "Expanding land feature will be unlocked when you reach level ", false},
        {ManagerWild::kBuyable, ManagerWild::kLocked,
         "You will able to open a new land slot when reach level: ", false},
        {ManagerWild::kBought, ManagerWild::kBuyable, nullptr, true},
        {ManagerWild::kBuyable, 7, nullptr, false},
    };
    // The cases share one running game, so each has to end with its dialogs closed and the camera
    // free for the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.plot0) + "/" + std::to_string(c.plot2));
        States({c.plot0, ManagerWild::kLocked, c.plot2});
        wild().RegisterUnlockPlot(2);
        EXPECT_EQ(Open(wild().Note), c.note != nullptr);
        EXPECT_EQ(Open(wild().Comfirm), c.confirm);
        EXPECT_EQ(CameraLocked(), c.note != nullptr || c.confirm);
        if (c.note) {
            // Plot 0 gates the rest: while it is locked the note quotes its level, otherwise that
            // of the tapped plot. The text shows the stored level plus one, so a stored 4 reads as
            // 5.
            const int level =
                (c.plot0 == ManagerWild::kLocked ? wild().LevelUnlock[0] : wild().LevelUnlock[2]) + 1;
            EXPECT_EQ(wild().InformationNoteText->text, c.note + std::to_string(level));
            wild().ButtonConfirmNote();
        }
        if (c.confirm) {
            EXPECT_EQ(wild().CoinBuyPlotText->text, std::to_string(wild().PurchasePlot[2]));
            EXPECT_EQ(wild().DecriptionText->text, "Do you agree buy slot of land: ");
            wild().ButtonBack();
        }
        EXPECT_FALSE(Open(wild().Note));
        EXPECT_FALSE(Open(wild().Comfirm));
        EXPECT_FALSE(CameraLocked());
    }
}

TEST_F(ManagerWildTest, BuyingTakesThePriceAndTheCoverIsGoneForGood) {
    // The sums below depend on this price: 400 coins fall short of 500, and 600 leave 100.
    ASSERT_EQ(wild().PurchasePlot[2], 500);
    States({ManagerWild::kBuyable, ManagerWild::kLocked, ManagerWild::kBuyable});
    ManagerCoin::ins->set_coin(400);
    wild().RegisterUnlockPlot(2);
    wild().ButtonAgree();
    EXPECT_EQ(ManagerCoin::ins->coin(), 400);
    EXPECT_EQ(wild().StatusPlot[2], ManagerWild::kBuyable);
    EXPECT_EQ(Notification::ins->Belowtext->text, "You don't have enough coins to buy more!");
    // A refused purchase closes the dialog and frees the camera just as a successful one does.
    EXPECT_FALSE(Open(wild().Comfirm));
    EXPECT_FALSE(CameraLocked());

    ManagerCoin::ins->set_coin(600);
    wild().RegisterUnlockPlot(2);
    wild().ButtonAgree();
    EXPECT_EQ(ManagerCoin::ins->coin(), 100);
    EXPECT_EQ(store().GetInt(SaveKeys::StatusPlot(2)), ManagerWild::kBought);
    // The cover is checked after a frame has run, not straight after the purchase.
    Frames(1);
    EXPECT_FALSE(CoverStands(2));
    // The rebuilt scene knows of the purchase only through the store; plot 0, merely buyable, must
    // get its cover back.
    Restart();
    EXPECT_FALSE(CoverStands(2));
    EXPECT_TRUE(CoverStands(0));
    EXPECT_EQ(wild().StatusPlot[2], ManagerWild::kBought);
}

// Regression: a damaged value could read as bought or cleared and destroy land the player never paid for.
TEST_F(ManagerWildTest, DamagedStoredStatesReadAsLockedAndStandingAndAreLogged) {
    // Only the store is changed here; the running manager keeps its own states until Restart loads
    // these.
    store().SetInt(SaveKeys::StatusPlot(3), 7);
    store().SetInt(SaveKeys::StatusPlot(4), -1);
    store().SetInt(SaveKeys::StatusWild(2), 5);
    Restart();
    Frames(1);
    for (int i : {3, 4}) {
        EXPECT_EQ(wild().StatusPlot[static_cast<std::size_t>(i)], ManagerWild::kLocked) << i;
        // The repaired state is written back too, so the bad number does not survive in the store.
        EXPECT_EQ(store().GetInt(SaveKeys::StatusPlot(i)), ManagerWild::kLocked) << i;
        EXPECT_TRUE(CoverStands(i)) << i;
    }
    EXPECT_EQ(store().GetInt(SaveKeys::StatusWild(2)), ForsestTree::kStanding);
    ASSERT_NE(WildTree(2), nullptr);
    EXPECT_TRUE(WildTree(2)->Object().ActiveInHierarchy());
    EXPECT_TRUE(LogHas("StatusPlot3"));
    EXPECT_TRUE(LogHas("StatusPlot4"));
    EXPECT_TRUE(LogHas("StatusWild2"));
}

// Regression: map data changed by an update could put a wild tree or a cover over an object the player
// had already placed.
TEST_F(ManagerWildTest, AWildTreeOrCoverOverASavedObjectGivesWay) {
    // The positions are copied before Restart, while the manager they come from still exists.
    const eng::Vec2 tree = wild().WildPosition[0];
    const eng::Vec2 cover = wild().PlotCentre[0];
    ManagerDecorate::ins->Create(0, tree, nullptr);
    ManagerDecorate::ins->Create(0, cover, nullptr);
    Frames(1);  // the new decorations save their keys
    Restart();
    Frames(2);
    ASSERT_NE(WildTree(0), nullptr);
    EXPECT_FALSE(WildTree(0)->Object().ActiveInHierarchy());
    // The tree is hidden but not recorded as cleared, so its stored state stays standing.
    EXPECT_EQ(store().GetInt(SaveKeys::StatusWild(0)), ForsestTree::kStanding);
    ASSERT_TRUE(CoverStands(0));
    const Plot* plot = wild().Plot[0]->GetComponent<Plot>();
    // Only the foot is switched off: the cover still stands and the plot stays locked, so the
    // player gains no land from the overlap.
    EXPECT_FALSE(plot->foot->enabled);
    EXPECT_EQ(wild().StatusPlot[0], ManagerWild::kLocked);
    // Elsewhere the land still blocks.
    EXPECT_TRUE(WildTree(1)->Object().ActiveInHierarchy());
    EXPECT_TRUE(wild().Plot[1]->GetComponent<Plot>()->foot->enabled);
}

}  // namespace
}  // namespace farm

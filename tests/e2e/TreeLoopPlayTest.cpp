#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <set>
#include <string>

#include "support/GameRun.h"

namespace farm {
namespace {

using nlohmann::json;
using test::RunGame;
using test::TempDir;

// A free cell below the house; the tree stands on the cell centre under it.
constexpr const char* kCell = "2.56 -1.28";
constexpr const char* kTree = "2.56 -1.6";
constexpr const char* kMoveTo = "3.84 -2.24";

// The apple tree, market entry 0 of the tree tab: 150 coins, opens at level index 2, builds in 10 s,
// grows in 300 s and pays three flights of 10 coins and 2 experience.
std::string BuyAndBuildAnAppleTree() {
    return std::string(
               "frames 2\n"
               "reward 0 30 0 0\nwait 4\nbutton ButtonConfirm\n"
               "reward 0 50 0 0\nwait 4\nbutton ButtonConfirm\n"
               "button ButtonOpenShop\nbutton ButtonKind 3\nbutton ButtonBuy 0\nframes 2\n"
               "tap ") +
           kCell + "\nframes 2\ntap " + kCell + "\nwait 11\nbutton ButtonDelete\n";
}

const json* TreeIn(const json& dump) {
    for (const auto& o : dump["objects"])
        if (o["family"] == "tree")
            return &o;
    return nullptr;
}

// The keys of tree objects in a store dump (not the registry's counts nor the market's lock states).
std::set<std::string> TreeKeys(const json& dump) {
    std::set<std::string> keys;
    for (const auto& [k, v] : dump["store"].items())
        if (k.find("Tree") != std::string::npos && k.rfind("NumberTree", 0) != 0 &&
            k.rfind("IdTreeDelete", 0) != 0 && k.rfind("StatusProTree", 0) != 0)
            keys.insert(k);
    return keys;
}

const std::set<std::string> kTreeKeys = {"StatusTree00",        "TimeLiveTree00", "TimeLastTree00",
                                         "EpochTimeLastTree00", "PosTreeX00",     "PosTreeY00",
                                         "PosTreeZ00"};

std::map<std::string, std::string> FileTypes(const std::string& dir) {
    std::map<std::string, std::string> types;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((dir + "/save.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return types;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, type FROM kv WHERE key LIKE '%Tree%'", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        types[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
            reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return types;
}

TEST(TreeLoopPlay, BuyBuildGrowHarvestRegrowMoveAndClear) {
    TempDir dir;
    // Bought a few minutes before midnight on 31 January.
    auto r = RunGame(dir.path(),
                     BuyAndBuildAnAppleTree() + "dump\ndump store\ntap " + kTree + "\nframes 2\ndump\nquit\n",
                     {"--now", "2026-01-31T23:56:00"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 3u);
    EXPECT_EQ(r.dumps[0]["level"], 2);
    EXPECT_EQ(r.dumps[0]["coins"], 50);
    const json* built = TreeIn(r.dumps[0]);
    ASSERT_NE(built, nullptr) << r.dumps[0].dump();
    EXPECT_EQ((*built)["kind"], 0);
    EXPECT_EQ((*built)["serial"], 0);
    EXPECT_EQ((*built)["status"], 0);
    EXPECT_EQ((*built)["image"], "tree_apple_1");
    EXPECT_EQ((*built)["totalTime"], 300);
    EXPECT_EQ(TreeKeys(r.dumps[1]), kTreeKeys);
    const auto types = FileTypes(dir.path());
    for (const auto& [key, type] : std::map<std::string, std::string>{{"StatusTree00", "int"},
                                                                      {"TimeLiveTree00", "int"},
                                                                      {"TimeLastTree00", "int"},
                                                                      {"EpochTimeLastTree00", "string"},
                                                                      {"PosTreeX00", "float"}})
        EXPECT_EQ(types.count(key) ? types.at(key) : "missing", type) << key;
    // A tap on the growing tree shows its clock.
    const json& clock = r.dumps[2]["clock"];
    ASSERT_FALSE(clock.is_null());
    EXPECT_EQ(clock["stype"], 2);
    EXPECT_EQ(clock["idProduct"], 0);
    EXPECT_EQ(clock["id"], 0);

    // Opened again four minutes later, on 1 February: the real minutes passed, not the folded clock's.
    r = RunGame(dir.path(),
                std::string("frames 3\ndump\ntap ") + kTree + "\nwait 101\ndump\ntap " + kTree +
                    "\nframes 1\ndump\nwait 5\ndump\nwait 151\ndump\nwait 150\ndump\ntap " + kTree +
                    "\nwait 5\ndump\ndump store\n"
                    // A long press moves it to another cell; clearing mode removes it with its keys.
                    "press " +
                    kTree + "\nwait 0.8\nmove " + kMoveTo + "\nframes 3\nrelease " + kMoveTo +
                    "\nframes 2\ndump\ndump store\nbutton ButtonDelete\ntap " + kMoveTo +
                    "\nframes 2\ndump\ndump store\nquit\n",
                {"--now", "2026-02-01T00:00:00"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 12u);
    const json& caught = *TreeIn(r.dumps[0]);
    EXPECT_EQ(caught["status"], 0);
    EXPECT_GE(caught["timeLeft"].get<int>(), 60) << caught.dump();
    EXPECT_LE(caught["timeLeft"].get<int>(), 100) << caught.dump();
    EXPECT_EQ(caught["image"], "tree_apple_3");
    // Grown: bearing fruit, and the open clock says so.
    EXPECT_EQ((*TreeIn(r.dumps[1]))["status"], 1);
    EXPECT_EQ((*TreeIn(r.dumps[1]))["image"], "tree_apple_4");
    EXPECT_EQ(r.dumps[1]["clock"]["text"], "Harvest");
    // Harvested: regrowing at once, the reward arrives with the flights.
    const json& picked = *TreeIn(r.dumps[2]);
    EXPECT_EQ(picked["status"], 2);
    EXPECT_EQ(picked["image"], "tree_apple_5");
    EXPECT_EQ(picked["timeLeft"], 300);
    EXPECT_EQ(r.dumps[2]["coins"], 50);
    EXPECT_GE(r.dumps[2]["flights"].get<int>(), 1);
    EXPECT_EQ(r.dumps[3]["coins"], 80);
    EXPECT_EQ(r.dumps[3]["experience"], 6);
    EXPECT_EQ(r.dumps[3]["flights"], 0);
    // Regrowing: the second image past half the time, then bearing again, harvested again.
    EXPECT_EQ((*TreeIn(r.dumps[4]))["image"], "tree_apple_6");
    EXPECT_EQ((*TreeIn(r.dumps[4]))["status"], 2);
    EXPECT_EQ((*TreeIn(r.dumps[5]))["status"], 1);
    EXPECT_EQ((*TreeIn(r.dumps[5]))["image"], "tree_apple_4");
    EXPECT_EQ(r.dumps[6]["coins"], 110);
    EXPECT_EQ(r.dumps[6]["experience"], 12);
    EXPECT_EQ((*TreeIn(r.dumps[6]))["status"], 2);
    EXPECT_EQ(TreeKeys(r.dumps[7]), kTreeKeys);
    EXPECT_EQ(r.dumps[7]["store"]["StatusTree00"], 2);
    // Moved.
    const json& moved = *TreeIn(r.dumps[8]);
    EXPECT_NEAR(moved["x"].get<double>(), 3.84, 0.01);
    EXPECT_NEAR(moved["y"].get<double>(), -2.24, 0.01);
    EXPECT_EQ(moved["moving"], false);
    EXPECT_NEAR(r.dumps[9]["store"]["PosTreeX00"].get<double>(), 3.84, 0.01);
    EXPECT_EQ(TreeKeys(r.dumps[9]), kTreeKeys);
    // Cleared: gone with every key, its serial freed.
    EXPECT_EQ(r.dumps[10]["mode"], 2);
    EXPECT_EQ(TreeIn(r.dumps[10]), nullptr) << r.dumps[10].dump();
    EXPECT_TRUE(TreeKeys(r.dumps[11]).empty()) << r.dumps[11].dump();
    EXPECT_EQ(r.dumps[11]["store"]["NumberTreeDel0"], 1);
}

struct BoundaryCase {
    const char* name;
    const char* before;
    const char* after;
};

class TreeCatchUpPlay : public ::testing::TestWithParam<BoundaryCase> {};

// The folded clock lost a day across the 31st and set growth back a year across New Year.
TEST_P(TreeCatchUpPlay, ARestartCatchesUpByTheRealTimeThatPassed) {
    TempDir dir;
    auto r = RunGame(dir.path(), BuyAndBuildAnAppleTree() + "dump\nquit\n", {"--now", GetParam().before});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_NE(TreeIn(r.dumps[0]), nullptr);
    const int left = (*TreeIn(r.dumps[0]))["timeLeft"];
    r = RunGame(dir.path(), "frames 3\ndump\nquit\n", {"--now", GetParam().after});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json& tree = *TreeIn(r.dumps[0]);
    // Three minutes after the first run started, which ran about twenty seconds.
    EXPECT_GE(tree["timeLeft"].get<int>(), left - 180) << tree.dump();
    EXPECT_LE(tree["timeLeft"].get<int>(), left - 140) << tree.dump();
    EXPECT_EQ(tree["image"], "tree_apple_2");
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, TreeCatchUpPlay,
    ::testing::Values(BoundaryCase{"Jan31ToFeb1", "2026-01-31T23:59:00", "2026-02-01T00:02:00"},
                      BoundaryCase{"Dec31ToJan1", "2026-12-31T23:59:00", "2027-01-01T00:02:00"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(TreeLoopPlay, AKillDuringAHarvestLosesNoCoinOrExperience) {
    TempDir dir;
    auto r = RunGame(dir.path(), BuyAndBuildAnAppleTree() + "quit\n", {"--now", "2026-05-10T12:00:00"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Bearing by the next start; killed while the first of the three flights is in the air.
    r = RunGame(dir.path(), std::string("frames 3\ndump\ntap ") + kTree + "\nframes 2\ndump\nabort\n",
                {"--now", "2026-05-10T12:10:00"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_EQ((*TreeIn(r.dumps[0]))["status"], 1);
    EXPECT_EQ(r.dumps[1]["coins"], 50);
    EXPECT_EQ((*TreeIn(r.dumps[1]))["status"], 2);
    r = RunGame(dir.path(), "frames 3\ndump\ndump store Flight\nquit\n", {"--now", "2026-05-10T12:11:00"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.dumps[0]["coins"], 80);
    EXPECT_EQ(r.dumps[0]["experience"], 6);
    EXPECT_EQ(r.dumps[1]["store"]["FlightCoinPending"], 0);
    EXPECT_EQ(r.dumps[1]["store"]["FlightExpPending"], 0);
    EXPECT_EQ((*TreeIn(r.dumps[0]))["status"], 2);
}

}  // namespace
}  // namespace farm

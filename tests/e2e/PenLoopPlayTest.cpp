#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "support/GameRun.h"

namespace farm {
namespace {

using nlohmann::json;
using test::RunGame;
using test::TempDir;

// The chicken coop opens at level 2 (level 1 counted from 0): a reward flight levels the farm up first.
// The coop costs 100 and builds in 10 s; a chicken costs 20, eats chicken feed (5 a unit), lays for 120 s
// and its egg pays 15 coins and 3 experience.
constexpr const char* kCell = "2.56 -1.28";

std::string Pt(double x, double y) {
    std::ostringstream s;
    s << x << " " << y;
    return s.str();
}

std::string Pt(const json& o, double dy = 0.0) {
    return Pt(o["x"].get<double>(), o["y"].get<double>() + dy);
}

std::vector<json> Family(const json& dump, const char* family) {
    std::vector<json> out;
    for (const auto& o : dump["objects"])
        if (o["family"] == family)
            out.push_back(o);
    return out;
}

json Icon(const json& dump, const char* tool) {
    for (const auto& popup : dump["popups"])
        for (const auto& icon : popup["icons"])
            if (icon["tool"] == tool)
                return icon;
    return nullptr;
}

/// A finger pressed on `from`, moved through every point and let go at the last.
std::string Sweep(const std::string& from, const std::vector<std::string>& through) {
    std::string s = "press " + from + "\nframes 1\n";
    for (const auto& p : through) s += "move " + p + "\nframes 2\n";
    return s + "release " + through.back() + "\nframes 2\n";
}

/// Keys of the pen 0/0 and its animals now in the store, from `dump store`.
std::set<std::string> PenKeys(const json& dump) {
    std::set<std::string> keys;
    for (const auto& [key, value] : dump["store"].items())
        for (const char* prefix : {"StatusBreed", "PosBreed", "NumberAnimal", "StatusAnimal",
                                   "TimeLiveAnimal", "TimeLastAnimal", "EpochTimeLastAnimal"})
            if (key.rfind(prefix, 0) == 0)
                keys.insert(key);
    return keys;
}

std::set<std::string> ExpectedKeys(int places) {
    std::set<std::string> keys{"StatusBreed00", "PosBreedX00", "PosBreedY00", "PosBreedZ00",
                               "NumberAnimal00"};
    for (int a = 0; a < places; ++a)
        for (const char* prefix :
             {"StatusAnimal00", "TimeLiveAnimal00", "TimeLastAnimal00", "EpochTimeLastAnimal00"})
            keys.insert(prefix + std::to_string(a));
    return keys;
}

TEST(PenLoopPlay, BuyFillFeedProduceHarvestAndClearAPen) {
    TempDir dir;
    // Level up, buy the coop in the market, place it, wait for the build, back to normal mode.
    auto r = RunGame(
        dir.path(),
        std::string("frames 2\nreward 0 30 0 0\nwait 4\nbutton ButtonConfirm\n"
                    "button ButtonOpenShop\nbutton ButtonKind 1\nbutton ButtonBuy 0\nframes 2\ntap ") +
            kCell + "\nframes 2\ntap " + kCell + "\nwait 11\nbutton ButtonDelete\ndump\nquit\n",
        {"--now", "2026-01-31T23:00:00"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto pens = Family(r.dumps[0], "pen");
    ASSERT_EQ(pens.size(), 1u) << r.dumps[0].dump();
    EXPECT_EQ(pens[0]["status"], 0);
    EXPECT_EQ(pens[0]["animals"], 0);
    EXPECT_EQ(pens[0]["places"], 4);
    EXPECT_EQ(r.dumps[0]["coins"], 100);
    // The pen's floor hangs below the cell its root stands on; its house is above the floor's centre.
    const double x = pens[0]["x"].get<double>();
    const double y = pens[0]["y"].get<double>();
    const std::string floor = Pt(x, y - 0.32);
    const std::string house = Pt(x, y + 0.48);

    // Tap the pen: its food popup and its animal popup. Drag the animal onto the pen until it is full.
    r = RunGame(dir.path(), "frames 2\ntap " + house + "\nframes 2\ndump\nquit\n",
                {"--now", "2026-01-31T23:01:00"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json animal = Icon(r.dumps[0], "animal");
    const json food = Icon(r.dumps[0], "food");
    const json harvest = Icon(r.dumps[0], "harvest");
    ASSERT_FALSE(animal.is_null() || food.is_null() || harvest.is_null()) << r.dumps[0].dump();
    std::string buy = "frames 2\ntap " + house + "\nframes 2\n";
    for (int i = 0; i < 4; ++i) buy += "drag " + Pt(animal) + " " + floor + " 0.5\nframes 2\ndump\n";
    r = RunGame(dir.path(), buy + "tap " + house + "\nframes 2\ndump\ndump store\nquit\n",
                {"--now", "2026-01-31T23:02:00"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 6u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Family(r.dumps[i], "pen")[0]["animals"], i + 1);
        EXPECT_EQ(Family(r.dumps[i], "animal").size(), static_cast<std::size_t>(i + 1));
        EXPECT_EQ(r.dumps[i]["coins"], 80 - 20 * i);
    }
    EXPECT_EQ(Family(r.dumps[3], "pen")[0]["status"], 1);
    EXPECT_TRUE(Icon(r.dumps[3], "animal").is_null());  // the popup closed with the last place
    EXPECT_TRUE(Icon(r.dumps[4], "animal").is_null());  // and a full pen offers only its food
    EXPECT_FALSE(Icon(r.dumps[4], "food").is_null());
    EXPECT_EQ(PenKeys(r.dumps[5]), ExpectedKeys(4));
    const auto animals = Family(r.dumps[4], "animal");
    for (const auto& a : animals) EXPECT_EQ(a["animation"], "doi");

    // Buy three units of chicken feed, then sweep the food across all four: the fourth finds none.
    std::vector<std::string> bodies;
    for (const auto& a : animals) bodies.push_back(Pt(a, 0.25));
    r = RunGame(
        dir.path(),
        "frames 2\nbutton ButtonOpenShop\nbutton ButtonKind 2\nbutton ButtonBuy 0\n"
        "button ButtonAddFoods\nbutton ButtonAddFoods\nbutton ButtonAgreeBuyFoods\nbutton ButtonCloseShop\n"
        "frames 2\ndump foods\ntap " +
            house + "\nframes 2\n" + Sweep(Pt(food), bodies) + "dump\nquit\n",
        {"--now", "2026-01-31T23:03:00"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.dumps[0]["foods"][0], 3);
    EXPECT_EQ(r.dumps[1]["foods"][0], 0);
    EXPECT_EQ(r.dumps[1]["notification"], "Not enough food, you can buy more from the market!");
    int producing = 0;
    for (const auto& a : Family(r.dumps[1], "animal")) {
        producing += a["status"] == 1;
        EXPECT_EQ(a["animation"], a["status"] == 1 ? "an" : "doi");
    }
    EXPECT_EQ(producing, 3);

    // Opened again past midnight into February: the three have laid while the game was closed. Sweep the
    // harvest tool across all four and kill the game while the flights are in the air.
    r = RunGame(dir.path(),
                "frames 3\ndump\ntap " + house + "\nframes 2\n" + Sweep(Pt(harvest), bodies) +
                    "wait 0.5\ndump\ndump store Flight\nabort\n",
                {"--now", "2026-02-01T00:10:00"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    int ready = 0;
    for (const auto& a : Family(r.dumps[0], "animal")) {
        ready += a["status"] == 2;
        EXPECT_EQ(a["animation"], a["status"] == 2 ? "lo" : "doi");
    }
    EXPECT_EQ(ready, 3);
    for (const auto& a : Family(r.dumps[1], "animal")) EXPECT_EQ(a["animation"], "doi");
    EXPECT_EQ(r.dumps[1]["flights"], 3);
    const int coins = r.dumps[1]["coins"].get<int>();
    const int exp = r.dumps[1]["experience"].get<int>();
    EXPECT_EQ(r.dumps[2]["store"]["FlightCoinPending"], 45);
    EXPECT_EQ(r.dumps[2]["store"]["FlightExpPending"], 9);

    // The next start pays what was in the air, once; then the pen goes in clearing mode with every key.
    r = RunGame(dir.path(),
                "frames 3\ndump\nbutton ButtonDelete\ntap " + house + "\nframes 2\ndump\ndump store\nquit\n",
                {"--now", "2026-02-01T00:11:00"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.dumps[0]["coins"], coins + 45);
    EXPECT_EQ(r.dumps[0]["experience"], exp + 9);
    EXPECT_EQ(r.dumps[1]["mode"], 2);
    EXPECT_TRUE(Family(r.dumps[1], "pen").empty()) << r.dumps[1].dump();
    EXPECT_TRUE(Family(r.dumps[1], "animal").empty());
    EXPECT_TRUE(PenKeys(r.dumps[2]).empty()) << r.dumps[2].dump();
    EXPECT_EQ(r.dumps[2]["store"]["FlightCoinPending"], 0);
}

// The same gestures in a real window: the pen built headless, then an animal bought by drag under Xvfb.
TEST(PenLoopPlay, AnAnimalIsBoughtByDragInAWindow) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    TempDir dir;
    auto r =
        RunGame(dir.path(),
                std::string("frames 2\nreward 0 30 0 0\nwait 4\nbutton ButtonConfirm\nbutton ButtonOpenShop\n"
                            "button ButtonKind 1\nbutton ButtonBuy 0\nframes 2\ntap ") +
                    kCell + "\nframes 2\ntap " + kCell + "\nwait 11\nbutton ButtonDelete\ndump\nquit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json pen = Family(r.dumps[0], "pen").at(0);
    const std::string house = Pt(pen, 0.48);
    r = RunGame(dir.path(), "frames 2\ntap " + house + "\nframes 2\ndump\nquit\n");
    const json animal = Icon(r.dumps[0], "animal");
    ASSERT_FALSE(animal.is_null()) << r.dumps[0].dump();
    std::ofstream(dir.path() + "/window.txt") << "frames 2\ntap " + house + "\nframes 2\ndrag " + Pt(animal) +
                                                     " " + Pt(pen, -0.32) + " 0.5\nframes 2\ndump\nquit\n";
    // The GL driver keeps allocations to process exit, which the leak checker would report.
    const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER= xvfb-run -a '" +
                            std::string(FH_FARMHOLD_EXE) + "' --data-dir '" + dir.path() + "' --script '" +
                            dir.path() + "/window.txt' >'" + dir.path() + "/window-out.txt' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream out(dir.path() + "/window-out.txt");
    json dump;
    for (std::string line; std::getline(out, line);)
        if (!line.empty() && line[0] == '{')
            dump = json::parse(line);
    ASSERT_FALSE(dump.is_null());
    EXPECT_EQ(Family(dump, "pen").at(0)["animals"], 1) << dump.dump();
    EXPECT_EQ(Family(dump, "animal").size(), 1u);
    EXPECT_EQ(dump["coins"], 80);
}

}  // namespace
}  // namespace farm

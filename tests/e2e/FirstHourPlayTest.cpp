#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/GameRun.h"

namespace farm {
namespace {

using nlohmann::json;
using test::RunGame;
using test::TempDir;

std::string BuildAt(const std::string& at) {
    return "frames 2\ntap " + at + "\nframes 2\ntap " + at + "\nframes 2\ndump\nwait 4\ndump\n";
}

// Regression: the house had no foot, so a field could be built inside it. Its cell and its neighbours now
// refuse the build; a cell clear of it still builds. Taps on the house still reach the cells under it.
TEST(FirstHourPlay, TheHouseKeepsBuildsOffItsCells) {
    const struct {
        const char* where;
        const char* at;
        bool builds;
    } cases[] = {
        {"the house's own cell", "0 0.96", false},
        {"a cell beside the house", "0.64 0.64", false},
        {"a cell below the house", "0 0.32", false},
        {"a cell clear of the house", "1.28 0.32", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        TempDir dir;
        const auto r = RunGame(dir.path(), BuildAt(c.at) + "quit\n");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        ASSERT_EQ(r.dumps.size(), 2u);
        const json& d = r.dumps[1];
        EXPECT_EQ(d["objects"].size(), c.builds ? 1u : 0u) << d["objects"].dump();
        EXPECT_EQ(d["coins"], c.builds ? 170 : 200);
        if (!c.builds) {
            // The tap reached the cell: the preview stands there, refused.
            ASSERT_EQ(d["previews"].size(), 1u);
            EXPECT_FALSE(r.dumps[0]["notification"].is_null());
        }
    }
}

// Regression: clouds were opaque over the farm. They are see-through, and a tap on one reaches the cell
// under it.
TEST(FirstHourPlay, CloudsAreSeeThroughAndTakeNoPresses) {
    TempDir dir;
    auto r = RunGame(dir.path(), "frames 2\ndump clouds\nwait 10\ndump clouds\nabort\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 2u);
    const json* inView = nullptr;
    for (const auto& d : r.dumps)
        for (const auto& c : d["clouds"]) {
            EXPECT_LE(c["opacity"].get<double>(), 0.6);
            EXPECT_GT(c["opacity"].get<double>(), 0.0);
            const double x = c["x"].get<double>();
            const double y = c["y"].get<double>();
            if (!inView && &d == &r.dumps[0] && std::abs(x) < 6.0 && y > -3.4 && y < 3.8)
                inView = &c;
        }
    ASSERT_NE(inView, nullptr) << r.dumps[0].dump();
    const std::string at =
        std::to_string((*inView)["x"].get<double>()) + " " + std::to_string((*inView)["y"].get<double>());
    // The same start puts the same clouds in the same places.
    TempDir again;
    r = RunGame(again.path(), "frames 1\ntap " + at + "\nframes 2\ndump\nquit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps[0]["previews"].size(), 1u) << at;
}

struct ScreenSize {
    const char* size;
};

class HudPresses : public ::testing::TestWithParam<ScreenSize> {};

// Every image the HUD draws over the map takes the presses on it, at its centre and near each corner,
// at every supported window size: no preview is ever placed behind it.
TEST_P(HudPresses, NoHudImageLetsATapThroughToTheMap) {
    const std::vector<std::string> size = {"--size", GetParam().size};
    TempDir probe;
    const auto ui = RunGame(probe.path(), "frames 2\ndump ui\nquit\n", size);
    ASSERT_EQ(ui.exitCode, 0) << ui.err;
    int checked = 0;
    for (const auto& e : ui.dumps.at(0)["ui"]) {
        if (!e.contains("sprite") || e["sprite"].get<std::string>().empty() || e.contains("raycast"))
            continue;  // text alone takes nothing, nor an image that opts out (the first-steps guide)
        SCOPED_TRACE(e["name"].get<std::string>());
        const auto rect = e["rect"].get<std::vector<double>>();
        std::string script = "frames 2\n";
        // A button may hide itself when pressed (the guide's skip): it is pressed once, at its centre.
        const bool button = e.contains("button");
        for (const auto& [u, v] : {std::pair{0.5, 0.5}, {0.1, 0.1}, {0.9, 0.1}, {0.1, 0.9}, {0.9, 0.9}})
            if (!button || u == 0.5)
                script += "tap " + std::to_string(rect[0] + u * rect[2]) + " " +
                          std::to_string(rect[1] + v * rect[3]) + " px\nframes 2\ndump\n";
        TempDir dir;
        const auto r = RunGame(dir.path(), script + "quit\n", size);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // A button that leaves the farm (to another scene) places nothing either.
        for (const auto& d : r.dumps) EXPECT_TRUE(d.value("previews", json::array()).empty()) << d.dump();
        ++checked;
    }
    EXPECT_GE(checked, 10);
}

INSTANTIATE_TEST_SUITE_P(Sizes, HudPresses,
                         ::testing::Values(ScreenSize{"1280x720"}, ScreenSize{"2400x1080"},
                                           ScreenSize{"1024x768"}));

// The open market's panel and its backdrop, and the level-up dialog's panel, take every press.
TEST(FirstHourPlay, PanelBackgroundsTakeTheirPresses) {
    TempDir dir;
    const auto r = RunGame(dir.path(),
                           "frames 2\nbutton ButtonOpenShop\nframes 3\n"
                           "tap 640 600 px\nframes 2\ndump previews\n"  // the panel, between entries
                           "tap 20 700 px\nframes 2\ndump previews\n"   // the backdrop
                           "reward 0 30 0 0\nwait 4\ndump dialogs\n"
                           "tap 640 200 px\nframes 2\ndump\nquit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 4u);
    EXPECT_TRUE(r.dumps[0]["previews"].empty());
    EXPECT_TRUE(r.dumps[1]["previews"].empty());
    ASSERT_EQ(r.dumps[2]["dialogs"].size(), 2u) << r.dumps[2].dump();
    EXPECT_EQ(r.dumps[2]["dialogs"][1]["name"], "LevelUp");
    EXPECT_TRUE(r.dumps[3]["previews"].empty());
    EXPECT_EQ(r.dumps[3]["dialogs"].size(), 2u);
}

class EdgePopup : public ::testing::TestWithParam<ScreenSize> {};

// Regression: a popup opened near the view's edge stayed partly off screen. The camera glides until every
// icon of the seed popup shows whole, and the popup keeps its place beside its field.
TEST_P(EdgePopup, TheCameraGlidesUntilThePopupIsOnScreen) {
    const char* field = "-3.84 0.96";
    TempDir dir;
    const auto r = RunGame(dir.path(),
                           std::string("frames 2\ntap ") + field + "\nframes 2\ntap " + field +
                               "\nwait 4\ntap " + field + "\nwait 3\ndump\nquit\n",
                           {"--size", GetParam().size});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json& d = r.dumps.at(0);
    ASSERT_EQ(d["popups"].size(), 1u) << d.dump();
    const double size = d["camera"]["size"].get<double>();
    int w = 0, h = 0;
    ASSERT_EQ(std::sscanf(GetParam().size, "%dx%d", &w, &h), 2);
    const double halfW = size * w / h, cx = d["camera"]["x"].get<double>(),
                 cy = d["camera"]["y"].get<double>();
    const double icon = 0.3;  // half an icon, a little more
    for (const auto& i : d["popups"][0]["icons"]) {
        const double x = i["x"].get<double>(), y = i["y"].get<double>();
        EXPECT_GE(x - icon, cx - halfW) << i.dump();
        EXPECT_LE(x + icon, cx + halfW) << i.dump();
        EXPECT_GE(y - icon, cy - size) << i.dump();
        EXPECT_LE(y + icon, cy + size) << i.dump();
    }
    // The first icon stands where the popup's offset from the field puts it.
    EXPECT_NEAR(d["popups"][0]["icons"][0]["x"].get<double>(), -3.84 - 1.3 - 1.55, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Sizes, EdgePopup,
                         ::testing::Values(ScreenSize{"1280x720"}, ScreenSize{"2400x1080"},
                                           ScreenSize{"1024x768"}));

// Clearing mode is announced while it lasts, in the player's language, with how to leave it.
TEST(FirstHourPlay, ABannerAnnouncesClearingMode) {
    const struct {
        const char* lang;
        const char* starts;
    } cases[] = {{"en", "Clearing mode"}, {"vi", "Chế độ dọn dẹp"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        TempDir dir;
        const auto r = RunGame(dir.path(),
                               "frames 2\ndump banner\nbutton ButtonDelete\nframes 2\ndump\n"
                               "button ButtonDelete\nframes 2\ndump banner\nquit\n",
                               {"--lang", c.lang});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        ASSERT_EQ(r.dumps.size(), 3u);
        EXPECT_TRUE(r.dumps[0]["banner"].is_null());
        EXPECT_EQ(r.dumps[1]["mode"], 2);
        ASSERT_TRUE(r.dumps[1]["banner"].is_string());
        EXPECT_EQ(r.dumps[1]["banner"].get<std::string>().rfind(c.starts, 0), 0u) << r.dumps[1]["banner"];
        EXPECT_TRUE(r.dumps[2]["banner"].is_null());
    }
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A count in the save that no game writes, which the start reads as 0 and says so.
void Damage(const std::string& folder) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder + "/save.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(db, "UPDATE kv SET value = -5 WHERE key = 'NumberFieldDel0'", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
}

// Regression: headless runs printed the sound driver's noise and routine diagnostics on stderr. Headless
// plays into a silent driver; a routine diagnostic (here a damaged count read as 0) goes to the data
// folder's log file, and to stderr only with --verbose.
TEST(FirstHourPlay, HeadlessRunsAreQuietAndRoutineLinesGoToTheLogFile) {
    TempDir dir;
    auto r = RunGame(dir.path(), "frames 2\nquit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    Damage(dir.path());
    const std::string line = "NumberFieldDel0 is -5; using 0";
    r = RunGame(dir.path(), "frames 2\nquit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(ReadAll(dir.path() + "/farmhold.log").find(line), std::string::npos);
    Damage(dir.path());  // the run above repaired it
    r = RunGame(dir.path(), "frames 2\nquit\n", {"--verbose"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
}

struct Card {
    std::vector<double> card, icon, name, level;
    std::string nameText, levelText;
};

std::vector<Card> Cards(const json& ui) {
    std::vector<Card> cards;
    for (const auto& e : ui["ui"]) {
        const std::string name = e["name"];
        if (name.rfind("ButtonBuy#", 0) == 0)
            cards.push_back({e["rect"].get<std::vector<double>>(), {}, {}, {}, "", ""});
        else if (cards.empty())
            continue;
        else if (name == "IconImage")
            cards.back().icon = e["rect"].get<std::vector<double>>();
        else if (name == "NameText") {
            cards.back().name = e["rect"].get<std::vector<double>>();
            cards.back().nameText = e["text"];
        } else if (name == "LevelText") {
            cards.back().level = e["rect"].get<std::vector<double>>();
            cards.back().levelText = e.value("text", "");
        }
    }
    return cards;
}

bool Overlap(const std::vector<double>& a, const std::vector<double>& b) {
    return a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3];
}

class MarketLayout : public ::testing::TestWithParam<ScreenSize> {};

// Regression: the decoration tab's rows ran off the panel and the lock icons covered the names. In both
// languages every entry's name is clear of its icon and of its unlock level ("Cấp n" / "Lv n", beside the
// lock), and the tab scrolls by wheel and by a drag that starts on an entry (which then buys nothing).
TEST_P(MarketLayout, EveryEntryIsReadableAndTheTabScrolls) {
    for (const char* lang : {"vi", "en"}) {
        SCOPED_TRACE(lang);
        const std::vector<std::string> args = {"--size", GetParam().size, "--lang", lang};
        int w = 0, h = 0;
        ASSERT_EQ(std::sscanf(GetParam().size, "%dx%d", &w, &h), 2);
        const double s = std::min(w / 1280.0, h / 720.0);
        const std::string centre =
            std::to_string(w / 2) + " " + std::to_string(static_cast<int>(h / 2 + 60 * s));
        const std::string up =
            std::to_string(w / 2) + " " + std::to_string(static_cast<int>(h / 2 - 200 * s));
        TempDir dir;
        const auto r =
            RunGame(dir.path(),
                    "frames 2\nbutton ButtonOpenShop\nframes 2\nbutton ButtonKind#4\nframes 3\ndump ui\n"
                    "wheel -20 " +
                        centre +
                        " px\nframes 3\ndump ui\nbutton ButtonKind#3\nframes 2\n"
                        "button ButtonKind#4\nframes 2\ndrag " +
                        centre + " " + up + " 0.4 px\nframes 3\ndump ui\ndump\nquit\n",
                    args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        ASSERT_EQ(r.dumps.size(), 4u);
        const auto before = Cards(r.dumps[0]);
        ASSERT_EQ(before.size(), 17u);
        for (const Card& c : before) {
            SCOPED_TRACE(c.nameText);
            ASSERT_EQ(c.icon.size(), 4u);
            ASSERT_EQ(c.name.size(), 4u);
            EXPECT_FALSE(Overlap(c.icon, c.name));
            if (!c.levelText.empty()) {
                EXPECT_FALSE(Overlap(c.level, c.name));
                EXPECT_EQ(c.levelText.rfind(std::string(lang) == "vi" ? "Cấp " : "Lv ", 0), 0u);
            }
        }
        EXPECT_TRUE(before.front().levelText.empty());  // the first decoration is open from the start
        EXPECT_FALSE(before.back().levelText.empty());
        // The wheel and the drag each bring the last row up as far as the view scrolls, and no further: the
        // rows keep their spacing and the last one stays on screen.
        const double lastBefore = before.back().card[1];
        const double lastWheeled = Cards(r.dumps[1]).back().card[1];
        const double lastDragged = Cards(r.dumps[2]).back().card[1];
        EXPECT_LT(lastWheeled, lastBefore - 4 * s);
        EXPECT_NEAR(lastDragged, lastWheeled, 1.0);
        EXPECT_NEAR(Cards(r.dumps[1]).front().card[1] - before.front().card[1], lastWheeled - lastBefore,
                    1.0);
        EXPECT_GT(lastWheeled, lastBefore - 200 * s);
        EXPECT_LE(lastWheeled + before.back().card[3], h);
        // The drag started on an entry and bought nothing.
        EXPECT_TRUE(r.dumps[3]["previews"].empty());
        EXPECT_EQ(r.dumps[3]["dialogs"].size(), 1u);
        EXPECT_EQ(r.dumps[3]["mode"], 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, MarketLayout,
                         ::testing::Values(ScreenSize{"1280x720"}, ScreenSize{"2400x1080"},
                                           ScreenSize{"1024x768"}));

// A planted field, then clearing mode and a tap that removes it.
std::string PlantedFieldRemoved() {
    return "frames 2\ntap 2.56 -1.28\nframes 2\ntap 2.56 -1.28\nwait 4\ntap 2.56 -1.6\nframes 3\n"
           "drag -0.29 -0.04 2.56 -1.6 0.5\nframes 2\ndump store\nbutton ButtonDelete\nframes 2\n"
           "tap 2.56 -1.6\nframes 2\ndump\n";
}

// After a removal in clearing mode an Undo shows for 5 seconds and puts the object back with every saved
// key as it was; once the 5 seconds pass it is gone, and a kill meanwhile keeps the removal.
TEST(FirstHourPlay, ClearingModeRemovalsCanBeUndoneForFiveSeconds) {
    {
        TempDir dir;
        const auto r = RunGame(
            dir.path(), PlantedFieldRemoved() + "button ButtonUndo\nframes 2\ndump store\ndump\nquit\n");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        ASSERT_EQ(r.dumps.size(), 4u);
        EXPECT_TRUE(r.dumps[1]["objects"].empty());
        ASSERT_FALSE(r.dumps[1]["undo"].is_null());
        EXPECT_EQ(r.dumps[1]["undo"]["family"], "Field");
        EXPECT_NEAR(r.dumps[1]["undo"]["seconds"].get<double>(), 5.0, 0.2);
        // Every key as it was; the freed-serial list may keep a stale last entry, as any reuse leaves it.
        json after = r.dumps[2]["store"];
        after.erase("IdFieldDelete00");
        after.erase("GuideStep");  // the first-steps guide moves on meanwhile
        json before = r.dumps[0]["store"];
        before.erase("GuideStep");
        EXPECT_EQ(after, before);
        ASSERT_EQ(r.dumps[3]["objects"].size(), 1u);
        EXPECT_EQ(r.dumps[3]["objects"][0]["status"], 1);
        EXPECT_EQ(r.dumps[3]["objects"][0]["image"], "crop_wheat_1");
        EXPECT_TRUE(r.dumps[3]["undo"].is_null());
    }
    {
        TempDir dir;
        const auto r =
            RunGame(dir.path(), PlantedFieldRemoved() + "wait 5.2\ndump\nbutton ButtonUndo\nquit\n");
        EXPECT_EQ(r.exitCode, 1);  // the button has gone
        ASSERT_EQ(r.dumps.size(), 3u);
        EXPECT_TRUE(r.dumps[2]["undo"].is_null());
        EXPECT_TRUE(r.dumps[2]["objects"].empty());
    }
    {
        TempDir dir;
        auto r = RunGame(dir.path(), PlantedFieldRemoved() + "abort\n");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        r = RunGame(dir.path(), "frames 2\ndump\nquit\n");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(r.dumps[0]["objects"].empty());
        EXPECT_TRUE(r.dumps[0]["undo"].is_null());
    }
}

// While a preview waits for its confirming tap the cells near it are outlined and its footprint shows free
// or blocked by the same feet that decide the drop; once it is confirmed the grid goes.
TEST(FirstHourPlay, APlacementGridShowsWhereThePreviewCanStand) {
    TempDir dir;
    const auto r =
        RunGame(dir.path(),
                "frames 2\ndump grid\ntap 0.64 0.64\nframes 2\ndump\nbutton ButtonDelete\nframes 2\n"
                "button ButtonDelete\nframes 2\ntap 2.56 -1.28\nframes 2\ndump grid\n"
                "tap 2.56 -1.28\nframes 2\ndump grid\nquit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 4u);
    EXPECT_TRUE(r.dumps[0]["grid"].is_null());
    const json& beside = r.dumps[1]["grid"];
    ASSERT_FALSE(beside.is_null());
    EXPECT_EQ(beside["blocked"].size(), 1u);
    EXPECT_TRUE(beside["free"].empty());
    EXPECT_TRUE(r.dumps[1]["previews"][0]["overlap"].get<bool>());  // the drop agrees
    const json& clear = r.dumps[2]["grid"];
    ASSERT_FALSE(clear.is_null());
    ASSERT_EQ(clear["free"].size(), 1u);
    EXPECT_NEAR(clear["free"][0][0].get<double>(), 2.56, 0.01);
    EXPECT_TRUE(clear["blocked"].empty());
    EXPECT_EQ(clear["outlined"], 24);
    EXPECT_TRUE(r.dumps[3]["grid"].is_null());

    // A built field moved by a long press shows the grid under it until it is dropped.
    TempDir moved;
    const auto m =
        RunGame(moved.path(),
                "frames 2\ntap 2.56 -1.28\nframes 2\ntap 2.56 -1.28\nwait 4\npress 2.56 -1.6\nwait 1\n"
                "move 1.92 -1.28\nframes 3\ndump grid\nrelease 1.92 -1.28\nframes 2\ndump grid\nquit\n");
    ASSERT_EQ(m.exitCode, 0) << m.err;
    ASSERT_EQ(m.dumps.size(), 2u);
    ASSERT_FALSE(m.dumps[0]["grid"].is_null());
    ASSERT_EQ(m.dumps[0]["grid"]["free"].size(), 1u);
    EXPECT_NEAR(m.dumps[0]["grid"]["free"][0][0].get<double>(), 1.92, 0.01);
    EXPECT_TRUE(m.dumps[1]["grid"].is_null());
}

// A refused start names the save's path after the player's line; with a script only stderr and the exit
// code tell it (no message box waits for a click).
TEST(FirstHourPlay, ARefusedStartNamesTheSave) {
    TempDir dir;
    std::ofstream(dir.path() + "/save.db") << "this is not a saved farm";
    const auto r = RunGame(dir.path(), "frames 1\nquit\n", {"--lang", "en"});
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_NE(r.err.find("The saved farm is damaged"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Save: " + dir.path() + "/save.db"), std::string::npos) << r.err;
}

// A new farm's first-steps guide advances as the player does each step, resumes after a restart, can be
// skipped for good, and never shows on a farm that existed before it.
TEST(FirstHourPlay, TheFirstStepsGuideLeadsANewFarmAndResumes) {
    TempDir dir;
    auto r =
        RunGame(dir.path(),
                "frames 2\ndump guide\ntap 2.56 -1.28\nframes 2\ndump guide\ntap 2.56 -1.28\nwait 4\n"
                "dump guide\ntap 2.56 -1.6\nframes 3\ndrag -0.29 -0.04 2.56 -1.6 0.5\nframes 2\ndump guide\n"
                "quit\n",
                {"--lang", "en"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r.dumps[static_cast<std::size_t>(i)]["guide"], i);
    // The restart resumes at the harvest; the harvest and the market finish it.
    r = RunGame(dir.path(),
                "frames 2\ndump guide\ndump ui\nwait 31\ntap 2.56 -1.6\nwait 5\ndump guide\n"
                "button ButtonOpenShop\nframes 2\ndump guide\nquit\n",
                {"--lang", "en"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 4u);
    EXPECT_EQ(r.dumps[0]["guide"], 3);
    bool line = false;
    for (const auto& e : r.dumps[1]["ui"])
        line = line || e.value("text", "") == "Wait for the crop to grow, then tap the field to harvest.";
    EXPECT_TRUE(line);
    EXPECT_EQ(r.dumps[2]["guide"], 4);
    EXPECT_TRUE(r.dumps[3]["guide"].is_null());

    // Skipped on a new farm, it stays gone after a restart.
    TempDir skipped;
    r = RunGame(skipped.path(), "frames 2\nbutton ButtonSkipGuide\nframes 2\ndump guide\nquit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(r.dumps[0]["guide"].is_null());
    r = RunGame(skipped.path(), "frames 2\ndump guide\nquit\n");
    EXPECT_TRUE(r.dumps[0]["guide"].is_null());

    // A farm saved before the guide existed (coins, no guide key) never shows it.
    TempDir old;
    r = RunGame(old.path(), "frames 2\nquit\n");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((old.path() + "/save.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "DELETE FROM kv WHERE key = 'GuideStep'", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    r = RunGame(old.path(), "frames 2\ndump guide\nquit\n");
    EXPECT_TRUE(r.dumps[0]["guide"].is_null());
}

// The back key closes what is open first (the market, then a popup) and leaves clearing mode.
TEST(FirstHourPlay, TheBackKeyClosesWhatIsOpenFirst) {
    TempDir dir;
    const auto r =
        RunGame(dir.path(),
                "frames 2\nbutton ButtonOpenShop\nframes 2\nkey back\nframes 2\ndump\n"
                "tap 2.56 -1.28\nframes 2\ntap 2.56 -1.28\nwait 4\ntap 2.56 -1.6\nframes 3\ndump popups\n"
                "key back\nframes 2\ndump\nbutton ButtonDelete\nframes 2\nkey back\nframes 2\ndump\nquit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 4u);
    EXPECT_TRUE(r.dumps[0]["dialogs"].empty());
    EXPECT_FALSE(r.dumps[1]["popups"].empty());
    EXPECT_TRUE(r.dumps[2]["popups"].empty());
    EXPECT_EQ(r.dumps[2]["objects"].size(), 1u);  // the field stays
    EXPECT_EQ(r.dumps[3]["mode"], 0);
    EXPECT_TRUE(r.dumps[3]["banner"].is_null());
}

// The back key closes the topmost dialog (here the level-up dialog, then the coin packs) before anything
// else, and with nothing open it brings up the exit dialog.
TEST(FirstHourPlay, TheBackKeyClosesDialogsAndThenAsksToExit) {
    TempDir dir;
    const auto r =
        RunGame(dir.path(),
                "frames 2\nreward 0 30 0 0\nwait 4\ndump\nkey back\nframes 2\ndump\n"
                "button ButtonOpenIAP\nframes 2\nkey back\nframes 2\ndump\nkey back\nframes 2\ndump\n"
                "quit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 4u);
    auto names = [](const nlohmann::json& d) {
        std::vector<std::string> out;
        for (const auto& dialog : d["dialogs"]) out.push_back(dialog["name"].get<std::string>());
        return out;
    };
    EXPECT_EQ(names(r.dumps[0]), std::vector<std::string>{"LevelUp"});
    EXPECT_TRUE(names(r.dumps[1]).empty());
    EXPECT_EQ(r.dumps[1]["level"], 1);
    EXPECT_TRUE(names(r.dumps[2]).empty()) << r.dumps[2]["dialogs"];
    EXPECT_EQ(names(r.dumps[3]), std::vector<std::string>{"Exit"});
}

}  // namespace
}  // namespace farm

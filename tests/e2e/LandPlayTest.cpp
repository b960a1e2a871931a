#include <gtest/gtest.h>

#include <string>

#include "support/GameRun.h"

namespace farm {
namespace {

using nlohmann::json;
using test::RunGame;
using test::TempDir;

// Points on the default view, clear of the HUD. Plot 0 (150 coins, opens at level index 1) lies along
// the upper right edge of the starting land, plot 1 (300 coins, level index 2) along the upper left.
constexpr const char* kPlot0 = "5.12 2.95";
constexpr const char* kPlot1 = "-5.76 2.56";
// A free cell of the starting land beside plot 0 (the field stands on its centre), a cell of plot 0
// next to it, and wild tree 4's crown.
constexpr const char* kField = "4.48 2.56";
constexpr const char* kCoverCell = "5.12 2.88";
constexpr const char* kWild4 = "3.84 3.3";
// Scenery piece 2 (a mailbox).
constexpr const char* kScenery = "6.4 -1.2";

const std::string kLevelUp1 = "reward 0 30 0 0\nwait 4\n";
const std::string kLevelUp2 = "reward 0 50 0 0\nwait 4\n";

std::string MoveField(const std::string& to) {
    return std::string("press ") + kField + "\nwait 0.8\nmove " + to + "\nframes 3\ndump\nrelease " + to +
           "\nframes 3\ndump\n";
}

const json* Dialog(const json& dump, const std::string& name) {
    for (const auto& d : dump["dialogs"])
        if (d["name"] == name)
            return &d;
    return nullptr;
}

const json& Field(const json& dump) {
    for (const auto& o : dump["objects"])
        if (o["family"] == "field")
            return o;
    static const json none;
    return none;
}

TEST(LandPlay, FirstStartBuyAPlotAfterALevelUpClearAWildTreeAndCycleScenery) {
    TempDir dir;
    const std::string script =
        "frames 2\ndump store Status\n"  // 0
        "tap " +
        std::string(kPlot1) +
        "\nframes 2\ndump\nbutton ButtonConfirmNote\nframes 2\ndump\n"  // 1, 2
        "tap " +
        kField + "\nframes 2\ntap " + kField + "\nwait 4\n" + MoveField(kCoverCell) +  // 3, 4
        kLevelUp1 + "dump\ndump store StatusPlot\nbutton ButtonConfirm\n" +            // 5, 6
        "tap " + kPlot0 + "\nframes 2\ndump\nbutton ButtonAgree\nframes 2\ndump\n" +   // 7, 8
        MoveField(kCoverCell) +                                                        // 9, 10
        kLevelUp2 + "button ButtonConfirm\ntap " + kPlot1 +
        "\nframes 2\nbutton ButtonAgree\nframes 2\ndump\n" +  // 11
        "tap " + kWild4 + "\nframes 2\ndump\nbutton ButtonDelete\ntap " + kWild4 +
        "\nframes 2\nbutton ButtonDelete\ndump\n" +  // 12, 13
        "tap " + kScenery + "\ndump scenery\ntap " + kScenery + "\ndump scenery\ntap " + kScenery +
        "\ndump scenery\ntap " + kScenery + "\ndump scenery\n" +               // 14-17
        "drag " + kScenery + " 5.4 -1.2 0.3\nframes 2\ndump scenery\nquit\n";  // 18
    auto r = RunGame(dir.path(), script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 19u) << r.err;

    // First start: every plot and wild tree stored in its first state.
    const json& first = r.dumps[0]["store"];
    EXPECT_EQ(first["StatusExplands"], 0);
    int plots = 0, wild = 0;
    for (const auto& [k, v] : first.items()) {
        if (k.rfind("StatusPlot", 0) == 0 || k.rfind("StatusWild", 0) == 0) {
            EXPECT_EQ(v, 0) << k;
            ++(k.rfind("StatusPlot", 0) == 0 ? plots : wild);
        }
    }
    EXPECT_GE(plots, 8);
    EXPECT_GE(wild, 20);

    // While land expansion is locked any plot shows plot 0's level, counted from 1; the camera is held
    // only while the note is open.
    const json* note = Dialog(r.dumps[1], "Note");
    ASSERT_NE(note, nullptr) << r.dumps[1].dump();
    EXPECT_EQ((*note)["text"], "Expanding land feature will be unlocked when you reach level 2");
    EXPECT_EQ(r.dumps[1]["camera"]["lock"], true);
    EXPECT_EQ(Dialog(r.dumps[2], "Note"), nullptr);
    EXPECT_EQ(r.dumps[2]["camera"]["lock"], false);

    // A field moved onto the cover turns red and comes back.
    EXPECT_EQ(Field(r.dumps[3])["overlap"], true);
    EXPECT_NEAR(Field(r.dumps[4])["x"].get<double>(), 4.48, 0.01);

    // The level-up makes plot 0 buyable and lists it.
    EXPECT_GE((*Dialog(r.dumps[5], "LevelUp"))["entries"].get<int>(), 1);
    EXPECT_EQ(r.dumps[6]["store"]["StatusPlot0"], 1);
    EXPECT_EQ(r.dumps[6]["store"]["StatusPlot1"], 0);

    // Buying it takes the price; the cover goes and its land takes the field.
    const json* confirm = Dialog(r.dumps[7], "Comfirm");
    ASSERT_NE(confirm, nullptr) << r.dumps[7].dump();
    EXPECT_EQ((*confirm)["price"], "150");
    const int coinsBefore = r.dumps[7]["coins"];
    EXPECT_EQ(r.dumps[8]["coins"], coinsBefore - 150);
    EXPECT_EQ(r.dumps[8]["plots"][0]["state"], 2);
    EXPECT_EQ(r.dumps[8]["plots"][0]["cover"], false);
    EXPECT_EQ(r.dumps[8]["camera"]["lock"], false);
    EXPECT_EQ(Field(r.dumps[9])["overlap"], false);
    EXPECT_NEAR(Field(r.dumps[10])["x"].get<double>(), 5.12, 0.01);

    // Too few coins for plot 1: refused, nothing changes.
    EXPECT_EQ(r.dumps[11]["notification"], "You don't have enough coins to buy more!");
    EXPECT_EQ(r.dumps[11]["coins"], r.dumps[8]["coins"]);
    EXPECT_EQ(r.dumps[11]["plots"][1]["state"], 1);
    EXPECT_EQ(r.dumps[11]["camera"]["lock"], false);

    // A wild tree: a hint in normal mode, cleared for good in clearing mode.
    EXPECT_EQ(r.dumps[12]["notification"], "Switch to car mode to remove the trees!");
    EXPECT_EQ(r.dumps[12]["wild"][4]["shown"], true);
    EXPECT_EQ(r.dumps[13]["wild"][4]["status"], 1);
    EXPECT_EQ(r.dumps[13]["wild"][4]["shown"], false);

    // Scenery cycles on taps; a drag does not.
    const int cycle[] = {1, 2, 0, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r.dumps[14 + i]["scenery"][2]["variant"], cycle[i]) << i;
    EXPECT_EQ(r.dumps[18]["scenery"][2]["variant"], 1);

    // After a restart the bought cover and the cleared tree are gone at once; scenery starts over.
    auto again = RunGame(dir.path(), "dump\nquit\n");
    ASSERT_EQ(again.exitCode, 0) << again.err;
    const json& d = again.dumps[0];
    EXPECT_EQ(d["plots"][0]["state"], 2);
    EXPECT_EQ(d["plots"][0]["cover"], false);
    EXPECT_EQ(d["plots"][1]["state"], 1);
    EXPECT_EQ(d["wild"][4]["shown"], false);
    EXPECT_EQ(d["wild"][3]["shown"], true);
    EXPECT_EQ(d["scenery"][2]["variant"], 0);
}

TEST(LandPlay, AFieldCannotMoveOntoAStandingWildTreeUntilItIsCleared) {
    TempDir dir;
    // Wild tree 4 stands on the cell left of the field's; its crown reaches over plot 0's cover and takes
    // the tap there. The mode button switches clearing mode on and off.
    const std::string wildCell = "3.84 2.88";
    auto r =
        RunGame(dir.path(), "frames 2\ntap " + std::string(kField) + "\nframes 2\ntap " + kField +
                                "\nwait 4\n" + MoveField(wildCell) + "button ButtonDelete\ntap " + kWild4 +
                                "\nframes 2\nbutton ButtonDelete\n" + MoveField(wildCell) + "quit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 4u);
    EXPECT_EQ(Field(r.dumps[0])["overlap"], true);
    EXPECT_NEAR(Field(r.dumps[1])["x"].get<double>(), 4.48, 0.01);
    EXPECT_EQ(Field(r.dumps[2])["overlap"], false);
    EXPECT_NEAR(Field(r.dumps[3])["x"].get<double>(), 3.84, 0.01);
}

TEST(LandPlay, VietnameseTextsOfTheNotesAndTheRefusal) {
    TempDir dir;
    auto r = RunGame(dir.path(),
                     "frames 2\ntap " + std::string(kPlot1) + "\nframes 2\ndump\nbutton ButtonConfirmNote\n" +
                         kLevelUp1 + "button ButtonConfirm\ntap " + kPlot1 +
                         "\nframes 2\ndump\nbutton ButtonConfirmNote\n" + kLevelUp2 +
                         "button ButtonConfirm\ntap " + kPlot1 +
                         "\nframes 2\nbutton ButtonAgree\nframes 2\ndump\nquit\n",
                     {"--lang", "vi"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 3u);
    EXPECT_EQ((*Dialog(r.dumps[0], "Note"))["text"], "Tính năng mở rộng ô đất được mở khi bạn đạt cấp độ 2");
    EXPECT_EQ((*Dialog(r.dumps[1], "Note"))["text"], "Bạn sẽ được mở ô đất khi đạt cấp độ: 3");
    EXPECT_EQ(r.dumps[2]["notification"], "Bạn không đủ coin để mua thêm!");
    EXPECT_EQ(r.dumps[2]["plots"][1]["state"], 1);
}

}  // namespace
}  // namespace farm

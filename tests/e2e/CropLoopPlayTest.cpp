#include <gtest/gtest.h>
#include <sqlite3.h>

#include "support/GameRun.h"

namespace farm {
namespace {

using nlohmann::json;
using test::RunGame;
using test::TempDir;

// A free cell below the house, and the seed popup's wheat icon when a field stands there.
constexpr const char* kCell = "2.56 -1.28";
constexpr const char* kField = "2.56 -1.6";

std::string Build(const std::string& extra = "") {
    return std::string("frames 2\ntap ") + kCell + "\nframes 2\ntap " + kCell + "\nwait 4\n" + extra;
}

const json* FieldAt(const json& dump) {
    for (const auto& o : dump["objects"])
        if (o["family"] == "field")
            return &o;
    return nullptr;
}

std::string PlantWheat() {
    // The popup opens over the field; its first icon is the wheat seed.
    return std::string("tap ") + kField + "\nframes 3\ndrag -0.29 -0.04 " + kField + " 0.5\nframes 2\n";
}

TEST(CropLoopPlay, BuildPlantGrowAndHarvest) {
    TempDir dir;
    const auto r = RunGame(dir.path(), Build("dump\n") + PlantWheat() + "dump\ndump store StatusField\ntap " +
                                           kField + "\nframes 2\ndump\nwait 31\ndump\ntap " + kField +
                                           "\nwait 0.5\ndump\nwait 5\ndump\nquit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 7u);
    // Built: the field's price is taken and the field stands where the preview was.
    EXPECT_EQ(r.dumps[0]["coins"], 170);
    ASSERT_NE(FieldAt(r.dumps[0]), nullptr);
    EXPECT_EQ((*FieldAt(r.dumps[0]))["status"], 0);
    // Planted: the seed's price is charged and the first growth image shows.
    const json& planted = *FieldAt(r.dumps[1]);
    EXPECT_EQ(r.dumps[1]["coins"], 165);
    EXPECT_EQ(planted["status"], 1);
    EXPECT_EQ(planted["image"], "crop_wheat_1");
    EXPECT_EQ(r.dumps[2]["store"]["StatusField00"], 1);
    // A tap on the growing field shows its clock.
    EXPECT_EQ(r.dumps[3]["clock"]["stype"], 0);
    EXPECT_EQ(r.dumps[3]["clock"]["text"], "30 sec");
    // Ripe after its growth time.
    EXPECT_EQ((*FieldAt(r.dumps[4]))["status"], 2);
    EXPECT_EQ((*FieldAt(r.dumps[4]))["image"], "crop_wheat_4");
    // Harvested: the field is empty at once, the reward arrives with the flight.
    EXPECT_EQ((*FieldAt(r.dumps[5]))["status"], 0);
    EXPECT_EQ(r.dumps[5]["coins"], 165);
    EXPECT_EQ(r.dumps[5]["flights"], 1);
    EXPECT_GT(r.dumps[6]["coins"].get<int>(), 165);
    EXPECT_GT(r.dumps[6]["experience"].get<int>(), 0);
}

struct CatchUpCase {
    const char* name;
    const char* before;
    const char* after;
};

class CropCatchUp : public ::testing::TestWithParam<CatchUpCase> {};

// Regression: the folded clock lost a day across the 31st, gained two across February and set growth back
// a year across New Year.
TEST_P(CropCatchUp, GrowthCatchesUpAcrossTheDateBoundary) {
    TempDir dir;
    auto r = RunGame(dir.path(), Build() + PlantWheat() + "quit\n", {"--now", GetParam().before});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = RunGame(dir.path(), "frames 3\ndump\nquit\n", {"--now", GetParam().after});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_NE(FieldAt(r.dumps[0]), nullptr);
    EXPECT_EQ((*FieldAt(r.dumps[0]))["status"], 2) << r.dumps[0].dump();
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, CropCatchUp,
    ::testing::Values(CatchUpCase{"Jan31ToFeb1", "2026-01-31T23:59:00", "2026-02-01T00:01:00"},
                      CatchUpCase{"Dec31ToJan1", "2026-12-31T23:59:00", "2027-01-01T00:01:00"},
                      CatchUpCase{"FebToMarch", "2026-02-28T23:59:00", "2026-03-01T00:01:00"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(CropLoopPlay, ClockSetBackGrowsNothingBackwards) {
    TempDir dir;
    auto r = RunGame(dir.path(), Build() + PlantWheat() + "quit\n", {"--now", "2026-05-10T12:00:00"});
    r = RunGame(dir.path(), "frames 3\ndump\nquit\n", {"--now", "2026-05-10T11:00:00"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json& f = *FieldAt(r.dumps[0]);
    EXPECT_EQ(f["status"], 1);
    EXPECT_LE(f["timeLeft"].get<int>(), 30);
}

TEST(CropLoopPlay, LongPressMovesAFieldAndABlockedDropReturns) {
    TempDir dir;
    // A second field one cell to the right, then move the first onto it (blocked) and to a free cell.
    const std::string second = "tap 3.84 -1.92\nframes 2\ntap 3.84 -1.92\nwait 4\n";
    const auto r = RunGame(
        dir.path(), Build(second) + "press " + std::string(kField) +
                        "\nwait 0.8\nmove 3.84 -1.92\nframes 3\ndump\nrelease 3.84 -1.92\nframes 3\ndump\n"
                        "press " +
                        kField +
                        "\nwait 0.8\nmove 1.28 -1.92\nframes 3\nrelease 1.28 -1.92\n"
                        "frames 3\ndump\ndump store PosField\nquit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps[0]["objects"].size(), 2u);
    json moving;
    for (const auto& o : r.dumps[0]["objects"])
        if (o["moving"] == true)
            moving = o;
    ASSERT_FALSE(moving.is_null()) << r.dumps[0].dump();
    EXPECT_EQ(moving["layer"], "Move");
    EXPECT_EQ(moving["overlap"], true);
    EXPECT_LT(moving["color"][1].get<double>(), 0.5);  // red over the other field
    // Blocked drop: back where it was, in white.
    bool back = false;
    for (const auto& o : r.dumps[1]["objects"])
        if (std::abs(o["x"].get<double>() - 2.56) < 0.01 && std::abs(o["y"].get<double>() + 1.6) < 0.01) {
            back = true;
            EXPECT_EQ(o["color"][1], 1.0);
            EXPECT_EQ(o["layer"], "Default");
        }
    EXPECT_TRUE(back) << r.dumps[1].dump();
    // Free drop: saved at the new cell.
    const auto& pos = r.dumps[3]["store"];
    EXPECT_NEAR(pos["PosFieldX00"].get<double>(), 1.28, 0.01) << pos.dump();
}

TEST(CropLoopPlay, BuyADecorationPlaceItMirrorItAndClearIt) {
    TempDir dir;
    const auto r =
        RunGame(dir.path(),
                "frames 2\nbutton ButtonOpenShop\nbutton ButtonKind 4\nbutton ButtonBuy 0\nframes 2\ndump\n"
                "tap -2.56 -1.28\nframes 2\ntap -2.56 -1.28\nwait 6\ndump\n"
                // Still placing: the back button returns to normal mode, where a tap mirrors.
                "button ButtonDelete\ntap -2.56 -1.28\nframes 2\ndump store RotationTree\n"
                "button ButtonDelete\ntap -2.56 -1.28\nframes 2\ndump\ndump store StatusDCR\nquit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 5u);
    EXPECT_EQ(r.dumps[0]["mode"], 1);
    EXPECT_EQ(r.dumps[0]["buildItem"]["kind"], 4);
    const auto& built = r.dumps[1]["objects"];
    ASSERT_EQ(built.size(), 1u) << r.dumps[1].dump();
    EXPECT_EQ(built[0]["family"], "decoration");
    EXPECT_EQ(r.dumps[1]["mode"], 1);
    EXPECT_LT(r.dumps[1]["coins"].get<int>(), 200);
    EXPECT_EQ(r.dumps[2]["store"]["RotationTree00"], 1);
    EXPECT_EQ(r.dumps[3]["mode"], 2);
    EXPECT_TRUE(r.dumps[3]["objects"].empty()) << r.dumps[3].dump();
    EXPECT_TRUE(r.dumps[4]["store"].empty());
}

TEST(CropLoopPlay, ABuildInProgressFinishesAfterARestart) {
    TempDir dir;
    auto r = RunGame(
        dir.path(), std::string("frames 2\ntap ") + kCell + "\nframes 2\ntap " + kCell + "\nwait 1\nabort\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = RunGame(dir.path(), "wait 3\ndump\nquit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.dumps[0]["coins"], 170);
    EXPECT_NE(FieldAt(r.dumps[0]), nullptr) << r.dumps[0].dump();
}

}  // namespace
}  // namespace farm

namespace farm {
namespace {

TEST(CropLoopPlay, PinchZoomsAndTheSavedFileHoldsTheKeysWithTheirTypes) {
    test::TempDir dir;
    const auto r = test::RunGame(
        dir.path(), Build() + PlantWheat() +
                        "dump camera\ntouch 1 down 600 360 px\ntouch 2 down 680 360 px\n"
                        "touch 1 move 500 360 px\ntouch 2 move 780 360 px\nframes 2\n"
                        "touch 1 up 500 360 px\ntouch 2 up 780 360 px\nframes 2\ndump camera\nquit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_LT(r.dumps[1]["camera"]["size"].get<double>(), r.dumps[0]["camera"]["size"].get<double>());

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((dir.path() + "/save.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT type, value FROM kv WHERE key = ?", -1, &st, nullptr),
              SQLITE_OK);
    struct Row {
        const char* key;
        const char* type;
    };
    for (const Row& row :
         {Row{"StatusField00", "int"}, Row{"IdSeedField00", "int"}, Row{"TimeLiveField00", "int"},
          Row{"TimeLastField00", "int"}, Row{"PosFieldX00", "float"}, Row{"NumberFieldNow0", "int"},
          Row{"StatusProDCR0", "int"}, Row{"NumberFoodNow0", "int"}, Row{"Coin", "int"}}) {
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, row.key, -1, SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW) << row.key;
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), row.type) << row.key;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

}  // namespace
}  // namespace farm

/*
 * Plays the built game end to end through short scripts, each in its own temporary data folder,
 * and judges it from outside by exit code, stderr, JSON dumps and the files left behind. Reusing
 * one folder for a second run stands for a restart, so those tests read back what the first run
 * saved. The last test starts the executable itself under a virtual display and searches its
 * captured output instead of parsed dumps.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/GameRun.h"

namespace farm {
namespace {

using test::RunGame;
using test::TempDir;

TEST(FoundationPlay, NewGameShowsItsStartAndSavesIt) {
    TempDir dir;
    const auto r =
        RunGame(dir.path(), "frames 5\ndump\ndump store\nscreenshot " + dir.path() + "/shot.png\nquit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 2u);
    const auto& d = r.dumps[0];
    EXPECT_EQ(d["scene"], "Game");
    EXPECT_EQ(d["coins"], 200);
    EXPECT_EQ(d["level"], 0);
    EXPECT_EQ(d["experience"], 0);
    EXPECT_EQ(d["target"], 30);
    EXPECT_EQ(d["houseStage"], 0);
    const auto& s = r.dumps[1]["store"];
    // The keys are spelled as the save stores them, MaxExpereinceLevel included; a tidied spelling
    // here would not be found.
    for (const char* key : {"Coin", "Experience", "Level", "MaxExpereinceLevel", "LevelHouse", "StatusAudio"})
        EXPECT_TRUE(s.contains(key)) << key;
    EXPECT_EQ(s["Coin"], 200);
    EXPECT_EQ(s["MaxExpereinceLevel"], 30);
    EXPECT_EQ(s["SaveFormatVersion"], 1);
    // file_size throws when the file is missing, so this fails both for no screenshot and for a
    // very small one.
    EXPECT_GT(std::filesystem::file_size(dir.path() + "/shot.png"), 10000u);
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/save.db"));
}

TEST(FoundationPlay, RewardCreditsOnArrivalLevelsUpAndSurvivesARestart) {
    TempDir dir;
    // The first wait ends mid-flight, with the coins still at 200; after the second they are 200 +
    // 25 = 225, and 30 experience meets the starting target of 30, giving level 1.
    auto r = RunGame(dir.path(),
                     "reward 25 30 0 0\nwait 0.5\ndump\nwait 4\ndump\nbutton ButtonConfirm\ndump\nquit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.dumps[0]["coins"], 200);
    EXPECT_EQ(r.dumps[0]["flights"], 1);
    EXPECT_EQ(r.dumps[1]["coins"], 225);
    EXPECT_EQ(r.dumps[1]["level"], 1);
    EXPECT_EQ(r.dumps[1]["dialogs"][0]["name"], "LevelUp");
    // The camera stays locked while the dialog is open, and confirming it releases the lock.
    EXPECT_EQ(r.dumps[1]["camera"]["lock"], true);
    EXPECT_EQ(r.dumps[1]["adverts"]["requests"], 1);
    EXPECT_TRUE(r.dumps[2]["dialogs"].empty());
    EXPECT_EQ(r.dumps[2]["camera"]["lock"], false);
    r = RunGame(dir.path(), "dump\nquit\n");
    EXPECT_EQ(r.dumps[0]["coins"], 225);
    EXPECT_EQ(r.dumps[0]["level"], 1);
}

// Regression: a kill during a flight lost its coins and experience.
TEST(FoundationPlay, AbortDuringAFlightLosesNothing) {
    TempDir dir;
    // The abort comes while the reward is still in flight, yet the next start must show 200 + 70 =
    // 270 coins. Twelve experience stays below the target of 30, so no level-up changes the
    // figure.
    auto r = RunGame(dir.path(), "reward 70 12 0 0\nwait 0.5\nabort\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = RunGame(dir.path(), "frames 3\ndump\nquit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.dumps[0]["coins"], 270);
    EXPECT_EQ(r.dumps[0]["experience"], 12);
}

TEST(FoundationPlay, VietnameseTextsAreShown) {
    TempDir dir;
    // Thirty experience opens the level-up dialog, whose texts are the ones looked for.
    const auto r = RunGame(dir.path(), "reward 0 30 0 0\nwait 4\ndump ui\nquit\n", {"--lang", "vi"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string texts;
    for (const auto& e : r.dumps[0]["ui"])
        if (e.contains("text"))
            texts += e["text"].get<std::string>() + "|";
    for (const char* vi : {"LÊN CẤP!", "MỚI", "Tiếp tục"})
        EXPECT_NE(texts.find(vi), std::string::npos) << vi << " in " << texts;
}

TEST(FoundationPlay, BadScriptLinesStopWithTheirNumber) {
    TempDir dir;
    for (const char* script :
         {"frames 1\nfly 3 4\n", "frames 1\ntap 1\n", "frames 1\nbutton NoSuchButton\n"}) {
        const auto r = RunGame(dir.path(), script);
        EXPECT_EQ(r.exitCode, 1) << script;
        EXPECT_NE(r.err.find("line 2"), std::string::npos) << r.err;
    }
}

TEST(FoundationPlay, UnreadableSaveIsReportedAndLeftUntouched) {
    TempDir dir;
    const std::string save = dir.path() + "/save.db";
    // The temporary stream closes at the end of this statement, so the size taken next covers the
    // whole text.
    std::ofstream(save) << "this is not a database, but it is somebody's farm";
    const auto before = std::filesystem::file_size(save);
    const auto r = RunGame(dir.path(), "quit\n");
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_NE(r.err.find("save.db"), std::string::npos) << r.err;
    EXPECT_EQ(std::filesystem::file_size(save), before);
}

TEST(FoundationPlay, BrokenDataFileStopsTheStartNamingIt) {
    TempDir dir;
    const std::string assets = dir.path() + "/assets";
    // The recursive copies create only their last folder, so the parent must exist first.
    std::filesystem::create_directories(assets);
    std::filesystem::copy(FH_ASSETS_DIR "/data", assets + "/data", std::filesystem::copy_options::recursive);
    std::filesystem::copy(FH_ASSETS_DIR "/scenes", assets + "/scenes",
                          std::filesystem::copy_options::recursive);
    // Opening the stream truncates the copied file, leaving JSON that ends inside an array. It
    // must follow the copy, which refuses to overwrite an existing file.
    std::ofstream(assets + "/data/decorates.json") << "{ \"Data\": [ ";
    const auto r = RunGame(dir.path(), "quit\n", {"--assets-dir", assets});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.err.find("decorates.json"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace farm

namespace farm {
namespace {

TEST(FoundationPlay, OpensInARealWindowUnderXvfb) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    test::TempDir dir;
    std::ofstream(dir.path() + "/script.txt") << "wait 0.5\ndump\nquit\n";
    // The GL driver keeps allocations to process exit, which the leak checker would report.
    const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER= xvfb-run -a '" +
                            std::string(FH_FARMHOLD_EXE) + "' --data-dir '" + dir.path() + "' --script '" +
                            dir.path() + "/script.txt' >'" + dir.path() + "/out.txt' 2>&1";
    // xvfb-run passes on the game's exit status, so zero means the script ran to its quit.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream out(dir.path() + "/out.txt");
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string all((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("\"scene\":\"Game\""), std::string::npos) << all;
}

}  // namespace
}  // namespace farm

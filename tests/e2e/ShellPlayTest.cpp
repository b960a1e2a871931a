/*
 * Plays scripted sessions of the whole game and checks what surrounds the farm itself: the loading
 * count, scene changes, the exit dialog, rewarded videos and coin pack purchases. A RunGame call
 * runs one script on a temporary data directory and returns the exit code with the dumps in script
 * order, so adding or removing a dump command shifts the indexes the assertions use. Several tests
 * run the game again on the same directory, which makes the save left by the first run, ended by a
 * quit or by an abort, the input of the second. The window test starts the executable through a
 * shell command instead and searches its text output.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "support/GameRun.h"

namespace farm {
namespace {

using nlohmann::json;
using test::RunGame;
using test::TempDir;

// Keeps the order of the dump, so comparisons with two names also check that order. Reading with
// at() throws when a dump has no dialogs key, so a wrong dump kind fails the test instead of
// passing as no open dialog.
std::vector<std::string> Dialogs(const json& dump) {
    std::vector<std::string> names;
    for (const auto& d : dump.at("dialogs")) names.push_back(d.at("name"));
    return names;
}

TEST(ShellPlay, LoadingCountsToTheEndThenHomeAndTheFarmTakeTurns) {
    TempDir dir;
    // The count lasts the scene data's 3 s.
    auto r =
        RunGame(dir.path(),
                "dump loading\nwait 2.95\ndump loading\nwait 0.1\ndump scene\nbutton ButtonPlay\nframes 2\n"
                "dump\nbutton ButtonHome\nframes 2\ndump scene\nbutton ButtonExitGame\ndump dialogs\nbutton "
                "ButtonNo\n"
                "dump dialogs\nquit\n",
                {"--scene", "Loading"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 7u);
    // The count starts at 1, not 0. At 2.95 s of 3 s the progress is about 98.3 percent and 99 is
    // expected; the further 0.1 s passes the 3 s mark, so the next dump is already in Home.
    EXPECT_EQ(r.dumps[0]["loading"], 1);
    EXPECT_EQ(r.dumps[1]["loading"], 99);
    EXPECT_EQ(r.dumps[2]["scene"], "Home");
    EXPECT_EQ(r.dumps[3]["scene"], "Game");
    EXPECT_EQ(r.dumps[3]["sounds"], json::array({"Click", "StartGame"}));
    EXPECT_EQ(r.dumps[4]["scene"], "Home");
    EXPECT_EQ(Dialogs(r.dumps[5]), std::vector<std::string>{"Exit"});
    EXPECT_TRUE(Dialogs(r.dumps[6]).empty());
    // An unknown scene name ends the run with its own code, 2, different from the 1 that a failed
    // script line gives.
    EXPECT_EQ(RunGame(dir.path(), "quit\n", {"--scene", "Nowhere"}).exitCode, 2);
}

TEST(ShellPlay, TheBackKeyTogglesTheExitDialogAndAgreeQuitsWithTheSaveWritten) {
    TempDir dir;
    // The script has no quit line, so exit code 0 must come from the game closing itself. The
    // waits bracket that moment: the thanks still show 2.5 s after Agree, and the further 1 s
    // passes the 3 s mark before the fifth dump.
    auto r = RunGame(dir.path(),
                     "reward 25 0 0 0\nwait 3\nkey back\ndump\nkey back\ndump dialogs\nkey back\n"
                     "button ButtonYes\nkey back\ndump dialogs\nwait 2.5\ndump dialogs\nwait 1\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The last dump never comes: the game quit itself about 3 s after Agree.
    ASSERT_EQ(r.dumps.size(), 4u);
    EXPECT_EQ(Dialogs(r.dumps[0]), std::vector<std::string>{"Exit"});
    EXPECT_EQ(r.dumps[0]["camera"]["holders"], json::array({"exit"}));
    EXPECT_TRUE(Dialogs(r.dumps[1]).empty());
    // The back key was pressed once more after Agree; it neither closes the thanks nor brings the
    // exit question back.
    EXPECT_EQ(Dialogs(r.dumps[2]), std::vector<std::string>{"ThankYou"});
    EXPECT_EQ(Dialogs(r.dumps[3]), std::vector<std::string>{"ThankYou"});
    r = RunGame(dir.path(), "dump\nquit\n");
    // 200 starting coins plus the reward of 25, read by a second run from the save.
    EXPECT_EQ(r.dumps[0]["coins"], 225);
}

TEST(ShellPlay, GiftVideosPayOnlyWhenWatchedAndAnEarnedGiftSurvivesAKill) {
    TempDir dir;
    // Both runs of the first day share this date, so the daily count is not renewed between them;
    // the last run moves to the next day to see it return to 3.
    const std::vector<std::string> day1{"--now", "2026-03-10T10:00:00"};
    auto r = RunGame(dir.path(),
                     "dump adverts\nbutton ButtonVideo\nbutton ButtonAgree\nframes 2\ndump\n"
                     "advert loaded\nbutton ButtonAgree\nframes 2\nadvert close\nframes 2\ndump\n"
                     "button ButtonFail\nadvert loaded\nbutton ButtonVideo\nbutton ButtonAgree\nframes "
                     "2\nadvert earn\nframes 2\n"
                     "dump adverts\nabort\n",
                     day1);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 4u);
    EXPECT_EQ(r.dumps[0]["adverts"]["totalWatchDay"], 3);
    EXPECT_EQ(r.dumps[0]["adverts"]["video"], "loading");
    // Not loaded: the question stays with a word on the connection.
    EXPECT_EQ(Dialogs(r.dumps[1]), std::vector<std::string>{"Question"});
    EXPECT_EQ(r.dumps[1]["notification"], "Your internet connection is not stable!");
    // Closed early: the failure, nothing paid, a new video on its way.
    EXPECT_EQ(Dialogs(r.dumps[2]), std::vector<std::string>{"Fail"});
    EXPECT_EQ(r.dumps[2]["coins"], 200);
    // A video closed early still uses up one of the day's views, 3 down to 2, although it pays
    // nothing.
    EXPECT_EQ(r.dumps[2]["adverts"]["totalWatchDay"], 2);
    EXPECT_EQ(r.dumps[2]["adverts"]["video"], "loading");
    EXPECT_EQ(r.dumps[3]["adverts"]["video"], "showing");

    // Killed after the reward, before the close: the congratulation opens at the next start.
    r = RunGame(dir.path(), "frames 2\ndump\nbutton Congretulate/ButtonConfirm\ndump\nquit\n", day1);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Dialogs(r.dumps[0]), std::vector<std::string>{"Congretulate"});
    EXPECT_EQ(r.dumps[0]["camera"]["lock"], true);
    // 200 starting coins plus a gift of 200, paid although the run that earned it was aborted with
    // the video still showing.
    EXPECT_EQ(r.dumps[1]["coins"], 400);
    EXPECT_TRUE(Dialogs(r.dumps[1]).empty());
    EXPECT_EQ(r.dumps[1]["camera"]["lock"], false);

    r = RunGame(dir.path(), "dump adverts\nquit\n", {"--now", "2026-03-11T08:00:00"});
    EXPECT_EQ(r.dumps[0]["adverts"]["totalWatchDay"], 3);
}

// The transaction is recorded as credited while its coins are still in flight. That record and the
// pending flight must both outlive the abort: without the flight the coins would be lost, without
// the record a repeated T1 would pay again.
TEST(ShellPlay, ACoinPackKilledInFlightPaysOnceAtTheNextStart) {
    TempDir dir;
    auto r =
        RunGame(dir.path(),
                "button ButtonOpenIAP\ndump\nbutton ButtonBuyPack 1\npurchase complete T1\nframes 2\ndump\n"
                "wait 0.3\nabort\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Dialogs(r.dumps[0]), std::vector<std::string>{"CoinPacks"});
    EXPECT_EQ(r.dumps[0]["camera"]["holders"], json::array({"coin packs"}));
    EXPECT_TRUE(Dialogs(r.dumps[1]).empty());
    EXPECT_EQ(r.dumps[1]["flights"], 1);
    EXPECT_EQ(r.dumps[1]["purchases"]["credited"], json::array({"T1"}));

    r = RunGame(dir.path(), "frames 3\ndump\npurchase complete T1 coins_1500\nwait 4\ndump\nquit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // 200 starting coins plus 1500 from the pack, already there before T1 is completed a second
    // time. The 4 s wait after the repeat gives a wrongly started flight time to land, so the
    // unchanged 1700 shows that none paid.
    EXPECT_EQ(r.dumps[0]["coins"], 1700);
    EXPECT_EQ(r.dumps[1]["coins"], 1700);
    EXPECT_EQ(r.dumps[1]["purchases"]["unacknowledged"], json::array());
}

TEST(ShellPlay, ACancelledCheckoutKeepsThePanelAndItsCloseControlGivesTheCameraBack) {
    TempDir dir;
    auto r = RunGame(dir.path(),
                     "button ButtonOpenIAP\nbutton ButtonBuyPack 2\npurchase cancel\nframes 2\ndump\n"
                     "button CloseIAP\ndump\nquit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Dialogs(r.dumps[0]), std::vector<std::string>{"CoinPacks"});
    EXPECT_EQ(r.dumps[0]["coins"], 200);
    EXPECT_EQ(r.dumps[0]["flights"], 0);
    EXPECT_TRUE(Dialogs(r.dumps[1]).empty());
    EXPECT_EQ(r.dumps[1]["camera"]["lock"], false);
}

TEST(ShellPlay, APackVideoPaysThroughAFlightWithoutTheGiftFailure) {
    TempDir dir;
    auto r = RunGame(dir.path(),
                     "advert loaded\nbutton ButtonOpenIAP\nbutton ButtonWatchVideo 0\nframes 2\nadvert earn\n"
                     "advert close\nframes 2\ndump\nwait 4\ndump\nquit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Rules out three dialogs at once: the coin pack panel has closed, and neither the gift's
    // failure nor its congratulation opened.
    EXPECT_TRUE(Dialogs(r.dumps[0]).empty());
    EXPECT_EQ(r.dumps[0]["flights"], 1);
    // Pack videos draw on the same daily count as gift videos.
    EXPECT_EQ(r.dumps[0]["adverts"]["totalWatchDay"], 2);
    EXPECT_EQ(r.dumps[0]["adverts"]["video"], "loading");
    // 200 starting coins plus 500 for the video, counted after the flight has landed.
    EXPECT_EQ(r.dumps[1]["coins"], 700);
}

// The labelled samples of play: an advert closable only after 2 s, a 5 s video, a checkout that charges
// nothing.
TEST(ShellPlay, TheSamplePanelsStandInForAdvertsVideosAndTheCheckout) {
    TempDir dir;
    auto r = RunGame(dir.path(),
                     "frames 3\nreward 0 30 0 0\nwait 4\ndump dialogs\nbutton CloseSampleAdvert\nquit\n",
                     {"--adverts", "sample"});
    // Closing the advert before its 2 s fails the line: the run stops there.
    EXPECT_EQ(r.exitCode, 1);
    // The dump comes before the refused close, so it is still delivered although the run fails.
    ASSERT_EQ(r.dumps.size(), 1u);
    EXPECT_EQ(Dialogs(r.dumps[0]), (std::vector<std::string>{"LevelUp", "SampleAdvert"}));

    TempDir again;
    // The advert was open at 4 s in the run above, so waiting 6.1 s leaves it at least 2.1 s on
    // screen and its close control works. The first video runs 5.2 s, past its 5 s, and earns the
    // gift; the second is closed after 1 s, which is allowed but ends in the failure.
    r = RunGame(
        again.path(),
        "frames 3\nreward 0 30 0 0\nwait 6.1\nbutton CloseSampleAdvert\nbutton ButtonConfirm\n"
        "button ButtonVideo\nbutton ButtonAgree\nwait 5.2\nbutton CloseSampleVideo\nframes 3\ndump dialogs\n"
        "button Congretulate/ButtonConfirm\nbutton ButtonVideo\nbutton ButtonAgree\nwait 1\n"
        "button CloseSampleVideo\nframes 3\ndump dialogs\nbutton ButtonFail\nbutton ButtonOpenIAP\n"
        "button ButtonBuyPack 0\nframes 2\ndump dialogs\nbutton ButtonSampleBuy\nframes 3\nwait "
        "4\ndump\nquit\n",
        {"--adverts", "sample"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 4u);
    EXPECT_EQ(Dialogs(r.dumps[0]), std::vector<std::string>{"Congretulate"});
    EXPECT_EQ(Dialogs(r.dumps[1]), std::vector<std::string>{"Fail"});
    EXPECT_EQ(Dialogs(r.dumps[2]), (std::vector<std::string>{"CoinPacks", "SampleCheckout"}));
    // 200 starting coins, 200 for the one completed video and 500 from pack 0.
    EXPECT_EQ(r.dumps[3]["coins"], 900);
    EXPECT_EQ(r.dumps[3]["purchases"]["credited"], json::array({"local-1"}));
    // Two videos were started, the completed one and the one cut short, so 3 falls to 1.
    EXPECT_EQ(r.dumps[3]["adverts"]["totalWatchDay"], 1);
}

// The same start in a real window, under Xvfb.
TEST(ShellPlay, AWindowGoesFromLoadingToHomeToTheFarm) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    TempDir dir;
    // The stream is a temporary that closes at the end of this statement, so the script is fully
    // on disk before the game reads it. Its 3.2 s wait outlasts the 3 s loading count.
    std::ofstream(dir.path() + "/script.txt")
        << "wait 3.2\ndump scene\nbutton ButtonPlay\nframes 2\ndump scene\nquit\n";
    // The GL driver keeps allocations to process exit, which the leak checker would report.
    const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER= xvfb-run -a '" +
                            std::string(FH_FARMHOLD_EXE) + "' --scene Loading --data-dir '" + dir.path() +
                            "' --script '" + dir.path() + "/script.txt' >'" + dir.path() + "/out.txt' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream out(dir.path() + "/out.txt");
    const std::string all((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
    // The output mixes both streams of the process, so it is searched as text; the match depends
    // on the scene dump being printed without spaces.
    EXPECT_NE(all.find("{\"scene\":\"Home\"}"), std::string::npos) << all;
    EXPECT_NE(all.find("{\"scene\":\"Game\"}"), std::string::npos) << all;
}

}  // namespace
}  // namespace farm

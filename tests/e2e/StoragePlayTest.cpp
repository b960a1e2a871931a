/*
 * Runs the game as a separate process on a temporary folder and checks how it behaves when its
 * SQLite save cannot be written, is already open or is damaged. The tests start from one saved
 * farm of 225 coins, bring about a storage failure, then compare coins, notices, exit codes and
 * file bytes. Coins are read back by a fresh run, so the result rests on what reached the disk and
 * not on the playing game's memory. Locks and running games must be gone before that run, or it
 * could not open the save.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <regex>
#include <thread>

#include "support/GameProcess.h"
#include "support/GameRun.h"

namespace farm {
namespace {

using test::GameProcess;
using test::RunGame;
using test::TempDir;

// Exit codes the game is expected to return; the code for a damaged save, 4, is written out in the
// start table below.
constexpr int kStorageUnavailable = 7;
constexpr int kAlreadyOpen = 8;
constexpr int kNotFullySaved = 9;

// A file that cannot be opened reads as an empty string, so a missing file compares equal to an
// empty one.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Another program holding the save's write lock, as a database browser with an open edit does.
class WriteLock {
  public:
    // Failures here are not reported directly: they leave held() false, which the tests assert
    // before relying on the lock.
    explicit WriteLock(const std::string& save) {
        sqlite3_open(save.c_str(), &db_);
        sqlite3_busy_timeout(db_, 5000);  // the game may be amid a frame's commit
        // BEGIN IMMEDIATE takes the write lock at once instead of at the first write, and the
        // transaction left open keeps it. The changed coin count is never committed, so other
        // connections do not see it.
        held_ = sqlite3_exec(db_, "BEGIN IMMEDIATE; UPDATE kv SET value = value + 1 WHERE key = 'Coin'",
                             nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~WriteLock() { Release(); }
    bool held() const { return held_; }
    /// Rolls back: the game's save is as it left it.
    void Release() {
        // A null handle makes a second call harmless, as when the destructor runs after an
        // explicit Release.
        if (db_) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db_);
        }
        db_ = nullptr;
    }

  private:
    sqlite3* db_ = nullptr;
    // Set once in the constructor and left alone by Release: it tells whether the lock was
    // obtained.
    bool held_ = false;
};

/// A farm with 225 coins, saved and closed.
void SavedFarm(const TempDir& dir) {
    // The reward adds 25 coins to the 200 a new farm starts with. A failed ASSERT leaves only this
    // helper, not the calling test.
    ASSERT_EQ(RunGame(dir.path(), "reward 25 0 0 0\nwait 4\nquit\n").exitCode, 0);
}

// Starts the game anew, so nothing may still hold the save. It uses EXPECT because ASSERT needs a
// function returning void.
int SavedCoins(const TempDir& dir) {
    const auto r = RunGame(dir.path(), "dump\nquit\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // With no dump the result is -1, which fails the caller's comparison instead of indexing an
    // empty list.
    return r.dumps.empty() ? -1 : r.dumps[0]["coins"].get<int>();
}

enum class Failure { WriteLock, FullDisk };

// The notice is searched for as plain text, quitLine as a regular expression, since the test does
// not fix the number of unsaved changes.
struct FailingCase {
    const char* name;
    Failure failure;
    const char* lang;
    const char* notice;    // the lasting line while writes fail
    const char* quitLine;  // the unsaved count told at quit
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FailingCase; failures then print the name instead of raw bytes.
void PrintTo(const FailingCase& c, std::ostream* os) {
    *os << c.name;
}

class FailingWritesTable : public ::testing::TestWithParam<FailingCase> {};

// Regression: quitting after failed writes crashed (exit 139), and play went on without a word.
TEST_P(FailingWritesTable, PlayGoesOnTellsThePlayerAndQuitsCleanlyAsNotFullySaved) {
    const FailingCase& c = GetParam();
    TempDir dir;
    SavedFarm(dir);
    test::GameSetup setup;
    setup.extra = {"--lang", c.lang};
    if (c.failure == Failure::FullDisk)
        setup.fileSizeLimit = 64 * 1024;  // the journal soon grows past it
    GameProcess game(dir.path(), setup);
    ASSERT_EQ(game.Dump()["coins"], 225);
    const std::string fiveSeconds = "reward 5 0 0 0\nwait 5\n";
    game.Send(fiveSeconds);

    // Optional, so that only the lock case opens a second connection and the test can choose when
    // it ends.
    std::optional<WriteLock> lock;
    if (c.failure == Failure::WriteLock) {
        lock.emplace(dir.path() + "/save.db");
        ASSERT_TRUE(lock->held());
    }
    // Forty small rewards instead of one large one give the game many separate changes to save.
    for (int i = 0; i < 40; ++i) game.Send("reward 1 0 0 0\n");
    nlohmann::json d;
    game.Send(fiveSeconds);
    d = game.Dump();
    ASSERT_TRUE(d.is_object()) << game.Err();
    // 225 at the start, 5 before the failure, 40 single coins and 5 more make 275.
    EXPECT_EQ(d["coins"], 275);  // played on memory
    ASSERT_TRUE(d["notification"].is_string()) << d.dump();
    EXPECT_NE(d["notification"].get<std::string>().find(c.notice), std::string::npos) << d["notification"];

    // The lock is still held here, so the last attempt to save at quit has to fail too.
    EXPECT_EQ(game.Finish("quit\n"), kNotFullySaved) << game.Err();
    EXPECT_TRUE(std::regex_search(game.Err(), std::regex(c.quitLine))) << game.Err();
    lock.reset();
    // What was saved before the failure opens as a sound save.
    EXPECT_GE(SavedCoins(dir), 225);
}

// The name generator may return only letters, digits and underscores, and each name must be
// unique. Each failure is paired with a different language, which covers both texts.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailingWritesTable,
    ::testing::Values(FailingCase{"WriteLockHeldByAnotherProgram", Failure::WriteLock, "vi",
                                  "Không thể lưu nông trại", "Không lưu được [0-9]+ thay đổi"},
                      FailingCase{"DiskFull", Failure::FullDisk, "en", "The farm cannot be saved right now",
                                  "[0-9]+ changes could not be saved"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(StoragePlay, WhatIsPlayedWhileWritesFailIsWrittenOnceTheyWork) {
    TempDir dir;
    SavedFarm(dir);
    GameProcess game(dir.path());
    ASSERT_EQ(game.Dump()["coins"], 225);
    WriteLock lock(dir.path() + "/save.db");
    ASSERT_TRUE(lock.held());
    game.Send("reward 40 0 0 0\nwait 4\n");
    ASSERT_TRUE(game.Dump()["notification"].is_string());
    lock.Release();
    // The 1.5 seconds outlast the one-second retry interval.
    game.Send("wait 1.5\n");  // the next retry, at most a second later
    const auto d = game.Dump();
    EXPECT_EQ(d["coins"], 265);
    EXPECT_TRUE(d["notification"].is_null()) << d["notification"];
    // Killed instead of asked to quit, so the 265 coins (225 + 40) must come from the retry and
    // not from a save at exit.
    game.Kill();  // nothing more is committed
    EXPECT_EQ(SavedCoins(dir), 265);
}

TEST(StoragePlay, ASecondGameOnTheFolderStopsAndTouchesNothing) {
    TempDir dir;
    SavedFarm(dir);
    const std::string save = dir.path() + "/save.db";
    {
        GameProcess first(dir.path());
        first.Send("wait 1\n");
        ASSERT_EQ(first.Dump()["coins"], 225);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the frame after the dump ends
        // The write-ahead log and its index are compared too, because a commit can sit in the log
        // before it reaches the main file.
        const std::string bytes =
            ReadBytes(save) + "|" + ReadBytes(save + "-wal") + "|" + ReadBytes(save + "-shm");
        for (const auto& [lang, line] : {std::pair{"en", "already open in another window"},
                                         std::pair{"vi", "đang được mở trong một cửa sổ khác"}}) {
            // The reward would betray a second game that played: two runs adding 9 each would end
            // at 244 coins instead of 226.
            const auto r = RunGame(dir.path(), "reward 9 0 0 0\nwait 4\nquit\n", {"--lang", lang});
            EXPECT_EQ(r.exitCode, kAlreadyOpen) << r.err;
            EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
        }
        // A plain comparison under EXPECT_TRUE keeps binary contents out of the failure message.
        EXPECT_TRUE(ReadBytes(save) + "|" + ReadBytes(save + "-wal") + "|" + ReadBytes(save + "-shm") ==
                    bytes);
        EXPECT_EQ(first.Finish("reward 1 0 0 0\nwait 4\nquit\n"), 0) << first.Err();
    }
    EXPECT_EQ(SavedCoins(dir), 226);
    // The kernel drops a killed game's lock.
    GameProcess killed(dir.path());
    // The answered dump shows that the game is up before it is killed.
    ASSERT_TRUE(killed.Dump().is_object());
    killed.Kill();
    EXPECT_EQ(SavedCoins(dir), 226);
}

enum class Storage { FullDisk, LockedByAnotherProgram, ReadOnlyFolder, NotSqlite, FailsItsCheck };

struct StartCase {
    const char* name;
    Storage storage;
    int exitCode;
    const char* playerLine;
};

void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

class StartStorageTable : public ::testing::TestWithParam<StartCase> {};

// Regression: a full disk at start refused the intact save and advised moving it away.
TEST_P(StartStorageTable, StorageThatTakesNoWriteIsToldApartFromADamagedSave) {
    const StartCase& c = GetParam();
    TempDir dir;
    SavedFarm(dir);
    const std::string save = dir.path() + "/save.db";
    test::GameSetup setup;
    setup.extra = {"--lang", "en"};
    // Declared outside the switch so that the lock lasts while the game tries to start.
    std::unique_ptr<WriteLock> lock;
    switch (c.storage) {
        case Storage::FullDisk:
            setup.fileSizeLimit = 16 * 1024;  // no room for the journal's index
            break;
        case Storage::LockedByAnotherProgram:
            lock = std::make_unique<WriteLock>(save);
            ASSERT_TRUE(lock->held());
            break;
        case Storage::ReadOnlyFolder:
            // For root, the shell in the wrapper takes the folder as its first argument, shifts it
            // off and replaces itself with the remaining command. The private mount namespace
            // leaves the folder writable for the test itself.
            if (geteuid() != 0) {
                std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_write,
                                             std::filesystem::perm_options::remove);
            } else if (std::system("unshare -m true 2>/dev/null") == 0) {
                // Permissions do not bind root: the folder is mounted read-only for the game alone.
                setup.wrapper = {"unshare",
                                 "-m",
                                 "--propagation",
                                 "private",
                                 "sh",
                                 "-c",
                                 "d=$1; shift; mount -o bind,ro \"$d\" \"$d\" && exec \"$@\"",
                                 "sh",
                                 dir.path()};
            } else {
                GTEST_SKIP() << "no way to make a folder read-only for root here";
            }
            break;
        case Storage::NotSqlite:
            std::ofstream(save, std::ios::trunc) << "this is not a database, but it is somebody's farm";
            break;
        case Storage::FailsItsCheck: {
            std::string bytes = ReadBytes(save);
            // The loop writes up to byte 8191, so the file must reach past that. The first 4096
            // bytes, with the SQLite header, stay intact: the file still looks like a database but
            // its content is broken.
            ASSERT_GT(bytes.size(), 2 * 4096u);
            for (std::size_t i = 4096; i < 8192; ++i) bytes[i] = static_cast<char>(0xA5);
            std::ofstream(save, std::ios::binary | std::ios::trunc) << bytes;
            break;
        }
    }
    // Taken after the case has altered the file, so it is the state the game finds.
    const std::string before = ReadBytes(save);
    GameProcess game(dir.path(), setup);
    EXPECT_EQ(game.Finish("dump\nquit\n"), c.exitCode) << game.Err();
    const std::string err = game.Err();
    EXPECT_NE(err.find(save), std::string::npos) << err;
    EXPECT_NE(err.find(c.playerLine), std::string::npos) << err;
    EXPECT_TRUE(ReadBytes(save) == before);
    // A damaged save does not recover by itself, so only the storage cases go on to the second
    // start.
    if (c.exitCode == 4)
        return;
    // The save is intact in these cases, and a player following that advice would set aside a good
    // farm.
    EXPECT_EQ(err.find("move it away"), std::string::npos) << err;
    // Once the storage takes writes again, the farm plays on as it was.
    lock.reset();
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
    EXPECT_EQ(SavedCoins(dir), 225);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, StartStorageTable,
    ::testing::Values(StartCase{"FullDisk", Storage::FullDisk, kStorageUnavailable, "Your farm is safe"},
                      StartCase{"LockedByAnotherProgram", Storage::LockedByAnotherProgram,
                                kStorageUnavailable, "close the other program"},
                      StartCase{"ReadOnlyFolder", Storage::ReadOnlyFolder, kStorageUnavailable,
                                "Your farm is safe"},
                      StartCase{"NotSqlite", Storage::NotSqlite, 4, "damaged"},
                      StartCase{"FailsItsCheck", Storage::FailsItsCheck, 4, "move it away"}),
    [](const auto& p) { return std::string(p.param.name); });

// Agree while another program holds the save: the game stays open and says so; once the save can be
// written, Agree quits with everything in it.
TEST(StoragePlay, TheExitWaitsForTheSaveToBeWritten) {
    TempDir dir;
    SavedFarm(dir);
    test::GameSetup setup;
    setup.extra = {"--lang", "en"};
    GameProcess game(dir.path(), setup);
    ASSERT_EQ(game.Dump()["coins"], 225);
    std::optional<WriteLock> lock;
    lock.emplace(dir.path() + "/save.db");
    ASSERT_TRUE(lock->held());
    game.Send("reward 5 0 0 0\nwait 3\nkey back\nbutton ButtonYes\nwait 3.5\n");
    const nlohmann::json ui = game.Dump("ui");
    ASSERT_TRUE(ui.is_object()) << game.Err();
    // Becomes true once a ThankYouText element begins with the notice; rfind with position 0 tests
    // only the start of the text.
    bool told = false;
    for (const auto& e : ui["ui"])
        told = told || (e["name"] == "ThankYouText" &&
                        e["text"].get<std::string>().rfind("The farm cannot be saved right now", 0) == 0);
    EXPECT_TRUE(told) << ui.dump();
    lock.reset();
    // The first wait gives the game time to save before the exit is asked for again.
    game.Send("wait 3\nkey back\nbutton ButtonYes\nwait 3.5\n");
    EXPECT_EQ(game.Finish(), 0) << game.Err();
    // 225 saved coins plus the 5 earned under the lock.
    EXPECT_EQ(SavedCoins(dir), 230);
}

}  // namespace
}  // namespace farm

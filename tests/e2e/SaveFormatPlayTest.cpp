#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/GameRun.h"

namespace farm {
namespace {

using test::RunGame;
using test::TempDir;

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Changes the save as another build of the game would, straight through SQLite.
void Execute(const std::string& save, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(save.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST(SaveFormatPlay, SaveFromANewerVersionIsRefusedAndKeepsItsBytes) {
    TempDir dir;
    const std::string save = dir.path() + "/save.db";
    ASSERT_EQ(RunGame(dir.path(), "reward 25 0 0 0\nwait 4\nquit\n").exitCode, 0);
    Execute(save, "UPDATE kv SET value = 2 WHERE key = 'SaveFormatVersion'");
    ASSERT_FALSE(std::filesystem::exists(save + "-wal"));
    const std::string before = ReadBytes(save);

    struct Case {
        const char* lang;
        const char* playerLine;
    };
    for (const Case& c : {Case{"en", "saved by a newer version of Farmhold"},
                          Case{"vi", "được lưu bằng một phiên bản Farmhold mới hơn"}}) {
        SCOPED_TRACE(c.lang);
        const auto r = RunGame(dir.path(), "dump\nquit\n", {"--lang", c.lang});
        EXPECT_EQ(r.exitCode, 6);
        EXPECT_TRUE(r.dumps.empty());
        EXPECT_NE(r.err.find(save), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("format version 2"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.playerLine), std::string::npos) << r.err;
        EXPECT_TRUE(ReadBytes(save) == before);
        EXPECT_FALSE(std::filesystem::exists(save + "-wal"));
        EXPECT_FALSE(std::filesystem::exists(save + "-shm"));
    }
}

TEST(SaveFormatPlay, SaveWithoutAVersionPlaysOnAndGetsOne) {
    TempDir dir;
    auto r = RunGame(dir.path(), "reward 25 30 0 0\nwait 4\nbutton ButtonConfirm\ndump store\nquit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto played = r.dumps[0]["store"];
    EXPECT_EQ(played["SaveFormatVersion"], 1);
    // Every save made before the key existed looks like this.
    Execute(dir.path() + "/save.db", "DELETE FROM kv WHERE key = 'SaveFormatVersion'");

    r = RunGame(dir.path(), "dump\ndump store\nquit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.dumps[0]["coins"], 225);
    EXPECT_EQ(r.dumps[0]["level"], 1);
    EXPECT_EQ(r.dumps[1]["store"], played);
}

// Regression: a kill between the -wal's header and its first frame left an index the read-only check
// could not use, and the intact farm was refused at the next start.
TEST(SaveFormatPlay, AFarmKilledWithAnEmptyLogStillOpens) {
    TempDir farm;
    TempDir other;
    ASSERT_EQ(RunGame(farm.path(), "reward 25 0 0 0\nwait 4\nquit\n").exitCode, 0);
    ASSERT_EQ(RunGame(farm.path(), "frames 5\nabort\n").exitCode, 0);
    ASSERT_EQ(RunGame(other.path(), "frames 2\nabort\n").exitCode, 0);
    // The log cut back to its 32-byte header, beside the index the killed run left.
    const std::string header = ReadBytes(other.path() + "/save.db-wal").substr(0, 32);
    std::ofstream(farm.path() + "/save.db-wal", std::ios::binary | std::ios::trunc) << header;
    ASSERT_TRUE(std::filesystem::exists(farm.path() + "/save.db-shm"));

    const auto r = RunGame(farm.path(), "dump\nquit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.dumps[0]["coins"], 225);
}

}  // namespace
}  // namespace farm

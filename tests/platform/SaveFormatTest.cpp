/*
 * Checks how opening a save with a format brings its stored version up to date: older saves run
 * the steps they lack, new saves get the current version at once, and newer or malformed ones are
 * refused with their bytes unchanged. The fixture writes old saves through a store opened without
 * a format, then reopens them with a three-version format whose steps log the version they saw in
 * seen_. Results are read back without a format where the stored state itself is being checked.
 */
#include "platform/SaveFormat.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "platform/SaveStore.h"
#include "platform/SaveStoreError.h"
#include "platform/SaveStoreTooNewError.h"

namespace fs = std::filesystem;
using plat::SaveFormat;
using plat::SaveStore;
using plat::SaveStoreError;
using plat::SaveStoreTooNewError;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

namespace {

constexpr const char* kVersion = "Version";

class SaveFormatFile : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "fh-saveformat-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so the pattern is a writable string and dir_ is
        // taken from it only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = (dir_ / "save.db").string();
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code form keeps a failed cleanup from throwing out of TearDown.
        fs::remove_all(dir_, ec);
    }

    static std::string ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // A save as an older build left it: "Old" = 4, and the version key only when given.
    void WriteOldSave(const std::function<void(SaveStore&)>& setVersion) {
        // The store is closed when this method returns, and its destructor commits what was set,
        // so callers find a finished file.
        auto store = SaveStore::Open(path_);
        store->SetInt("Old", 4);
        if (setVersion)
            setVersion(*store);
    }
    // SQLite keeps its log, shared index and rollback journal under these suffixes next to the
    // database.
    bool SideFileExists() const {
        return fs::exists(path_ + "-wal") || fs::exists(path_ + "-shm") || fs::exists(path_ + "-journal");
    }

    // Three versions: step 1 renames "Old" to "New" (times ten), step 2 adds "Second". Each step notes
    // the version the store held when it ran.
    SaveFormat ThreeVersions() {
        // Two steps make three versions: the first step leads from version 1 to 2, the second from
        // 2 to 3. The lambdas hold this, so the format must not be used after the fixture is gone.
        // A logged -1 means the version key was missing.
        return SaveFormat(kVersion, {
                                        [this](SaveStore& s) {
                                            seen_.push_back(s.GetInt(kVersion, -1));
                                            // "Old" = 4 becomes "New" = 40, and the next step
                                            // makes "Second" = 41. Running a step twice or out of
                                            // order would give other numbers.
                                            s.SetInt("New", s.GetInt("Old") * 10);
                                            s.DeleteKey("Old");
                                        },
                                        [this](SaveStore& s) {
                                            seen_.push_back(s.GetInt(kVersion, -1));
                                            s.SetInt("Second", s.GetInt("New") + 1);
                                        },
                                    });
    }

    fs::path dir_;
    std::string path_;
    std::vector<int> seen_;
};

TEST_F(SaveFormatFile, OlderSavesRunTheMissingStepsInOrderInOneCommit) {
    struct Case {
        std::optional<int> stored;
        std::vector<int> seen;
    };
    // A missing key is version 1; step 2 sees the version step 1 wrote.
    for (const Case& c : {Case{std::nullopt, {-1, 2}}, Case{1, {1, 2}}, Case{2, {2}}, Case{3, {}}}) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "no version key");
        fs::remove(path_);
        WriteOldSave([&](SaveStore& s) {
            if (c.stored) {
                s.SetInt(kVersion, *c.stored);
                // A save already at version 2 holds step 1's result.
                if (*c.stored >= 2) {
                    s.DeleteKey("Old");
                    s.SetInt("New", 40);
                }
                if (*c.stored >= 3)
                    s.SetInt("Second", 41);
            }
        });
        // The vector belongs to the fixture, so what the previous case logged must go first.
        seen_.clear();
        SaveFormat format = ThreeVersions();
        ASSERT_EQ(format.Current(), 3);
        // The returned store is a temporary that closes at the end of this statement, so the
        // reopening below reads the file and not a live store.
        SaveStore::Open(path_, format);
        EXPECT_THAT(seen_, ElementsAreArray(c.seen));

        auto reopened = SaveStore::Open(path_);
        // The full key list also shows that "Old" is gone from every starting version.
        EXPECT_EQ(reopened->Keys(), (std::vector<std::string>{"New", "Second", kVersion}));
        EXPECT_EQ(reopened->GetInt("New"), 40);
        EXPECT_EQ(reopened->GetInt("Second"), 41);
        EXPECT_EQ(reopened->GetInt(kVersion), 3);
    }
}

TEST_F(SaveFormatFile, NewSaveGetsTheCurrentVersionWithoutSteps) {
    SaveStore::Open(path_, ThreeVersions());
    EXPECT_TRUE(seen_.empty());
    EXPECT_EQ(SaveStore::Open(path_)->Keys(), std::vector<std::string>{kVersion});
    EXPECT_EQ(SaveStore::Open(path_)->GetInt(kVersion), 3);

    // No steps at all: version 1, written once and then left alone.
    fs::remove(path_);
    // The current version is the number of steps plus one, so an empty list means version 1.
    SaveFormat firstVersion(kVersion, {});
    SaveStore::Open(path_, firstVersion)->SetInt("Coin", 5);
    auto store = SaveStore::Open(path_, firstVersion);
    EXPECT_EQ(store->GetInt(kVersion), 1);
    EXPECT_EQ(store->GetInt("Coin"), 5);
}

TEST_F(SaveFormatFile, AFailingStepLeavesTheSaveAsItWas) {
    // With no version setter the save has no version key and counts as version 1, so both steps
    // are due.
    WriteOldSave(nullptr);
    SaveFormat format(kVersion, {
                                    [](SaveStore& s) { s.SetInt("New", 1); },
                                    [](SaveStore&) { throw std::runtime_error("no such field"); },
                                });
    try {
        SaveStore::Open(path_, format);
        // Reached only if Open did not throw; without it the test would pass without checking
        // anything.
        ADD_FAILURE() << "opened";
    } catch (const SaveStoreError& error) {
        EXPECT_THAT(error.what(), HasSubstr(path_));
        EXPECT_THAT(error.what(), HasSubstr("from format version 1"));
        EXPECT_THAT(error.what(), HasSubstr("no such field"));
    }
    auto store = SaveStore::Open(path_);
    // The first step had already set "New" when the second threw, so its change and the version
    // must both be undone.
    EXPECT_EQ(store->Keys(), std::vector<std::string>{"Old"});
}

TEST_F(SaveFormatFile, NewerOrMalformedVersionsAreRefusedBeforeAnyWrite) {
    struct Case {
        const char* name;
        std::function<void(SaveStore&)> setVersion;
        bool tooNew;
        const char* cause;
        // Cases that name no journal mode get this one.
        const char* journal = "WAL";
    };
    const Case cases[] = {
        {"newer", [](SaveStore& s) { s.SetInt(kVersion, 4); }, true, "format version 4"},
        // A newer build may keep another journal mode; switching it to WAL would rewrite the header.
        {"newer, rollback journal", [](SaveStore& s) { s.SetInt(kVersion, 4); }, true, "format version 4",
         "DELETE"},
        {"zero", [](SaveStore& s) { s.SetInt(kVersion, 0); }, false, "holds no format version"},
        {"negative", [](SaveStore& s) { s.SetInt(kVersion, -2); }, false, "holds no format version"},
        {"text", [](SaveStore& s) { s.SetString(kVersion, "2"); }, false, "holds no format version"},
        {"float", [](SaveStore& s) { s.SetFloat(kVersion, 2.f); }, false, "holds no format version"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(path_);
        WriteOldSave(c.setVersion);
        // A plain SQLite connection sets the journal mode. Closing it as the last connection folds
        // in and removes the log, so the whole save is in the one file whose bytes are compared.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, ("PRAGMA journal_mode=" + std::string(c.journal)).c_str(), nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
        ASSERT_FALSE(SideFileExists());
        const std::string before = ReadBytes(path_);
        try {
            SaveStore::Open(path_, ThreeVersions());
            ADD_FAILURE() << "opened";
        } catch (const SaveStoreTooNewError& error) {
            EXPECT_TRUE(c.tooNew);
            // The error carries both numbers: 4 as stored, and 3 as the newest version this format
            // knows.
            EXPECT_EQ(error.version(), 4);
            EXPECT_EQ(error.newestKnown(), 3);
            EXPECT_THAT(error.what(), HasSubstr(path_));
            EXPECT_THAT(error.what(), HasSubstr(c.cause));
        } catch (const SaveStoreError& error) {
            EXPECT_FALSE(c.tooNew);
            EXPECT_THAT(error.what(), HasSubstr(c.cause));
        }
        EXPECT_TRUE(seen_.empty());
        // Compared inside EXPECT_TRUE so that a failure does not print the whole binary file.
        EXPECT_TRUE(ReadBytes(path_) == before);
        EXPECT_FALSE(SideFileExists());
    }
}

// A game killed after a commit leaves its latest changes in the -wal, indexed by the -shm: both are read,
// and none of the three files changes.
TEST_F(SaveFormatFile, NewerSaveLeftByAKillKeepsAllThreeFiles) {
    // The store has to end without its destructor, which would close the database and fold in the
    // log; a child process that calls _exit gives that.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto store = SaveStore::Open(path_);
        store->SetInt("Old", 4);
        store->SetInt(kVersion, 4);
        store->Commit();
        _exit(0);  // as a kill: the store never closes, so nothing is checkpointed
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // If the log were empty, the version would be in the main file already and the case would not
    // be tested.
    ASSERT_GT(fs::file_size(path_ + "-wal"), 0u);
    const std::string files[] = {path_, path_ + "-wal", path_ + "-shm"};
    std::vector<std::string> before;
    for (const auto& f : files) before.push_back(ReadBytes(f));

    EXPECT_THROW(SaveStore::Open(path_, ThreeVersions()), SaveStoreTooNewError);
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_TRUE(ReadBytes(files[i]) == before[i]) << files[i];
}

// The file is read through an SQLite URI, so characters that mean something in a URI must reach it as
// plain path characters.
TEST_F(SaveFormatFile, SaveInAFolderWithUriCharactersIsRead) {
    // In a URI, % starts an escape, # a fragment, ? the query and & a further parameter. Left
    // unescaped, they would cut the path short or be taken as options.
    const fs::path folder = dir_ / "farm 100% #1?x=y&immutable=0 \xC3\xA9";
    path_ = (folder / "save.db").string();
    SaveStore::Open(path_)->SetInt("Coin", 7);
    auto store = SaveStore::Open(path_, ThreeVersions());
    EXPECT_EQ(store->GetInt("Coin"), 7);
    EXPECT_EQ(store->GetInt(kVersion), 3);
    // The save has no version key, so finding "Coin" and running both steps shows that the
    // existing file was read and not a new one made.
    EXPECT_EQ(seen_, (std::vector<int>{-1, 2}));
}

}  // namespace

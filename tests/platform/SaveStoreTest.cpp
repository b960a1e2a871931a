/*
 * Checks the save store against real files: values survive reopening, commits are all or nothing
 * even when the process is killed, files that cannot be used are refused untouched, and failed
 * writes are kept until they succeed. Child processes stand in for a crash and a full disk, and
 * report through a pipe or their exit code. The later tests count commits to see when deferred
 * values are written, when the log is synced and when it is folded into the database. They look at
 * the file through a separate SQLite connection, since the store answers with values it has not
 * yet written.
 */
#include "platform/SaveStore.h"
#include "platform/SaveStoreError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using plat::SaveStore;
using plat::SaveStoreError;
using ::testing::HasSubstr;

namespace {

class SaveStoreFile : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "fh-savestore-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = (dir_ / "save.db").string();
    }
    void TearDown() override {
        std::error_code ec;
        // A test may have taken permissions away; without them the folder's contents could not be
        // removed.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }

    static std::string ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void WriteBytes(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    // Builds files the store itself would not write, through plain SQLite. The SQL may hold
    // several statements.
    static void MakeDatabase(const std::string& path, const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    // Returns "ok" for a sound database, the first problem found otherwise, and "cannot run" when
    // the check could not even start. The text is copied into the result before finalize, which
    // frees SQLite's buffer.
    static std::string IntegrityCheck(const std::string& path) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* statement = nullptr;
        std::string result = "cannot run";
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return result;
    }
    // Opening must fail with a message naming the file, and leave the file exactly as it was.
    void ExpectRefused(const std::string& why, const std::string& expectedCause) {
        SCOPED_TRACE(why);
        std::string before = ReadBytes(path_);
        try {
            SaveStore::Open(path_);
            ADD_FAILURE() << "opened";
        } catch (const SaveStoreError& error) {
            EXPECT_THAT(error.what(), HasSubstr(path_));
            EXPECT_THAT(error.what(), HasSubstr(expectedCause));
        }
        // The comparison covers the whole file, so even a header change made while looking at it
        // counts as a failure.
        EXPECT_EQ(ReadBytes(path_), before);
        EXPECT_FALSE(fs::exists(path_ + "-journal"));
    }

    fs::path dir_;
    std::string path_;
};

TEST_F(SaveStoreFile, ValuesOfEachTypeSurviveReopening) {
    const std::string vietnamese = "Nông trại \xE1\xBB\x92\xE1\xBB\x94";
    {
        auto store = SaveStore::Open(path_);
        store->SetInt("Coin", 200);
        store->SetInt("Min", INT_MIN);
        store->SetInt("Max", INT_MAX);
        store->SetFloat("PosFieldX012", -3.14159f);
        store->SetFloat("Tiny", 1e-38f);
        // SQLite stores a NaN bound as a number as NULL, so a plain round trip would lose it. It
        // is checked with isnan because NaN does not equal itself.
        store->SetFloat("NaN", std::nanf(""));
        store->SetString("DateFull", "2024-02-29T23:59:59");
        store->SetString("Empty", "");
        store->SetString("Text", vietnamese);
        // The explicit length keeps the part after the zero byte; without it the string would end
        // at "a".
        store->SetString("Nul", std::string("a\0b", 3));
        store->SetInt("Retyped", 5);
        store->Commit();
        store->SetString("Retyped", "now text");  // left to the destructor's commit
    }
    auto store = SaveStore::Open(path_);
    EXPECT_EQ(store->GetInt("Coin"), 200);
    EXPECT_EQ(store->GetInt("Min"), INT_MIN);
    EXPECT_EQ(store->GetInt("Max"), INT_MAX);
    EXPECT_EQ(store->GetFloat("PosFieldX012"), -3.14159f);
    EXPECT_EQ(store->GetFloat("Tiny"), 1e-38f);
    EXPECT_TRUE(std::isnan(store->GetFloat("NaN")));
    EXPECT_EQ(store->GetString("DateFull"), "2024-02-29T23:59:59");
    // The default "x" tells a stored empty string from a missing key.
    EXPECT_EQ(store->GetString("Empty", "x"), "");
    EXPECT_EQ(store->GetString("Text"), vietnamese);
    EXPECT_EQ(store->GetString("Nul"), std::string("a\0b", 3));
    // The later value replaces the type as well as the content of the committed int.
    EXPECT_EQ(store->TypeOf("Retyped"), "string");
    EXPECT_EQ(store->GetString("Retyped"), "now text");
    EXPECT_EQ(store->TypeOf("Coin"), "int");
    EXPECT_EQ(store->TypeOf("Tiny"), "float");
    EXPECT_EQ(store->TypeOf("Absent"), "");
    // Keys come back sorted, and asking for "Absent" above has not created it.
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"Coin", "DateFull", "Empty", "Max", "Min", "NaN",
                                                       "Nul", "PosFieldX012", "Retyped", "Text", "Tiny"}));
    EXPECT_EQ(store->Path(), path_);
}

TEST(SaveStore, ReadingAnotherTypeOrAMissingKeyGivesTheDefault) {
    auto store = SaveStore::InMemory();
    store->SetInt("i", 7);
    store->SetFloat("f", 2.5f);
    store->SetString("s", "text");
    // Types are not converted: the int 7 read as a float gives the default -1, not 7.
    EXPECT_EQ(store->GetFloat("i", -1.f), -1.f);
    EXPECT_EQ(store->GetString("i", "def"), "def");
    EXPECT_EQ(store->GetInt("f", -1), -1);
    EXPECT_EQ(store->GetInt("s"), 0);
    EXPECT_EQ(store->GetInt("missing"), 0);
    EXPECT_EQ(store->GetFloat("missing"), 0.f);
    EXPECT_EQ(store->GetString("missing"), "");
    EXPECT_TRUE(store->HasKey("f"));
    EXPECT_FALSE(store->HasKey("missing"));
}

TEST_F(SaveStoreFile, DeletedKeysStayDeleted) {
    {
        auto store = SaveStore::Open(path_);
        store->SetInt("StatusField03", 1);
        store->SetFloat("PosFieldX03", 1.f);
        store->SetInt("Coin", 10);
        store->Commit();
        // These keys are already in the file, so the deletions must reach it and not just the
        // values in memory.
        store->DeleteKey("StatusField03");
        store->DeleteKey("PosFieldX03");
        // Deleting a key that does not exist is allowed and has no effect.
        store->DeleteKey("NeverThere");
        store->SetFloat("PosFieldX03", 2.f);  // a new object reusing the serial
        EXPECT_FALSE(store->HasKey("StatusField03"));
    }
    auto store = SaveStore::Open(path_);
    EXPECT_FALSE(store->HasKey("StatusField03"));
    // Deleting and setting a key between the same two commits must end with the set; applying the
    // deletion last would lose the value.
    EXPECT_EQ(store->GetFloat("PosFieldX03"), 2.f);
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"Coin", "PosFieldX03"}));
}

TEST_F(SaveStoreFile, MissingFolderIsCreated) {
    // Two folder levels are missing here. They lie inside dir_, so TearDown still removes them.
    path_ = (dir_ / "a" / "b" / "save.db").string();
    // The temporary store commits and closes at the end of this statement, before the next one
    // opens the file.
    SaveStore::Open(path_)->SetInt("Level", 3);
    EXPECT_EQ(SaveStore::Open(path_)->GetInt("Level"), 3);
}

TEST_F(SaveStoreFile, EmptyFileOpensAsANewSave) {
    // SQLite takes a zero-length file as an empty database, so this must not be refused like other
    // foreign files.
    WriteBytes(path_, "");
    SaveStore::Open(path_)->SetInt("Coin", 200);
    EXPECT_EQ(SaveStore::Open(path_)->GetInt("Coin"), 200);
}

// A kill between commits must lose exactly the uncommitted tail: every commit is all or nothing.
TEST_F(SaveStoreFile, HardKillKeepsACommittedPrefix) {
    // The child sends its commit count through this pipe after each commit returns, so the parent
    // knows what must be on disk at least.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        auto store = SaveStore::Open(path_);
        for (int i = 0;; ++i) {
            // Each round adds one "a" and one "b" key and raises "count" in a single commit, so a
            // commit written in part would show as a mismatch between them.
            store->SetInt("a" + std::to_string(i), i);
            store->SetString("b" + std::to_string(i), std::string(200, 'b'));
            store->SetInt("count", i + 1);
            store->Commit();
            int done = i + 1;
            if (write(fds[1], &done, sizeof done) != sizeof done)
                _exit(1);
        }
    }
    // The parent must give up its own write end, or the last read loop would wait forever for an
    // end of file after the child is gone.
    close(fds[1]);
    int reported = 0;
    int value = 0;
    while (reported < 400 && read(fds[0], &value, sizeof value) == sizeof value) reported = value;
    kill(child, SIGKILL);
    int status = 0;
    // The child is reaped first and the pipe drained after it, so the reports sent between the
    // last read and the kill are counted too.
    waitpid(child, &status, 0);
    while (read(fds[0], &value, sizeof value) == sizeof value) reported = value;
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own";
    ASSERT_GE(reported, 400);

    {
        auto store = SaveStore::Open(path_);
        int count = store->GetInt("count");
        EXPECT_GE(count, reported);
        EXPECT_LE(count, reported + 1);  // the last commit may have landed before its report
        // Two keys for each round and "count" itself: 400 commits give 801 keys.
        EXPECT_EQ(store->Keys().size(), static_cast<std::size_t>(2 * count + 1));
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(store->GetInt("a" + std::to_string(i), -1), i);
            ASSERT_EQ(store->GetString("b" + std::to_string(i)).size(), 200u);
        }
    }
    EXPECT_EQ(IntegrityCheck(path_), "ok");
}

TEST_F(SaveStoreFile, UnusableFilesAreRefusedAndLeftUntouched) {
    WriteBytes(path_, "Coin=200\nLevel=3\nthis is a text file, not a save\n");
    ExpectRefused("text file", "not a database");

    fs::remove(path_);
    {
        auto store = SaveStore::Open(path_);
        for (int i = 0; i < 400; ++i) store->SetString("key" + std::to_string(i), std::string(100, 'v'));
    }
    std::string bytes = ReadBytes(path_);
    // 400 values of 100 bytes come to at least 40000 bytes, so the file reaches well past the
    // block overwritten next.
    ASSERT_GT(bytes.size(), 3 * 4096u);
    // Only the second 4096 bytes are overwritten. SQLite's header at the start stays valid, so the
    // file still passes as a database and the damage must be found by reading on.
    for (std::size_t i = 4096; i < 8192; ++i) bytes[i] = static_cast<char>(0xA5);
    WriteBytes(path_, bytes);
    ExpectRefused("damaged page", "damaged database");

    fs::remove(path_);
    MakeDatabase(path_, "CREATE TABLE players (name TEXT); INSERT INTO players VALUES ('x');");
    ExpectRefused("another program's database", "no 'kv' table");

    fs::remove(path_);
    MakeDatabase(path_, "CREATE TABLE kv (k TEXT PRIMARY KEY, v);");
    ExpectRefused("wrong columns", "columns");

    fs::remove(path_);
    // One good row does not rescue the file: it is refused as a whole, since loading only "Coin"
    // would drop the other entry.
    MakeDatabase(path_,
                 "CREATE TABLE kv (key TEXT PRIMARY KEY, type TEXT, value);"
                 "INSERT INTO kv VALUES ('Coin', 'int', 5), ('Music', 'bool', 1);");
    ExpectRefused("unknown type", "unknown type 'bool'");

    fs::remove(path_);
    // The declared type and the stored value disagree, and the message must name the key.
    MakeDatabase(path_,
                 "CREATE TABLE kv (key TEXT PRIMARY KEY, type TEXT, value);"
                 "INSERT INTO kv VALUES ('Coin', 'int', 'lots');");
    ExpectRefused("int holding text", "Coin");
}

TEST_F(SaveStoreFile, UnreadableFileOrFolderIsRefused) {
    // A folder at the save path stands for something that exists but cannot be opened as a file.
    // This part comes before the root check, so it runs for every user.
    fs::create_directory(path_);
    EXPECT_THROW(SaveStore::Open(path_), SaveStoreError);
    fs::remove(path_);

    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    SaveStore::Open(path_)->SetInt("Coin", 1);
    chmod(path_.c_str(), 0);
    try {
        SaveStore::Open(path_);
        ADD_FAILURE() << "opened";
    } catch (const SaveStoreError& error) {
        EXPECT_THAT(error.what(), HasSubstr("Permission denied"));
    }
    // With the permission back, the old value must still be there: the refusal has not replaced
    // the save.
    chmod(path_.c_str(), 0600);
    EXPECT_EQ(SaveStore::Open(path_)->GetInt("Coin"), 1);
}

// A full disk is stood in for by a file-size limit in a child process.
TEST_F(SaveStoreFile, FailedWritesAreReportedKeptAndWrittenOnceTheDiskAcceptsThem) {
    // 200 values of 4096 bytes are 819200 bytes, far over the 262144 byte limit set below, so
    // writing must start to fail on the way.
    constexpr int kKeys = 200;
    const std::string big(4096, 'z');
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal ends the process when a write passes the limit; ignored, the
        // write fails with an error the store can handle.
        signal(SIGXFSZ, SIG_IGN);
        auto store = SaveStore::Open(path_);
        int errors = 0;
        store->onError = [&](const std::string&) { ++errors; };
        store->SetInt("before", 1);
        store->Commit();
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        rlimit small = limit;
        // Only the soft limit is lowered, because an unprivileged process can raise that one again
        // but not the hard one.
        small.rlim_cur = 256 * 1024;
        setrlimit(RLIMIT_FSIZE, &small);
        for (int i = 0; i < kKeys; ++i) {
            store->SetString("big" + std::to_string(i), big);
            if (i % 10 == 9)
                store->Commit();
        }
        store->Commit();
        // Many commits fail in a row, yet only one message may come. The exit code tells the
        // parent which check failed: 10 to 19 for the message count, 20 for a lost value, 30 for
        // the recovery message.
        if (errors != 1)
            _exit(10 + std::min(errors, 9));
        // While writing fails, the store must go on answering with the new values.
        for (int i = 0; i < kKeys; ++i)
            if (store->GetString("big" + std::to_string(i)) != big)
                _exit(20);
        setrlimit(RLIMIT_FSIZE, &limit);
        // The first commit after the limit is lifted need not be the one that tries again, so the
        // store gets 100 of them.
        for (int frame = 0; frame < 100; ++frame) store->Commit();
        if (errors != 2)
            _exit(30);  // the second message says writing works again
        // _exit runs no destructors, so the store is closed by hand first.
        store.reset();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    auto store = SaveStore::Open(path_);
    EXPECT_EQ(store->GetInt("before"), 1);
    for (int i = 0; i < kKeys; ++i) ASSERT_EQ(store->GetString("big" + std::to_string(i)), big) << i;
    // Closed before the check, so that it looks at the finished file.
    store.reset();
    EXPECT_EQ(IntegrityCheck(path_), "ok");
}

}  // namespace

namespace {

// What another reader of the file sees: the committed value of `key`, or -1.
int CommittedInt(const std::string& path, const std::string& key) {
    // A connection of its own sees only committed data, unlike the store's getters. A missing key,
    // a missing table or a failed open all give -1, so the tests must not store -1 themselves.
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    int value = -1;
    if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &statement, nullptr) == SQLITE_OK) {
        // SQLITE_TRANSIENT makes SQLite take its own copy of the key.
        sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(statement) == SQLITE_ROW)
            value = sqlite3_column_int(statement, 0);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

TEST_F(SaveStoreFile, DeferredValuesWaitASecondOfCommitsOrTheNextWrite) {
    auto store = SaveStore::Open(path_);
    store->SetIntDeferred("countdown", 10);
    // Starting at 1 makes this one commit short of kDeferredCommits; the single Commit further
    // down completes the count and triggers the write.
    for (int i = 1; i < SaveStore::kDeferredCommits; ++i) store->Commit();
    EXPECT_EQ(CommittedInt(path_, "countdown"), -1) << "written before a second of commits";
    // The store returns the new value at once, even while the file does not have it.
    EXPECT_EQ(store->GetInt("countdown"), 10);
    store->Commit();
    EXPECT_EQ(CommittedInt(path_, "countdown"), 10);

    // A plain change writes the waiting ones with it.
    store->SetIntDeferred("countdown", 9);
    store->SetInt("coins", 5);
    store->Commit();
    EXPECT_EQ(CommittedInt(path_, "countdown"), 9);
    EXPECT_EQ(CommittedInt(path_, "coins"), 5);

    // Scene change, backgrounding and quit flush them at once.
    store->SetIntDeferred("countdown", 8);
    store->Commit();
    // Still the old 9: a commit with only deferred values waiting does not write them yet.
    EXPECT_EQ(CommittedInt(path_, "countdown"), 9);
    EXPECT_EQ(store->Flush(), 0u);
    EXPECT_EQ(CommittedInt(path_, "countdown"), 8);

    // A plain change in the middle of a second's slices takes every waiting value with it.
    for (int i = 0; i < 120; ++i) store->SetIntDeferred("field" + std::to_string(i), i);
    // Ten commits are fewer than the full wait, so "field0" is still missing from the file; the
    // change to "coins" must then bring in all 120 fields.
    for (int i = 0; i < 10; ++i) store->Commit();
    EXPECT_EQ(CommittedInt(path_, "field0"), -1);
    store->SetInt("coins", 6);
    store->Commit();
    for (int i = 0; i < 120; ++i) ASSERT_EQ(CommittedInt(path_, "field" + std::to_string(i)), i) << i;
    EXPECT_EQ(CommittedInt(path_, "coins"), 6);
}

// The log is synced off the frame a second of frames after a commit at the latest, at once after a quiet
// spell, never without a commit, and before Flush returns.
TEST_F(SaveStoreFile, TheLogIsSyncedAfterACommitAndNeverWithoutOne) {
    auto store = SaveStore::Open(path_);
    // Three full waiting periods of commits with nothing to write must not request a sync.
    for (int i = 0; i < 3 * SaveStore::kDeferredCommits; ++i) store->Commit();
    EXPECT_EQ(store->SyncsRequested(), 0u);
    EXPECT_EQ(store->Flush(), 0u);
    EXPECT_EQ(store->SyncsRequested(), 0u) << "synced with nothing committed";

    store->SetInt("coins", 5);
    store->Commit();
    // Nothing was synced recently, so this first commit requests its sync at once.
    EXPECT_EQ(store->SyncsRequested(), 1u);
    // Unchanged values commit nothing.
    store->Flush();
    for (int i = 0; i < 3 * SaveStore::kDeferredCommits; ++i) {
        // Setting the value a key already has is not a change, so the sync count stays at 1
        // through all these commits.
        store->SetInt("coins", 5);
        store->Commit();
    }
    EXPECT_EQ(store->SyncsRequested(), 1u);

    // Deferred values alone commit a second later; that commit is synced.
    store->SetIntDeferred("countdown", 10);
    // One commit short of the wait again: the count moves to 2 only with the commit after this
    // loop.
    for (int i = 1; i < SaveStore::kDeferredCommits; ++i) store->Commit();
    EXPECT_EQ(store->SyncsRequested(), 1u);
    store->Commit();
    EXPECT_EQ(store->SyncsRequested(), 2u);

    store->Flush();
    // No Commit follows: Flush has to commit the change itself and sync it, which takes the count
    // from 2 to 3. The Flush before it had nothing to write and added none.
    store->SetInt("coins", 6);
    EXPECT_EQ(store->Flush(), 0u);
    EXPECT_EQ(store->SyncsRequested(), 3u);
    EXPECT_EQ(CommittedInt(path_, "coins"), 6);
    // A store in memory has no file to sync.
    EXPECT_EQ(SaveStore::InMemory()->SyncsRequested(), 0u);
}

// A log grown past its fold length is folded into the database file by the store's thread: the file alone
// (a copy without its log) holds what was committed before the fold, and the log starts afresh instead of
// growing with every commit.
TEST_F(SaveStoreFile, ALongLogIsFoldedIntoTheDatabaseFile) {
    auto store = SaveStore::Open(path_);
    // Committed before all the bulk data, so this value belongs to what the first fold must carry
    // over.
    store->SetInt("first", 1);
    store->Commit();
    const std::string bulk(16 * 1024, 'x');
    constexpr int kCommits = 800;  // about 16 MB of log if it were never folded
    for (int i = 0; i < kCommits; ++i) {
        store->SetString("bulk" + std::to_string(i), bulk);
        store->Commit();
        // A quiet moment now and then, as play has: a fold can finish before the next commit.
        if (i % 100 == 99)
            store->Flush();
    }
    store->Flush();
    const auto copy = dir_ / "copy.db";
    // Only the database file is copied, not its log, so a value found in the copy must have been
    // folded in.
    std::filesystem::copy_file(path_, copy);
    EXPECT_EQ(CommittedInt(copy.string(), "first"), 1);
    // The values alone are 800 times 16384, or 13107200 bytes. A log that had kept them all would
    // exceed this limit of 10485760 bytes.
    EXPECT_LT(std::filesystem::file_size(path_ + "-wal"), std::uintmax_t{10} << 20)
        << "the log was never started afresh";
}

}  // namespace

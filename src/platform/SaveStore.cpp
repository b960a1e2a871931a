#include "platform/SaveStore.h"

#include "platform/SaveFormat.h"
#include "platform/SaveStoreError.h"
#include "platform/SaveStoreTooNewError.h"
#include "platform/SaveStoreUnavailableError.h"
#include "platform/WalSyncer.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>

namespace plat {

namespace {

// While writes fail, each retry replays the whole backlog: at the game's one commit a frame, 60 frames
// make one retry a second at most.
constexpr int kRetryEveryCommits = 60;
// Opening may wait out a short lock (another program reading or copying the file); a frame never waits: a
// write that finds the file locked fails at once and is retried later.
constexpr int kOpenBusyTimeoutMs = 1000;
constexpr int kPlayBusyTimeoutMs = 0;
// Each of the store's connections (the reads, the check beside them, the store's own) is used by one
// thread only, so none takes SQLite's per-connection lock, which every call took, each column read too.
constexpr int kReadFlags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

std::string ErrorText(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : "out of memory";
}

// Only these say that the file itself is damaged; every other failure is the storage refusing now (full,
// read-only, locked, an I/O error), and the save may be intact.
bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || rc == SQLITE_IOERR_SHORT_READ;
}

[[noreturn]] void Refuse(int rc, const std::string& path, const std::string& cause) {
    if (IsDamage(rc))
        throw SaveStoreError(path, cause);
    throw SaveStoreUnavailableError(path, cause);
}

// Throws for the last failure on `db`, classed by its result code.
[[noreturn]] void RefuseLast(sqlite3* db, const std::string& path) {
    Refuse(db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM, path, ErrorText(db));
}

StatementPtr PrepareOrThrow(sqlite3* db, const std::string& path, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        RefuseLast(db, path);
    }
    return StatementPtr(raw);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                : std::string();
}

using Values = KeyTable;

// SQLite's URI for `path`, so that open parameters can follow.
std::string FileUri(const std::string& path) {
    static const char* const kHex = "0123456789ABCDEF";
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    std::string uri = "file://";
    for (unsigned char c : ec ? path : absolute.string()) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                     c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

// How to read `path` without changing it or its side files. A plain read-only open of a WAL database
// creates the -wal and -shm files when they are absent and rebuilds the -shm index when it is there.
std::string ReadOnlyName(const std::string& path) {
    std::error_code ec;
    auto present = [&](const char* suffix) { return std::filesystem::exists(path + suffix, ec); };
    const bool wal = present("-wal");
    const bool shm = present("-shm");
    // No other connection and nothing left to recover: the file alone is the whole database.
    if (!wal && !shm && !present("-journal"))
        return FileUri(path) + "?immutable=1";
    // The index is read but never written; SQLite falls back to reading the -wal itself.
    if (shm)
        return FileUri(path) + "?readonly_shm=1";
    return FileUri(path);
}

// ReadOnlyName, unless its -shm index is one a read-only connection cannot use: a kill between the -wal's
// header and its first frame, or an index newer than the -wal, leaves one. A plain read-only open rebuilds
// that index (a side file SQLite owns); save.db itself is still never written.
std::string ReadableName(const std::string& path) {
    const std::string name = ReadOnlyName(path);
    if (name.find("readonly_shm=1") == std::string::npos)
        return name;
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &raw, kReadFlags, nullptr);
    DbPtr probe(raw);
    if (rc == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        rc = sqlite3_prepare_v2(raw, "SELECT count(*) FROM sqlite_master", -1, &statement, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(statement) == SQLITE_ROW ? SQLITE_OK : sqlite3_errcode(raw);
        sqlite3_finalize(statement);
    }
    return (rc & 0xff) == SQLITE_PROTOCOL ? FileUri(path) : name;
}

// Throws when SQLite's integrity check on `db` fails or finds damage.
void QuickCheck(sqlite3* db, const std::string& path) {
    StatementPtr check = PrepareOrThrow(db, path, "PRAGMA quick_check(5)");
    std::string problems;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(check.get())) == SQLITE_ROW) {
        std::string line = ColumnText(check.get(), 0);
        if (line == "ok")
            continue;
        std::replace(line.begin(), line.end(), '\n', ' ');
        problems += problems.empty() ? line : "; " + line;
    }
    if (rc != SQLITE_DONE)
        RefuseLast(db, path);
    if (!problems.empty())
        throw SaveStoreError(path, "damaged database: " + problems);
}

// The integrity check of a save that nothing else has open, run on a connection of its own beside the
// read (it reads every page too, so alone it would add as much time again). `Verdict` waits for it and
// throws what the check found, so its verdict still comes before anything the read found.
class BackgroundCheck {
  public:
    BackgroundCheck(std::string name, const std::string& path)
        : name_(std::move(name)), path_(path), worker_([this] { Run(); }) {}
    ~BackgroundCheck() {
        if (worker_.joinable())
            worker_.join();
    }
    BackgroundCheck(const BackgroundCheck&) = delete;
    BackgroundCheck& operator=(const BackgroundCheck&) = delete;

    /// Waits for the check; throws its failure. Runs it on `db` when no second connection opened.
    void Verdict(sqlite3* db) {
        worker_.join();
        if (!opened_)
            QuickCheck(db, path_);
        else if (failure_)
            std::rethrow_exception(failure_);
    }

  private:
    void Run() {
        sqlite3* raw = nullptr;
        DbPtr db;
        if (sqlite3_open_v2(name_.c_str(), &raw, kReadFlags, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(raw);
            return;
        }
        db.reset(raw);
        opened_ = true;
        try {
            QuickCheck(raw, path_);
        } catch (...) {
            failure_ = std::current_exception();
        }
    }

    std::string name_;
    const std::string& path_;
    bool opened_ = false;
    std::exception_ptr failure_;
    std::thread worker_;  // last: it starts once the fields above exist
};

bool ReadRows(sqlite3* raw, const std::string& path, Values& out);

// The engine only reads here, so an unusable file is reported before anything could touch it.
// Returns false when the file holds no tables at all (new, or created by a run that died at once).
bool LoadExisting(const std::string& path, Values& out) {
    // SQLite's own open error says only "unable to open"; the system's reason is clearer. A file that
    // cannot be opened says nothing about its contents, so it is not taken for damage.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw SaveStoreUnavailableError(path, std::strerror(errno));
    ::close(fd);

    const std::string name = ReadableName(path);
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &raw, kReadFlags, nullptr);
    DbPtr db(raw);
    if (rc != SQLITE_OK)
        RefuseLast(raw, path);
    sqlite3_busy_timeout(raw, kOpenBusyTimeoutMs);

    // A file with side files is checked first, alone on the one connection, as SQLite may recover it;
    // so is any file when no thread can be started.
    std::optional<BackgroundCheck> check;
    if (name.find("immutable=1") != std::string::npos) {
        try {
            check.emplace(name, path);
        } catch (const std::system_error&) {
            check.reset();
        }
    }
    if (!check) {
        QuickCheck(raw, path);
        return ReadRows(raw, path, out);
    }
    bool loaded = false;
    try {
        loaded = ReadRows(raw, path, out);
    } catch (...) {
        check->Verdict(raw);
        throw;
    }
    check->Verdict(raw);
    return loaded;
}

// Reads every row of a save whose check passed (or is running beside it) into `out`; false when the file
// holds no tables.
bool ReadRows(sqlite3* raw, const std::string& path, Values& out) {
    int rc = SQLITE_OK;
    {
        StatementPtr count = PrepareOrThrow(raw, path, "SELECT count(*) FROM sqlite_master");
        if (sqlite3_step(count.get()) != SQLITE_ROW)
            RefuseLast(raw, path);
        if (sqlite3_column_int(count.get(), 0) == 0)
            return false;
    }

    {
        StatementPtr info = PrepareOrThrow(raw, path, "PRAGMA table_info(kv)");
        std::vector<std::string> columns;
        while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) columns.push_back(ColumnText(info.get(), 1));
        if (rc != SQLITE_DONE)
            RefuseLast(raw, path);
        if (columns.empty())
            throw SaveStoreError(path, "not a save file: it has no 'kv' table");
        std::sort(columns.begin(), columns.end());
        if (columns != std::vector<std::string>{"key", "type", "value"})
            throw SaveStoreError(path,
                                 "not a save file: table 'kv' does not have the columns key, type, value");
    }

    {
        // The map is sized once: growing it row by row rehashes every key several times.
        StatementPtr count = PrepareOrThrow(raw, path, "SELECT count(*) FROM kv");
        if (sqlite3_step(count.get()) == SQLITE_ROW)
            out.Reserve(static_cast<std::size_t>(std::max(0, sqlite3_column_int(count.get(), 0))));
    }
    StatementPtr rows = PrepareOrThrow(raw, path, "SELECT key, type, value FROM kv");
    // A row's columns are read as values: the value calls skip the statement's checks that every column
    // call makes, and this connection is used by this thread alone.
    auto text = [](sqlite3_value* v) {
        const auto* chars = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return chars ? std::string_view(chars, static_cast<std::size_t>(sqlite3_value_bytes(v)))
                     : std::string_view();
    };
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        sqlite3_stmt* row = rows.get();
        sqlite3_value* keyValue = sqlite3_column_value(row, 0);
        if (sqlite3_value_type(keyValue) != SQLITE_TEXT)
            throw SaveStoreError(path, "a row has a key that is not text");
        std::string key(text(keyValue));
        // The type is compared where SQLite keeps it; only an unknown one is copied, for the message.
        const std::string_view type = text(sqlite3_column_value(row, 1));
        sqlite3_value* stored = sqlite3_column_value(row, 2);
        const int storage = sqlite3_value_type(stored);
        auto bad = [&](const std::string& what) { return SaveStoreError(path, "key '" + key + "' " + what); };
        if (type == "int") {
            if (storage != SQLITE_INTEGER)
                throw bad("of type int holds no integer");
            sqlite3_int64 value = sqlite3_value_int64(stored);
            if (value < INT_MIN || value > INT_MAX)
                throw bad("holds an int out of range");
            out.Assign(std::move(key), static_cast<int>(value));
        } else if (type == "float") {
            // SQLite keeps a NaN as NULL.
            if (storage == SQLITE_NULL) {
                out.Assign(std::move(key), std::nanf(""));
            } else if (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER) {
                out.Assign(std::move(key), static_cast<float>(sqlite3_value_double(stored)));
            } else {
                throw bad("of type float holds no number");
            }
        } else if (type == "string") {
            if (storage != SQLITE_TEXT)
                throw bad("of type string holds no text");
            out.Assign(std::move(key), std::string(text(stored)));
        } else {
            throw bad("has the unknown type '" + std::string(type) + "'");
        }
    }
    if (rc != SQLITE_DONE)
        RefuseLast(raw, path);
    return true;
}

void ExecOrThrow(sqlite3* db, const std::string& path, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string cause = message ? message : ErrorText(db);
        sqlite3_free(message);
        Refuse(sqlite3_extended_errcode(db), path, cause);
    }
}

// Whether the storage takes a write now. Rewriting the header's user version with its own value adds a
// page to the journal without changing any value, so a full disk, a read-only file or another program's
// write lock is found before the farm opens, not in play. Rolled back on failure: the file keeps its bytes.
void ProbeWrite(sqlite3* db, const std::string& path) {
    ExecOrThrow(db, path, "BEGIN IMMEDIATE");
    try {
        StatementPtr read = PrepareOrThrow(db, path, "PRAGMA user_version");
        if (sqlite3_step(read.get()) != SQLITE_ROW)
            RefuseLast(db, path);
        const std::string rewrite =
            "PRAGMA user_version = " + std::to_string(sqlite3_column_int(read.get(), 0));
        read.reset();
        ExecOrThrow(db, path, rewrite.c_str());
        ExecOrThrow(db, path, "COMMIT");
    } catch (...) {
        if (!sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

// The save's format version: 1 when the key is missing, as in every save made before it existed.
int StoredVersion(const Values& values, const std::string& key, const std::string& path) {
    const KeyTable::Value* stored = values.Find(key);
    if (!stored)
        return 1;
    const int* version = std::get_if<int>(stored);
    if (!version || *version < 1)
        throw SaveStoreError(path, "key '" + key + "' holds no format version (a whole number from 1)");
    return *version;
}

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS kv ("
    "key TEXT PRIMARY KEY NOT NULL, "
    "type TEXT NOT NULL CHECK (type IN ('int', 'float', 'string')), "
    "value)";

}  // namespace

std::unique_ptr<SaveStore> SaveStore::Open(const std::string& path) {
    return OpenFile(path, nullptr);
}

std::unique_ptr<SaveStore> SaveStore::Open(const std::string& path, const SaveFormat& format) {
    return OpenFile(path, &format);
}

std::unique_ptr<SaveStore> SaveStore::OpenFile(const std::string& path, const SaveFormat* format) {
    namespace fs = std::filesystem;
    if (path.empty())
        throw SaveStoreError(path, "no path given");

    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    if (ec && status.type() != fs::file_type::not_found)
        throw SaveStoreError(path, ec.message());
    bool exists = fs::exists(status);

    KeyTable values;
    bool fresh = true;
    if (exists) {
        if (fs::is_directory(status))
            throw SaveStoreError(path, "it is a folder");
        fresh = !LoadExisting(path, values);
    }
    // Decided before the file is opened for writing: the journal mode alone would change its header.
    int version = 0;
    if (format) {
        version = fresh ? format->Current() : StoredVersion(values, format->VersionKey(), path);
        if (version > format->Current())
            throw SaveStoreTooNewError(path, version, format->Current());
    }
    if (!exists) {
        fs::path folder = fs::path(path).parent_path();
        if (!folder.empty()) {
            fs::create_directories(folder, ec);
            if (ec)
                throw SaveStoreUnavailableError(
                    path, "cannot create folder '" + folder.string() + "': " + ec.message());
        }
    }

    sqlite3* raw = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (exists ? 0 : SQLITE_OPEN_CREATE);
    int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    DbPtr db(raw);
    if (rc != SQLITE_OK)
        RefuseLast(raw, path);
    if (sqlite3_db_readonly(raw, "main") == 1)
        throw SaveStoreUnavailableError(path, "the file or its folder is read-only");
    sqlite3_busy_timeout(raw, kOpenBusyTimeoutMs);
    ExecOrThrow(raw, path, "PRAGMA journal_mode=WAL");
    ExecOrThrow(raw, path, "PRAGMA synchronous=NORMAL");
    ExecOrThrow(raw, path, kCreateTable);
    ProbeWrite(raw, path);

    std::unique_ptr<SaveStore> store(new SaveStore(db.release(), path, std::move(values)));
    store->syncer_ = std::make_unique<WalSyncer>(path);
    store->syncer_->onReport = [s = store.get()](const std::string& line) {
        s->Report("save store " + s->path_ + ": " + line);
    };
    // The sync thread folds a long log into the database instead of the commit that made it long.
    sqlite3_wal_hook(store->db_, &SaveStore::LogCommitted, store->syncer_.get());
    if (format) {
        try {
            format->Upgrade(*store, version);
        } catch (...) {
            // Rolled back before the store closes, so none of the upgrade reaches the file.
            store->Discard();
            std::string why = "unknown error";
            try {
                throw;
            } catch (const std::exception& e) {
                why = e.what();
            } catch (...) {
            }
            throw SaveStoreError(path, "upgrading the save from format version " + std::to_string(version) +
                                           " failed: " + why);
        }
        // The storage failing in the moments since the probe is no fault of the save.
        if (store->Flush() != 0) {
            store->Discard();
            throw SaveStoreUnavailableError(path,
                                            "writing the upgraded save failed: " + ErrorText(store->db_));
        }
    }
    sqlite3_busy_timeout(store->db_, kPlayBusyTimeoutMs);
    return store;
}

std::unique_ptr<SaveStore> SaveStore::InMemory() {
    const std::string path = ":memory:";
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    DbPtr db(raw);
    if (rc != SQLITE_OK)
        throw SaveStoreError(path, ErrorText(raw));
    ExecOrThrow(raw, path, kCreateTable);
    return std::unique_ptr<SaveStore>(new SaveStore(db.release(), path, {}));
}

SaveStore::SaveStore(sqlite3* db, std::string path, KeyTable values)
    : db_(db), path_(std::move(path)), values_(std::move(values)) {
    // On a throw the destructor does not run, so the statements are owned locally until all exist.
    DbPtr guard(db_);
    StatementPtr begin = PrepareOrThrow(db_, path_, "BEGIN");
    StatementPtr commit = PrepareOrThrow(db_, path_, "COMMIT");
    StatementPtr rollback = PrepareOrThrow(db_, path_, "ROLLBACK");
    StatementPtr upsert =
        PrepareOrThrow(db_, path_,
                       "INSERT INTO kv (key, type, value) VALUES (?1, ?2, ?3) "
                       "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value");
    StatementPtr erase = PrepareOrThrow(db_, path_, "DELETE FROM kv WHERE key = ?1");
    begin_ = begin.release();
    commit_ = commit.release();
    rollback_ = rollback.release();
    upsert_ = upsert.release();
    erase_ = erase.release();
    guard.release();
}

SaveStore::~SaveStore() {
    try {
        CommitNow(true);
        if (broken_ && !unsavedTold_)
            Report("save store " + path_ + ": " + std::to_string(pending_.size()) +
                   " changes could not be saved");
        // The close checkpoints and syncs only when no other program has the file open.
        if (syncer_)
            syncer_->SyncNow();
    } catch (...) {
        // A throwing error callback must not take the process down while closing.
    }
    // The thread stops before the database it syncs closes.
    sqlite3_wal_hook(db_, nullptr, nullptr);
    syncer_.reset();
    for (sqlite3_stmt* statement : {begin_, commit_, rollback_, upsert_, erase_}) sqlite3_finalize(statement);
    sqlite3_close_v2(db_);
}

bool SaveStore::HasKey(const std::string& key) const {
    return values_.Find(key) != nullptr;
}

void SaveStore::DeleteKey(const std::string& key) {
    if (!values_.Erase(key))
        return;
    MarkPending(key, false);
}

int SaveStore::GetInt(const std::string& key, int def) const {
    const Value* stored = values_.Find(key);
    if (!stored)
        return def;
    const int* value = std::get_if<int>(stored);
    return value ? *value : def;
}

float SaveStore::GetFloat(const std::string& key, float def) const {
    const Value* stored = values_.Find(key);
    if (!stored)
        return def;
    const float* value = std::get_if<float>(stored);
    return value ? *value : def;
}

std::string SaveStore::GetString(const std::string& key, const std::string& def) const {
    const Value* stored = values_.Find(key);
    if (!stored)
        return def;
    const std::string* value = std::get_if<std::string>(stored);
    return value ? *value : def;
}

void SaveStore::SetInt(const std::string& key, int value) {
    Store(key, Value(value), false);
}
void SaveStore::SetFloat(const std::string& key, float value) {
    Store(key, Value(value), false);
}
void SaveStore::SetString(const std::string& key, const std::string& value) {
    Store(key, Value(value), false);
}
void SaveStore::SetIntDeferred(const std::string& key, int value) {
    Store(key, Value(value), true);
}
void SaveStore::SetFloatDeferred(const std::string& key, float value) {
    Store(key, Value(value), true);
}
void SaveStore::SetStringDeferred(const std::string& key, const std::string& value) {
    Store(key, Value(value), true);
}

void SaveStore::Commit() {
    CommitNow(false);
    if (syncer_)
        syncer_->Frame();
}

std::size_t SaveStore::Flush() {
    CommitNow(true);
    if (syncer_)
        syncer_->SyncNow();
    unsavedTold_ = broken_;
    return UnsavedChanges();
}

std::size_t SaveStore::UnsavedChanges() const {
    return broken_ ? pending_.size() : 0;
}

std::vector<std::string> SaveStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(values_.Size());
    for (const auto& entry : values_.Entries()) keys.push_back(entry.key);
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::vector<std::string> SaveStore::KeysStartingWith(const std::string& prefix) const {
    std::vector<std::string> keys;
    for (const auto& entry : values_.Entries())
        if (entry.key.compare(0, prefix.size(), prefix) == 0)
            keys.push_back(entry.key);
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::string SaveStore::TypeOf(const std::string& key) const {
    const Value* stored = values_.Find(key);
    if (!stored)
        return "";
    static const char* const kNames[] = {"int", "float", "string"};
    return kNames[stored->index()];
}

std::string SaveStore::Path() const {
    return path_;
}

std::size_t SaveStore::SyncsRequested() const {
    return syncer_ ? syncer_->SyncsRequested() : 0;
}

void SaveStore::Store(const std::string& key, Value value, bool deferred) {
    Value* stored = values_.Find(key);
    if (!stored) {
        values_.Assign(key, std::move(value));
    } else {
        // The game rewrites unchanged values every second; they need no disk write.
        if (*stored == value)
            return;
        *stored = std::move(value);
    }
    MarkPending(key, deferred);
}

void SaveStore::MarkPending(const std::string& key, bool deferred) {
    pendingProbe_.assign(key);
    if (pending_.find(pendingProbe_) == pending_.end())
        pending_.insert(pendingProbe_);
    urgent_ = urgent_ || !deferred;
    unsavedTold_ = false;
}

// Every pending change in one transaction; on failure nothing of it stays and `pending_` is kept. A slice
// in progress joins it: its transaction is rolled back and all of its keys are written again here.
bool SaveStore::WritePending() {
    CloseSlice();
    if (!sqlite3_get_autocommit(db_))
        Step(rollback_);
    if (!Step(begin_)) {
        Fail("starting a transaction");
        return false;
    }
    // In key order: neighbouring keys share the table's pages.
    writeOrder_.clear();
    for (const std::pmr::string& key : pending_) writeOrder_.push_back(key);
    std::sort(writeOrder_.begin(), writeOrder_.end());
    for (const std::pmr::string& key : writeOrder_) {
        if (!WriteRow(key)) {
            Fail("writing '" + std::string(key) + "'");
            return false;
        }
    }
    if (!Step(commit_)) {
        Fail("commit");
        return false;
    }
    Committed();
    pending_.clear();
    urgent_ = false;
    deferredCommits_ = 0;
    return true;
}

// Deferred changes alone are written a slice a commit inside one transaction that stays open until the
// last slice, so the rows of a second spread over the frames of the next one.
void SaveStore::WriteSlice() {
    if (!sliceOpen_) {
        if (!Step(begin_)) {
            Fail("starting a transaction");
            return;
        }
        // The keys move out of the set: a slice copies none.
        writeOrder_.clear();
        while (!pending_.empty())
            writeOrder_.push_back(std::move(pending_.extract(pending_.begin()).value()));
        std::sort(writeOrder_.begin(), writeOrder_.end());
        sliceNext_ = 0;
        sliceOpen_ = true;
    }
    const std::size_t left = writeOrder_.size() - sliceNext_;
    const std::size_t commitsLeft =
        static_cast<std::size_t>(std::max(1, kDeferredCommits - deferredCommits_));
    const std::size_t end = sliceNext_ + (left + commitsLeft - 1) / commitsLeft;
    for (; sliceNext_ < end; ++sliceNext_) {
        if (!WriteRow(writeOrder_[sliceNext_])) {
            Fail("writing '" + std::string(writeOrder_[sliceNext_]) + "'");
            return;
        }
    }
    // Committed a second after it began, however soon its rows are written: at most one a second.
    if (++deferredCommits_ < kDeferredCommits)
        return;
    sliceOpen_ = false;
    writeOrder_.clear();
    deferredCommits_ = 0;
    if (!Step(commit_))
        Fail("commit");
    else
        Committed();
}

// Gives an unfinished slice's keys back to `pending_`, to be written with everything else.
void SaveStore::CloseSlice() {
    if (!sliceOpen_)
        return;
    sliceOpen_ = false;
    for (std::pmr::string& key : writeOrder_) pending_.insert(std::move(key));
    writeOrder_.clear();
}

bool SaveStore::WriteRow(const std::pmr::string& key) {
    const Value* stored = values_.Find(std::string_view(key.data(), key.size()));
    auto keySize = static_cast<int>(key.size());
    if (!stored) {
        sqlite3_bind_text(erase_, 1, key.data(), keySize, SQLITE_STATIC);
        return Step(erase_);
    }
    sqlite3_bind_text(upsert_, 1, key.data(), keySize, SQLITE_STATIC);
    const Value& value = *stored;
    if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_text(upsert_, 2, "int", -1, SQLITE_STATIC);
        sqlite3_bind_int(upsert_, 3, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        sqlite3_bind_text(upsert_, 2, "float", -1, SQLITE_STATIC);
        sqlite3_bind_double(upsert_, 3, static_cast<double>(*f));
    } else {
        const std::string& s = std::get<std::string>(value);
        sqlite3_bind_text(upsert_, 2, "string", -1, SQLITE_STATIC);
        sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    return Step(upsert_);
}

bool SaveStore::Step(sqlite3_stmt* statement) {
    int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

void SaveStore::Fail(const std::string& what) {
    std::string message = "save store " + path_ + ": " + what + " failed: " + sqlite3_errmsg(db_);
    CloseSlice();
    // Whatever part of the transaction survived is dropped: the replay rewrites all of it.
    if (!sqlite3_get_autocommit(db_))
        Step(rollback_);
    retryCountdown_ = kRetryEveryCommits;
    if (broken_)
        return;
    broken_ = true;
    Report(message + "; changes are kept in memory and written again later");
}

void SaveStore::Replay() {
    retryCountdown_ = kRetryEveryCommits;
    // Already failing: a failed retry says nothing new.
    if (!WritePending())
        return;
    broken_ = false;
    Report("save store " + path_ + ": writing again, all changes saved");
}

void SaveStore::CommitNow(bool force) {
    if (broken_) {
        if (force || --retryCountdown_ <= 0)
            Replay();
        return;
    }
    if (force || urgent_) {
        if (!pending_.empty() || sliceOpen_)
            WritePending();
        return;
    }
    if (!pending_.empty() || sliceOpen_)
        WriteSlice();
}

int SaveStore::LogCommitted(void* syncer, sqlite3* db, const char*, int pages) {
    static_cast<WalSyncer*>(syncer)->LogLength(pages);
    // Should the thread's folds keep failing, the frame folds what it can rather than let the log grow.
    if (pages >= kFrameFoldPages)
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK;
}

void SaveStore::Committed() {
    if (syncer_)
        syncer_->Committed();
}

void SaveStore::Discard() {
    if (!sqlite3_get_autocommit(db_))
        Step(rollback_);
    broken_ = false;
    sliceOpen_ = false;
    writeOrder_.clear();
    pending_.clear();
    urgent_ = false;
}

void SaveStore::Report(const std::string& message) {
    if (onError) {
        onError(message);
    } else {
        std::cerr << message << '\n';
    }
}

}  // namespace plat

#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <memory_resource>
#include <string>
#include <unordered_set>
#include <variant>
#include <vector>

#include "platform/KeyTable.h"

struct sqlite3;
struct sqlite3_stmt;

namespace plat {

class SaveFormat;
class WalSyncer;

/// The persistent key-value store that holds the whole saved game.
///
/// Reads are served from memory. `Commit()` writes the changes since the last write in one transaction,
/// so a crash loses at most the changes since the last commit and a frame's writes land together. Values
/// that change every second (countdowns) are set "deferred": they go out with the next plain change or
/// `Flush()`, or else a slice a frame in one transaction committed a second after it began, so no frame
/// writes all of them.
class SaveStore {
  public:
    /// Opens the save file at `path`, creating it and its folder when absent. An existing file that is
    /// not a readable save throws `SaveStoreError` and is never modified. Storage that takes no write now
    /// (a full disk, a read-only file or folder, another program's lock) throws `SaveStoreUnavailableError`
    /// and leaves the file as it was: the save may be intact.
    static std::unique_ptr<SaveStore> Open(const std::string& path);
    /// Opens the save as above, checked against `format` and brought up to it. A save newer than
    /// `format.Current()` throws `SaveStoreTooNewError` before anything is written; one whose version
    /// key is not a whole number from 1 throws `SaveStoreError`. An older save is upgraded and committed
    /// in one transaction, a new one gets the current version. A failing upgrade step throws
    /// `SaveStoreError` and leaves the save's keys as they were.
    static std::unique_ptr<SaveStore> Open(const std::string& path, const SaveFormat& format);
    /// A store that lives only in memory (for tests); behaves like a file-backed one.
    static std::unique_ptr<SaveStore> InMemory();

    /// Commits pending changes and closes the database.
    ~SaveStore();
    SaveStore(const SaveStore&) = delete;
    SaveStore& operator=(const SaveStore&) = delete;

    /// Whether `key` holds a value of any type.
    bool HasKey(const std::string& key) const;
    /// Removes `key`; nothing happens when it is absent.
    void DeleteKey(const std::string& key);

    /// The int under `key`, or `def` when it is absent or holds another type.
    int GetInt(const std::string& key, int def = 0) const;
    /// The float under `key`, or `def` when it is absent or holds another type.
    float GetFloat(const std::string& key, float def = 0.f) const;
    /// The string under `key`, or `def` when it is absent or holds another type.
    std::string GetString(const std::string& key, const std::string& def = "") const;

    /// Stores an int under `key`, replacing any value of any type.
    void SetInt(const std::string& key, int value);
    /// Stores a float under `key`, replacing any value of any type.
    void SetFloat(const std::string& key, float value);
    /// Stores a string under `key`, replacing any value of any type.
    void SetString(const std::string& key, const std::string& value);
    /// As SetInt, SetFloat and SetString, for a value that changes every second: it is written with the
    /// next commit that writes a plain change, or else spread over the next kDeferredCommits commits in
    /// one transaction that the last of them commits.
    void SetIntDeferred(const std::string& key, int value);
    void SetFloatDeferred(const std::string& key, float value);
    void SetStringDeferred(const std::string& key, const std::string& value);
    /// How many commits a deferred value may wait: a second of frames.
    static constexpr int kDeferredCommits = 60;

    /// Writes every plain change so far in one transaction, and the deferred ones with it (alone, a
    /// slice of them per commit). Cheap when nothing changed; meant to be called once per frame (scene
    /// change, backgrounding and quit call Flush). While writes fail, every 60th call tries the backlog
    /// again; the others return at once. A commit survives a kill at once and a power cut once the log is
    /// synced: a thread of the store's syncs it a second of frames after a commit at the latest.
    void Commit();
    /// Commits every change now, deferred ones too, retrying a failed backlog at once, and syncs the log
    /// before it returns (at scene change, backgrounding and quit); returns UnsavedChanges().
    std::size_t Flush();
    /// Whether the database is refusing writes: the values in memory are ahead of the file.
    bool WritesFailing() const { return broken_; }
    /// How many keys hold changes that the file lacks while writes fail; 0 when all is saved.
    std::size_t UnsavedChanges() const;

    /// How many keys hold a value.
    std::size_t KeyCount() const { return values_.Size(); }
    /// Every key, sorted.
    std::vector<std::string> Keys() const;
    /// The keys that start with `prefix`, sorted: a restore reads its family's keys without copying all.
    std::vector<std::string> KeysStartingWith(const std::string& prefix) const;
    /// "int", "float" or "string" for a present key, "" for an absent one.
    std::string TypeOf(const std::string& key) const;
    /// The database file, or ":memory:".
    std::string Path() const;
    /// Syncs of the log asked of the store's thread so far (none in memory).
    std::size_t SyncsRequested() const;

    /// Receives run-time write and sync failures (a full disk, another program's lock, a failing disk)
    /// and the line saying writing or syncing works again. The in-memory values stay authoritative and are
    /// written again once the database accepts writes. Without a callback they go to stderr.
    std::function<void(const std::string&)> onError;

  private:
    using Value = KeyTable::Value;

    SaveStore(sqlite3* db, std::string path, KeyTable values);
    static std::unique_ptr<SaveStore> OpenFile(const std::string& path, const SaveFormat* format);
    void Discard();
    void Store(const std::string& key, Value value, bool deferred);
    void MarkPending(const std::string& key, bool deferred);
    bool WritePending();
    void WriteSlice();
    void CloseSlice();
    bool WriteRow(const std::pmr::string& key);
    bool Step(sqlite3_stmt* statement);
    void Fail(const std::string& what);
    void Replay();
    void CommitNow(bool force);
    void Committed();
    // The log hook: passes the log's length to the sync thread.
    static int LogCommitted(void* syncer, sqlite3* db, const char* name, int pages);
    // A log this long (about 40 MB) is folded by the frame itself.
    static constexpr int kFrameFoldPages = 10000;
    void Report(const std::string& message);

    sqlite3* db_ = nullptr;
    std::string path_;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    KeyTable values_;
    // The pending keys live in a pool that keeps what they free: a countdown's second, set again and
    // again, allocates nothing once the farm has run a second or two.
    std::pmr::unsynchronized_pool_resource pool_;
    // Keys changed since the last successful write.
    std::pmr::unordered_set<std::pmr::string> pending_{&pool_};
    // A write's keys in key order; a slice's, while one is open.
    std::pmr::vector<std::pmr::string> writeOrder_{&pool_};
    std::pmr::string pendingProbe_{&pool_};  // a key being looked up in `pending_`
    std::size_t sliceNext_ = 0;              // the next of a slice's keys to write
    bool sliceOpen_ = false;                 // a transaction holds part of the deferred changes
    bool urgent_ = false;                    // some of `pending_` was not deferred
    int deferredCommits_ = 0;                // commits that wrote part of the deferred changes
    bool broken_ = false;       // the database lost some of `pending_`; they are replayed at a later commit
    bool unsavedTold_ = false;  // Flush returned the unsaved count and nothing changed since
    int retryCountdown_ = 0;
    std::unique_ptr<WalSyncer> syncer_;  // a file's log; stopped before the database closes
};

}  // namespace plat

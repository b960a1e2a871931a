#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace plat {

/// Makes the save's write-ahead log durable about once a second of play without holding up a frame.
///
/// The store commits in WAL mode with `synchronous=NORMAL`: a commit reaches the operating system's cache
/// at once but the disk only at a checkpoint or at the close, so a power cut could take back many seconds
/// of committed play. The store tells this class of each commit and each frame; once a commit waits, at
/// most every kSyncFrames frames, a thread of its own syncs the log file through its
/// own descriptor (a sync is per file: it covers every write made before it through any descriptor).
/// SQLite's frames carry checksums and its commit marker, so syncing in the middle of a commit leaves a
/// prefix that recovery reads up to the last whole commit: no commit is torn by it.
class WalSyncer {
  public:
    /// Makes every write to the file so far durable: 0, or the errno of the failure.
    using SyncFunction = std::function<int()>;

    /// Syncs the log of the database at `databasePath` (fdatasync), opened on the first sync and kept open;
    /// the folder is synced too on that first sync, so that a log created by this run is found after a
    /// power cut. Once the log is kFoldPages long, the sync folds it into the database first.
    explicit WalSyncer(const std::string& databasePath);
    /// Runs `sync` instead (tests).
    explicit WalSyncer(SyncFunction sync);
    /// Waits for a sync in progress and stops the thread.
    ~WalSyncer();
    WalSyncer(const WalSyncer&) = delete;
    WalSyncer& operator=(const WalSyncer&) = delete;

    /// A transaction was committed: it waits for the next sync.
    void Committed() { waiting_ = true; }
    /// The log's length in pages after a commit (the store's log hook): a long log is folded into the
    /// database at the next sync, off the frame.
    void LogLength(int pages);
    /// Called once a frame, after the store's commit. Asks the thread for a sync when a commit waits and
    /// kSyncFrames frames have passed since the last request (at once after a quiet spell). Never waits
    /// for a sync: one still running puts the request off to a later frame.
    void Frame();
    /// Makes every commit so far durable before it returns (backgrounding and quit); waits for a sync in
    /// progress. Does nothing when no commit waits.
    void SyncNow();
    /// Waits for a sync in progress to finish and passes on its result.
    void WaitForSync();

    /// Syncs asked of the thread so far.
    std::size_t SyncsRequested() const { return requested_; }
    /// The frames a commit may wait for its sync: a second of play.
    static constexpr int kSyncFrames = 60;
    /// A log this long is folded into the database by the sync thread (SQLite's own default length).
    static constexpr int kFoldPages = 1000;

    /// Receives, on the calling thread, the first of a run of failing syncs and the line saying syncing
    /// works again. While syncs fail, one is tried again every kSyncFrames frames.
    std::function<void(const std::string&)> onReport;

  private:
    class LogFile;
    void Run();
    // Hands a sync to the thread; `lock` holds `mutex_` and the thread is idle.
    void Hand(std::unique_lock<std::mutex>& lock);
    // Takes the result of the last finished sync, adding what to report; `mutex_` is held.
    void Collect(std::vector<std::string>& reports);
    // Passes reports on, with `mutex_` free.
    void Tell(const std::vector<std::string>& reports);

    SyncFunction sync_;
    std::shared_ptr<LogFile> file_;  // the real log's, null with a stand-in sync
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;  // the thread waits here for a sync to run or for the stop
    std::condition_variable idle_;  // SyncNow waits here for the thread to finish one
    // Guarded by mutex_:
    bool handed_ = false;  // a sync is asked for and not yet taken
    bool busy_ = false;    // a sync is asked for or running
    bool stop_ = false;
    std::size_t finished_ = 0;
    int lastError_ = 0;
    // The calling thread's own:
    std::size_t collected_ = 0;
    std::size_t requested_ = 0;
    bool waiting_ = false;  // a commit that no sync request covers yet
    int framesSinceRequest_ = kSyncFrames;
    bool failing_ = false;
};

}  // namespace plat

#include "platform/WalSyncer.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace plat {

// The log file's own descriptor, used by the sync thread alone. The log is never locked (SQLite locks the
// database and its -shm index), so this descriptor cannot drop a lock of the store's connection.
class WalSyncer::LogFile {
  public:
    LogFile(std::string databasePath, std::string path)
        : databasePath_(std::move(databasePath)), path_(std::move(path)) {}
    ~LogFile() {
        if (fd_ >= 0)
            ::close(fd_);
        // Never the file's last connection (the store's own is still open), so closing folds nothing.
        if (db_)
            sqlite3_close_v2(db_);
    }
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    int Sync() {
        if (foldWanted.exchange(false) && !Fold())
            foldWanted = true;
        if (fd_ < 0) {
            fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd_ < 0)
                return errno;
        }
        int rc;
        do rc = ::fdatasync(fd_);
        while (rc != 0 && errno == EINTR);
        if (rc != 0)
            return errno;
        if (!folderSynced_) {
            // A log this run created is found after a power cut only once its folder entry is on the disk.
            std::string folder = std::filesystem::path(path_).parent_path().string();
            const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (dir < 0)
                return errno;
            rc = ::fsync(dir);
            const int error = errno;
            ::close(dir);
            // Some file systems cannot sync a folder and keep its entries by themselves.
            if (rc != 0 && error != EINVAL)
                return error;
            folderSynced_ = true;
        }
        return 0;
    }

    // Set by the store's commits once the log is long enough to fold into the database.
    std::atomic<bool> foldWanted{false};

  private:
    // Copies the log's commits into the database through a connection of this thread's own, so that the
    // frame whose commit makes the log long never does it. A passive fold waits for nobody and syncs the log
    // before and the database after it copies; the store's next commit then starts the log afresh. Returns
    // whether the whole log was folded; a busy or failing fold is tried again at the next sync.
    bool Fold() {
        if (!db_) {
            // A new connection learns that the file keeps a log only once it has read the file.
            if (sqlite3_open_v2(databasePath_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
                sqlite3_exec(db_, "PRAGMA journal_mode", nullptr, nullptr, nullptr) != SQLITE_OK) {
                sqlite3_close_v2(db_);
                db_ = nullptr;
                return false;
            }
        }
        int logFrames = 0;
        int folded = 0;
        const int rc =
            sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &folded);
        return rc == SQLITE_OK && logFrames >= 0 && folded >= logFrames;
    }

    std::string databasePath_;
    std::string path_;
    int fd_ = -1;
    bool folderSynced_ = false;
    sqlite3* db_ = nullptr;
};

WalSyncer::WalSyncer(const std::string& databasePath) {
    // SQLite names the log after the database file.
    auto file = std::make_shared<LogFile>(databasePath, databasePath + "-wal");
    sync_ = [file] { return file->Sync(); };
    file_ = std::move(file);
}

WalSyncer::WalSyncer(SyncFunction sync) : sync_(std::move(sync)) {}

WalSyncer::~WalSyncer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable())
        thread_.join();
}

void WalSyncer::LogLength(int pages) {
    if (file_ && pages >= kFoldPages)
        file_->foldWanted = true;
}

void WalSyncer::Frame() {
    if (framesSinceRequest_ < kSyncFrames)
        ++framesSinceRequest_;
    // Nothing waits and no sync is out: no lock taken.
    if (!waiting_ && collected_ == requested_)
        return;
    // The thread holds the lock only to take a sync or to leave its result, never while it syncs.
    std::unique_lock<std::mutex> lock(mutex_);
    std::vector<std::string> reports;
    Collect(reports);
    if (waiting_ && !busy_ && framesSinceRequest_ >= kSyncFrames)
        Hand(lock);
    if (lock.owns_lock())
        lock.unlock();
    Tell(reports);
}

void WalSyncer::SyncNow() {
    if (!waiting_ && collected_ == requested_)
        return;
    std::vector<std::string> reports;
    std::unique_lock<std::mutex> lock(mutex_);
    // A sync already running may cover every commit; if it failed, Collect puts the commits back to wait.
    idle_.wait(lock, [this] { return !busy_; });
    Collect(reports);
    if (waiting_) {
        Hand(lock);
        lock.lock();
        idle_.wait(lock, [this] { return !busy_; });
        Collect(reports);
    }
    lock.unlock();
    Tell(reports);
}

void WalSyncer::WaitForSync() {
    if (collected_ == requested_)
        return;
    std::vector<std::string> reports;
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return !busy_; });
    Collect(reports);
    lock.unlock();
    Tell(reports);
}

void WalSyncer::Hand(std::unique_lock<std::mutex>& lock) {
    ++requested_;
    waiting_ = false;
    framesSinceRequest_ = 0;
    handed_ = true;
    busy_ = true;
    if (!thread_.joinable()) {
        try {
            thread_ = std::thread([this] { Run(); });
        } catch (const std::system_error& e) {
            // No thread now: the sync counts as failed and is tried again later.
            handed_ = false;
            busy_ = false;
            lastError_ = e.code().value() ? e.code().value() : EAGAIN;
            ++finished_;
        }
    }
    lock.unlock();
    wake_.notify_one();
}

void WalSyncer::Collect(std::vector<std::string>& reports) {
    if (finished_ == collected_)
        return;
    collected_ = finished_;
    if (lastError_ != 0) {
        // What the failed sync was to cover waits for the next one.
        waiting_ = true;
        if (!failing_)
            reports.push_back(std::string("syncing the save to the disk failed: ") +
                              std::strerror(lastError_) +
                              "; play is saved but may not survive a power cut, tried again every second");
        failing_ = true;
    } else if (failing_) {
        failing_ = false;
        reports.push_back("syncing the save to the disk works again");
    }
}

void WalSyncer::Tell(const std::vector<std::string>& reports) {
    if (onReport)
        for (const std::string& line : reports) onReport(line);
}

void WalSyncer::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || handed_; });
        if (!handed_)
            return;
        handed_ = false;
        lock.unlock();
        const int error = sync_();
        lock.lock();
        lastError_ = error;
        ++finished_;
        busy_ = false;
        idle_.notify_all();
    }
}

}  // namespace plat

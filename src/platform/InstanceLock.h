#pragma once

#include <string>

namespace plat {

/// Keeps a second game off a save that one game already plays: an advisory lock (flock) on a file beside
/// the save, held for the life of the object. The kernel drops it when the process ends, however it ends,
/// so the lock of a killed game never blocks the next start. Taking it never changes the save.
class InstanceLock {
  public:
    enum class State {
        Held,     ///< this process holds the lock
        Busy,     ///< another process holds it: the save is open in another window
        Unusable  ///< no lock can be taken here (the folder cannot be written, say); nothing is held
    };

    /// Tries once, without waiting, to lock `savePath` + ".lock", creating that file (and its folder)
    /// when absent.
    explicit InstanceLock(const std::string& savePath);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State state() const { return state_; }
    /// The lock file.
    const std::string& path() const { return path_; }
    /// Why the lock is unusable; empty otherwise.
    const std::string& error() const { return error_; }

  private:
    std::string path_;
    int fd_ = -1;
    State state_ = State::Unusable;
    std::string error_;
};

}  // namespace plat

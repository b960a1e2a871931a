/*
 * Takes the lock in the constructor and keeps its descriptor open until destruction; the outcome
 * is left in `state_` and `error_`.
 */
#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace plat {

InstanceLock::InstanceLock(const std::string& savePath) : path_(savePath + ".lock") {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    // A failure here is not reported itself; the open below then fails and supplies the reason.
    if (!folder.empty())
        std::filesystem::create_directories(folder, ec);
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A read-only folder still lets an existing lock file be locked through a read-only descriptor.
    if (fd_ < 0)
        fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        error_ = std::strerror(errno);
        return;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        state_ = State::Held;
        return;
    }
    // Saved first because `close` may overwrite `errno`.
    const int why = errno;
    ::close(fd_);
    fd_ = -1;
    // Someone else's lock is an expected outcome, so it leaves the error text empty.
    if (why == EWOULDBLOCK) {
        state_ = State::Busy;
    } else {
        error_ = std::strerror(why);
    }
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0)
        ::close(fd_);  // closing drops the lock
}

}  // namespace plat

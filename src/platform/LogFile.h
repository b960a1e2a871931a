#pragma once

#include <cstdint>
#include <string>

namespace plat {

/// The game's diagnostics file in the data folder. A line that would take it past the size limit first
/// moves it aside as "<path>.1" (the older ones to ".2" and ".3"; the oldest is dropped).
class LogFile {
  public:
    static constexpr std::uintmax_t kMaxBytes = 1024 * 1024;
    static constexpr int kKept = 3;

    explicit LogFile(std::string path) : path_(std::move(path)) {}
    /// Appends one line; a file that cannot be written is skipped silently (diagnostics never stop play).
    void Write(const std::string& line);
    const std::string& Path() const { return path_; }

  private:
    void Rotate();
    std::string path_;
};

}  // namespace plat

#pragma once

#include <stdexcept>
#include <string>

namespace plat {

/// Raised when an existing save file cannot be used; the file is left exactly as it was.
class SaveStoreError : public std::runtime_error {
  public:
    /// `path` names the file, `cause` says what is wrong with it.
    SaveStoreError(const std::string& path, const std::string& cause)
        : std::runtime_error("cannot open save file '" + path + "': " + cause), path_(path), cause_(cause) {}

    /// The file that could not be opened.
    const std::string& path() const noexcept { return path_; }
    /// Why it could not be opened, without the path.
    const std::string& cause() const noexcept { return cause_; }

  private:
    std::string path_;
    std::string cause_;
};

}  // namespace plat

#pragma once

#include <string>

#include "platform/SaveStoreError.h"

namespace plat {

/// Raised when a save was written in a newer format than this build knows; the file is left exactly as
/// it was, so the newer game can still open it.
class SaveStoreTooNewError : public SaveStoreError {
  public:
    SaveStoreTooNewError(const std::string& path, int version, int newestKnown)
        : SaveStoreError(path, "it was saved in format version " + std::to_string(version) +
                                   ", newer than this version of the game reads (up to " +
                                   std::to_string(newestKnown) + ")"),
          version_(version),
          newestKnown_(newestKnown) {}

    /// The save's format version.
    int version() const noexcept { return version_; }
    /// The newest version this build reads.
    int newestKnown() const noexcept { return newestKnown_; }

  private:
    int version_;
    int newestKnown_;
};

}  // namespace plat

#pragma once

#include <functional>
#include <string>
#include <vector>

namespace plat {

class SaveStore;

/// The saved game's format version and the steps that bring an older save up to date.
///
/// The version is an int under `VersionKey()`. A store without it is version 1: every save made before
/// the key existed. Step i turns version i + 1 into version i + 2, so this build writes version
/// 1 + number of steps. `SaveStore::Open` refuses a newer save before writing anything and runs the
/// missing steps of an older one in a single transaction.
class SaveFormat {
  public:
    /// Rewrites an open store's keys from one version to the next, through the store's usual calls.
    /// Throwing abandons the whole upgrade: nothing of it reaches the file.
    using Step = std::function<void(SaveStore&)>;

    /// `steps` in order: the first turns version 1 into 2.
    SaveFormat(std::string versionKey, std::vector<Step> steps);

    /// The key that holds the version.
    const std::string& VersionKey() const { return versionKey_; }
    /// The version this build writes and the newest it reads.
    int Current() const { return 1 + static_cast<int>(steps_.size()); }

    /// Runs the steps from version `from` up to `Current()`, writing the version key after each, so a
    /// step can read which version it starts from. Writes `Current()` when there is no step to run.
    void Upgrade(SaveStore& store, int from) const;

  private:
    std::string versionKey_;
    std::vector<Step> steps_;
};

}  // namespace plat

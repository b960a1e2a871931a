#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/Skeleton.h"

namespace eng {

/// The skeletons of one folder (assets/skeletons), each file read once and shared by every animator that
/// names it. The host owns it and makes it reachable with Engine::SetService.
class SkeletonLibrary {
  public:
    /// Skeletons are read from folder/<name>.json.
    explicit SkeletonLibrary(std::string folder);

    /// Reads every .json file of the folder now, so that a broken one stops the start; throws SkeletonError
    /// naming the first fault. A missing folder holds no skeletons.
    void LoadAll();
    /// The named skeleton, read on first use; throws SkeletonError when its file is missing or faulty.
    std::shared_ptr<const Skeleton> Get(const std::string& name);
    /// Adds a skeleton under its name (tests, generated skeletons); replaces one of the same name.
    std::shared_ptr<const Skeleton> Add(Skeleton skeleton);
    std::size_t Count() const { return loaded_.size(); }
    const std::string& Folder() const { return folder_; }

  private:
    std::string folder_;
    std::map<std::string, std::shared_ptr<const Skeleton>, std::less<>> loaded_;
};

}  // namespace eng

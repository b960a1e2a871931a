/*
 * Reads skeleton files on demand and keeps them in one map; LoadAll calls Get for each file, and
 * Get hands a newly read skeleton to Add.
 */
#include "engine/SkeletonLibrary.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace eng {

SkeletonLibrary::SkeletonLibrary(std::string folder) : folder_(std::move(folder)) {}

void SkeletonLibrary::LoadAll() {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder_, ec))
        return;
    std::vector<std::filesystem::path> files;
    for (const auto& f : std::filesystem::directory_iterator(folder_, ec))
        if (f.path().extension() == ".json")
            files.push_back(f.path());
    // File order, so that the first fault reported is the same on every machine.
    std::sort(files.begin(), files.end());
    for (const auto& path : files) Get(path.stem().string());
}

std::shared_ptr<const Skeleton> SkeletonLibrary::Get(const std::string& name) {
    if (auto it = loaded_.find(name); it != loaded_.end())
        return it->second;
    return Add(Skeleton::Load(folder_ + "/" + name + ".json"));
}

std::shared_ptr<const Skeleton> SkeletonLibrary::Add(Skeleton skeleton) {
    auto shared = std::make_shared<const Skeleton>(std::move(skeleton));
    // The key is the skeleton's own Name(), not the file name asked for. Replacing an entry leaves
    // the old skeleton alive for those who still hold it.
    loaded_[shared->Name()] = shared;
    return shared;
}

}  // namespace eng

#pragma once

#include <filesystem>

namespace bench {

/// Where the generated farms live: FH_BENCH_FARMS, or a folder in the temporary directory.
std::filesystem::path FarmsDir();

/// Makes `folder` a data folder holding a farm of `objects` written by make_farm.py (save.db) and a
/// script that plays it for a second and quits (script.txt); false when the farm cannot be made.
bool PrepareFarmFolder(int objects, const std::filesystem::path& folder);

}  // namespace bench

/*
 * Prepares a data folder for the game by running a Python generator and writing a short script
 * beside its save.
 */
#include "FarmFolder.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace bench {

namespace fs = std::filesystem;

fs::path FarmsDir() {
    const char* dir = std::getenv("FH_BENCH_FARMS");
    return dir ? fs::path(dir) : fs::temp_directory_path() / "fh-bench-farms";
}

bool PrepareFarmFolder(int objects, const fs::path& folder) {
    // Whatever the folder held is deleted first, so a repeated call starts from a fresh save.
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string command = "python3 " FH_BENCH_DIR "/make_farm.py --objects " + std::to_string(objects) +
                                " --out '" + (folder / "save.db").string() + "' > /dev/null";
    if (std::system(command.c_str()) != 0)
        return false;
    std::ofstream(folder / "script.txt") << "frames 60\nquit\n";
    return true;
}

}  // namespace bench
